/*
 * Keeps the same controls in two lists, one in joining order and one front first, and remembers
 * which has the focus. Joining and leaving update both lists before listeners are told.
 */
#include "platform/controls/ControlContainer.h"

#include <algorithm>

namespace mdg::controls {

ControlContainer::~ControlContainer() {
  // Without this, a control destroyed later would call into a container that is gone.
  for (Control* c : controls_) c->container_ = nullptr;
}

void ControlContainer::AddControl(Control& control) {
  if (control.container_ == this) return;
  // A control is in one container at a time, so the old one drops it and tells its listeners
  // first.
  if (control.container_ != nullptr) control.container_->RemoveControl(control);
  control.container_ = this;
  controls_.push_back(&control);
  z_order_.insert(z_order_.begin(), &control);
  controls_changed_.Emit();
}

void ControlContainer::RemoveControl(Control& control) {
  if (control.container_ != this) return;
  std::erase(controls_, &control);
  std::erase(z_order_, &control);
  if (active_ == &control) active_ = nullptr;
  control.container_ = nullptr;
  controls_changed_.Emit();
}

Control* ControlContainer::FindControl(std::string_view name) const {
  for (Control* c : controls_) {
    if (c->Name() == name) return c;
  }
  return nullptr;
}

void ControlContainer::SetActiveControl(Control* control) {
  Control* old = active_;
  if (old == control) return;
  // Set before either notification, so both listeners already see the new focus holder.
  active_ = control;
  if (old != nullptr) old->Notify(Property::kFocus);
  if (control != nullptr) control->Notify(Property::kFocus);
}

bool ControlContainer::Restack(Control& control, ZOrderPosition position) {
  auto it = std::find(z_order_.begin(), z_order_.end(), &control);
  if (it == z_order_.end()) return false;
  if (position == ZOrderPosition::kBringToFront) {
    if (it == z_order_.begin()) return false;
    // The others keep their order: with A, B, C, bringing C to the front gives C, A, B.
    std::rotate(z_order_.begin(), it, it + 1);
  } else {
    if (it + 1 == z_order_.end()) return false;
    // With A, B, C, sending A to the back gives B, C, A.
    std::rotate(it, it + 1, z_order_.end());
  }
  return true;
}

int ControlContainer::ZPositionOf(const Control& control) const {
  auto it = std::find(z_order_.begin(), z_order_.end(), &control);
  return it == z_order_.end() ? 0 : static_cast<int>(it - z_order_.begin());
}

}  // namespace mdg::controls
