// A check box: a caption and a value, 1 when checked and 0 when clear.
//
// As on the original platform, a change of Value runs the Click handler,
// whether the operator clicked or code assigned it; an operator's click
// toggles the value.
//
// Used on the user-interface thread only.
#pragma once

#include <string>

#include "platform/controls/Control.h"

namespace mdg::controls {

inline constexpr Integer kUnchecked = 0;
inline constexpr Integer kChecked = 1;

class CheckBox : public Control {
 public:
  explicit CheckBox(std::string name) : Control(std::move(name)) {}

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { Assign(caption_, std::move(caption), Property::kCaption); }

  Integer Value() const { return value_; }
  // 0 or 1; anything else raises error 380.
  void SetValue(Integer value);

  // Toggles the value (which runs the Click handler).
  bool Click() override;

 private:
  std::string caption_;
  Integer value_ = kUnchecked;
};

}  // namespace mdg::controls
