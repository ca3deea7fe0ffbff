/*
 * Stores a column's caption and width, and tells the owning list view only when the new value
 * differs.
 */
#include "platform/controls/ColumnHeader.h"

#include "platform/controls/ListView.h"

namespace mdg::controls {

void ColumnHeader::SetText(std::string text) {
  if (text_ == text) return;
  text_ = std::move(text);
  owner_->ColumnsChanged();
}

void ColumnHeader::SetWidth(Long width) {
  if (width_ == width) return;
  width_ = width;
  owner_->ColumnsChanged();
}

}  // namespace mdg::controls
