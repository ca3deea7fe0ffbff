// The progress display that long work reports to. The engine reports
// through this interface; the progress dialog implements it and registers
// itself in the component state.
#pragma once

#include <string>

#include "platform/errors/Convert.h"

namespace mdg {

class IProgressSink {
 public:
  virtual ~IProgressSink() = default;
  virtual void SetText(const std::string& text) = 0;
  virtual void IncrementBar(Long increment) = 0;
};

}  // namespace mdg
