/*
 * Keeps a row's texts and reports real changes to the owning list view, which also handles
 * selection because other rows may be affected.
 */
#include "platform/controls/ListItem.h"

#include "platform/controls/ControlErrors.h"
#include "platform/controls/ListView.h"

namespace mdg::controls {

void ListItem::SetText(std::string text) {
  if (text_ == text) return;
  text_ = std::move(text);
  owner_->RowChanged(*this);
}

const std::string& ListItem::SubItems(int i) const {
  static const std::string kUnset;
  // With three columns, i may be 1 or 2; the first column is the row's own text.
  if (i < 1 || i >= owner_->ColumnCount()) RaiseInvalidPropertyValue();
  const auto pos = static_cast<std::size_t>(i - 1);
  return pos < sub_items_.size() ? sub_items_[pos] : kUnset;
}

void ListItem::SetSubItems(int i, std::string text) {
  if (i < 1 || i >= owner_->ColumnCount()) RaiseInvalidPropertyValue();
  const auto pos = static_cast<std::size_t>(i - 1);
  // Storage grows on demand: setting sub-item 3 first leaves 1 and 2 empty.
  if (pos >= sub_items_.size()) sub_items_.resize(pos + 1);
  if (sub_items_[pos] == text) return;
  sub_items_[pos] = std::move(text);
  owner_->RowChanged(*this);
}

void ListItem::SetSelected(bool selected) {
  owner_->SelectItem(*this, selected);
}

}  // namespace mdg::controls
