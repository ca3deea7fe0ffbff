/*
 * Checks, stores and announces a check box's value; clicks and assignments share that one path.
 */
#include "platform/controls/CheckBox.h"

#include "platform/controls/ControlErrors.h"

namespace mdg::controls {

void CheckBox::SetValue(Integer value) {
  if (value != kUnchecked && value != kChecked) RaiseInvalidPropertyValue();
  if (value_ == value) return;
  value_ = value;
  Notify(Property::kValue);
  // Comes last, because the handler may destroy this control.
  Fire(OnClick);
}

bool CheckBox::Click() {
  if (!AcceptsInput()) return false;
  SetValue(value_ == kChecked ? kUnchecked : kChecked);
  return true;
}

}  // namespace mdg::controls
