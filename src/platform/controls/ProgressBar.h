// A progress bar: Min, Max and Value as single-precision numbers.
//
// Value must lie within Min..Max and Min must stay below Max; anything else
// raises error 380. Moving Min or Max past the value brings the value along.
// Callers compare against Max in single precision, as the bar keeps it.
//
// Used on the user-interface thread only.
#pragma once

#include <string>

#include "platform/controls/Control.h"

namespace mdg::controls {

class ProgressBar : public Control {
 public:
  explicit ProgressBar(std::string name) : Control(std::move(name)) {}

  Single Min() const { return min_; }
  void SetMin(Single min);
  Single Max() const { return max_; }
  void SetMax(Single max);
  Single Value() const { return value_; }
  void SetValue(Single value);

 private:
  void KeepValueInRange();
  Single min_ = 0.0f;
  Single max_ = 100.0f;
  Single value_ = 0.0f;
};

}  // namespace mdg::controls
