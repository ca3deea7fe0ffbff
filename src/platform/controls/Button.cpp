/*
 * Turning a role on first turns it off in the other buttons of the container, so listeners hear
 * the old holder lose it before the new one gains it.
 */
#include "platform/controls/Button.h"

#include "platform/controls/ControlContainer.h"

namespace mdg::controls {
namespace {

// Takes a role from every other button of the container.
template <class Take>
void TakeFromSiblings(const Button& self, Take take) {
  if (self.Container() == nullptr) return;
  for (Control* c : self.Container()->Controls()) {
    auto* other = dynamic_cast<Button*>(c);
    if (other != nullptr && other != &self) take(*other);
  }
}

}  // namespace

void Button::SetDefault(bool on) {
  // The nested call passes false and so skips this branch.
  if (on) TakeFromSiblings(*this, [](Button& b) { b.SetDefault(false); });
  Assign(default_, on, Property::kDefault);
}

void Button::SetCancel(bool on) {
  if (on) TakeFromSiblings(*this, [](Button& b) { b.SetCancel(false); });
  Assign(cancel_, on, Property::kCancel);
}

}  // namespace mdg::controls
