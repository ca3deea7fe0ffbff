/*
 * Carries out what controls share: geometry, stacking, focus and operator input. Stacking and
 * focus are answered by the container when there is one.
 */
#include "platform/controls/Control.h"

#include "platform/controls/ControlContainer.h"

namespace mdg::controls {

Control::~Control() {
  // Also drops the container's pointers to this control, in both its lists and as the active one.
  if (container_ != nullptr) container_->RemoveControl(*this);
}

void Control::Move(Long left, Long top, Long width, Long height) {
  // All four fields are compared and set together, so one move gives one notification.
  if (left_ == left && top_ == top && width_ == width && height_ == height) return;
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  Notify(Property::kGeometry);
}

void Control::ZOrder(ZOrderPosition position) {
  if (container_ == nullptr) return;
  if (container_->Restack(*this, position)) Notify(Property::kZOrder);
}

int Control::ZPosition() const {
  return container_ ? container_->ZPositionOf(*this) : 0;
}

void Control::SetFocus() {
  if (container_ != nullptr) {
    container_->SetActiveControl(this);
  } else {
    Assign(focused_, true, Property::kFocus);
  }
}

bool Control::HasFocus() const {
  // focused_ counts only without a container.
  return container_ ? container_->ActiveControl() == this : focused_;
}

bool Control::Click() {
  if (!AcceptsInput()) return false;
  Fire(OnClick);
  return true;
}

Integer Control::KeyDown(Integer key_code, Integer shift) {
  if (!AcceptsInput()) return key_code;
  // The preview gets the key by reference: if it turns 13 into 0, OnKeyDown is skipped and 0 is
  // returned.
  if (container_ != nullptr) container_->PreviewKeyDown(key_code, shift);
  if (key_code != 0) Fire(OnKeyDown, key_code, shift);
  return key_code;
}

Long Control::KeyPress(Long key_ascii) {
  if (!AcceptsInput()) return key_ascii;
  if (container_ != nullptr) container_->PreviewKeyPress(key_ascii);
  if (key_ascii != 0) Fire(OnKeyPress, key_ascii);
  return key_ascii;
}

bool Control::MouseDown(Integer button, Integer shift, Long x, Long y) {
  if (!AcceptsInput()) return false;
  Fire(OnMouseDown, button, shift, x, y);
  return true;
}

}  // namespace mdg::controls
