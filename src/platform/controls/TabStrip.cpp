/*
 * Keeps the tabs in a vector and the current tab as an index into it. Access by index goes through
 * At, which raises an error outside the vector, and changes are announced through Notify or
 * Assign.
 */
#include "platform/controls/TabStrip.h"

#include "platform/controls/ControlErrors.h"

namespace mdg::controls {

int TabStrip::AddTab(std::string caption) {
  tabs_.push_back(Tab{std::move(caption), true});
  Notify(Property::kTabs);
  // selected_ is -1 only until the first tab arrives, so later tabs leave the selection alone.
  if (selected_ < 0) SetSelectedIndex(0);
  return TabCount() - 1;
}

TabStrip::Tab& TabStrip::At(int index) {
  if (index < 0 || index >= TabCount()) RaiseInvalidPropertyValue();
  return tabs_[static_cast<std::size_t>(index)];
}

const TabStrip::Tab& TabStrip::At(int index) const {
  if (index < 0 || index >= TabCount()) RaiseInvalidPropertyValue();
  return tabs_[static_cast<std::size_t>(index)];
}

const std::string& TabStrip::TabCaption(int index) const {
  return At(index).caption;
}

void TabStrip::SetTabCaption(int index, std::string caption) {
  Tab& tab = At(index);
  if (tab.caption == caption) return;
  tab.caption = std::move(caption);
  Notify(Property::kTabs);
}

bool TabStrip::TabVisible(int index) const {
  return At(index).visible;
}

void TabStrip::SetTabVisible(int index, bool visible) {
  Tab& tab = At(index);
  if (tab.visible == visible) return;
  tab.visible = visible;
  Notify(Property::kTabs);
}

void TabStrip::SetSelectedIndex(int index) {
  // Called just for its range check; a hidden tab passes, though ClickTab refuses one.
  At(index);
  Assign(selected_, index, Property::kSelection);
}

bool TabStrip::ClickTab(int index) {
  // AcceptsInput comes first, so a control that takes no input returns false even for a bad index.
  if (!AcceptsInput() || !At(index).visible) return false;
  SetSelectedIndex(index);
  Fire(OnClick);
  return true;
}

}  // namespace mdg::controls
