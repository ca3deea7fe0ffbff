// One row of a list view: its key, text, sub-items (the other columns),
// whether it is selected, and a tag for the dialog's own use.
//
// Created by ListView::Add and owned by the list view; a reference stays
// valid until the row is removed or the list cleared. Changes notify the
// list view's ItemsChanged() as a changed row.
#pragma once

#include <string>
#include <vector>

namespace mdg::controls {

class ListView;

class ListItem {
 public:
  ListItem(const ListItem&) = delete;
  ListItem& operator=(const ListItem&) = delete;

  const std::string& Key() const { return key_; }
  const std::string& Text() const { return text_; }
  void SetText(std::string text);

  // Sub-item i is the text of column i + 1, for i from 1 to the number of
  // columns - 1; any other i raises error 380. An unset sub-item is "".
  const std::string& SubItems(int i) const;
  void SetSubItems(int i, std::string text);

  bool Selected() const { return selected_; }
  // Selecting a row also makes it the list's current row (SelectedItem).
  void SetSelected(bool selected);

  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  // 1-based position in the list.
  int Index() const { return index_; }
  ListView& Owner() const { return *owner_; }

 private:
  friend class ListView;
  ListItem(ListView& owner, std::string key, std::string text)
      : owner_(&owner), key_(std::move(key)), text_(std::move(text)) {}

  ListView* owner_;
  std::string key_;
  std::string text_;
  std::vector<std::string> sub_items_;  // [0] is sub-item 1
  std::string tag_;
  bool selected_ = false;
  int index_ = 0;
};

}  // namespace mdg::controls
