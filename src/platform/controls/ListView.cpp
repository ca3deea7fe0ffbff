/*
 * Owns the rows and columns of a list and keeps the key map, the row numbers, the current row and
 * the sort order in step with them. The order of items_ decides each row's 1-based index, which is
 * rewritten after rows move. Insertions, removals, resets and reorderings are announced both
 * before and after they happen. Changing a row's text does not sort the list again, so a sorted
 * list can be out of order until the next Add or sort call.
 */
#include "platform/controls/ListView.h"

#include <algorithm>

#include "platform/controls/ControlErrors.h"
#include "platform/util/NameCompare.h"

namespace mdg::controls {

ListView::~ListView() = default;

ColumnHeader& ListView::AddColumn(std::string text, Long width) {
  columns_.push_back(std::unique_ptr<ColumnHeader>(
      new ColumnHeader(*this, std::move(text), width, ColumnCount() + 1)));
  ColumnsChanged();
  return *columns_.back();
}

ColumnHeader& ListView::Column(int index) const {
  if (index < 1 || index > ColumnCount()) RaiseIndexOutOfBounds();
  return *columns_[static_cast<std::size_t>(index - 1)];
}

void ListView::ClearColumns() {
  if (columns_.empty()) return;
  columns_.clear();
  ColumnsChanged();
}

ListItem& ListView::Add(std::string key, std::string text) {
  // Checked before anything changes, so a duplicate leaves the list untouched. Empty keys are not
  // recorded, so many rows may have one.
  if (!key.empty() && keys_.contains(key)) RaiseKeyNotUnique();
  std::unique_ptr<ListItem> item(new ListItem(*this, key, std::move(text)));
  // Taken before the pointer is moved into items_; the row itself stays where it is in memory.
  ListItem& added = *item;
  // While the list is in order, the new row goes straight to its place after
  // the rows of equal text; otherwise it is appended and the list sorted.
  const bool in_order = sorted_ && InOrder();
  auto pos = items_.end();
  if (in_order) {
    // With texts A, B, B, C ascending, a new B gets offset 3, which is announced as index 4.
    pos = std::upper_bound(items_.begin(), items_.end(), item,
                           [this](const auto& a, const auto& b) { return Before(*a, *b); });
  }
  const auto at = static_cast<std::size_t>(pos - items_.begin());
  Emit(ListChange::Kind::kAboutToInsert, static_cast<int>(at) + 1);
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  if (!key.empty()) keys_.emplace(std::move(key), &added);
  Renumber(at);
  Emit(ListChange::Kind::kInserted, static_cast<int>(at) + 1);
  // Reached when earlier edits or unsorted rows broke the order. The sort may then move the new
  // row away from the index just announced.
  if (sorted_ && !in_order) Sort();
  return added;
}

// Appends rows up to the first key already in use and returns how many went in: keys a, b, a on an
// empty list give 2. It does not sort, even when sorting is on.
int ListView::AppendUnsorted(const std::vector<std::pair<std::string, std::string>>& rows) {
  int added = 0;
  for (const auto& [key, text] : rows) {
    if (!key.empty() && keys_.contains(key)) break;
    std::unique_ptr<ListItem> item(new ListItem(*this, key, text));
    ListItem& row = *item;
    const int at = Count() + 1;
    Emit(ListChange::Kind::kAboutToInsert, at);
    items_.push_back(std::move(item));
    if (!key.empty()) keys_.emplace(key, &row);
    row.index_ = at;
    Emit(ListChange::Kind::kInserted, at);
    ++added;
  }
  return added;
}

void ListView::Remove(int index) {
  ListItem& item = Item(index);
  Emit(ListChange::Kind::kAboutToRemove, index);
  const bool was_current = current_ == &item;
  // Cleared before the row is destroyed, so current_ does not point to a dead row.
  if (was_current) current_ = nullptr;
  // The key is read from the row, so this must come before the row is erased.
  if (!item.Key().empty()) keys_.erase(item.Key());
  const auto at = static_cast<std::size_t>(index - 1);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(at));
  Renumber(at);
  Emit(ListChange::Kind::kRemoved, index);
  if (was_current) Notify(Property::kSelection);
}

ListItem& ListView::Item(int index) const {
  if (index < 1 || index > Count()) RaiseIndexOutOfBounds();
  return *items_[static_cast<std::size_t>(index - 1)];
}

ListItem* ListView::Find(std::string_view key) const {
  // Empty keys are not in the map, so looking one up gives nullptr.
  auto it = keys_.find(std::string(key));
  return it == keys_.end() ? nullptr : it->second;
}

void ListView::Clear() {
  if (items_.empty()) return;
  Emit(ListChange::Kind::kAboutToReset);
  const bool had_current = current_ != nullptr;
  current_ = nullptr;
  keys_.clear();
  items_.clear();
  Emit(ListChange::Kind::kReset);
  // Sent after the reset, when listeners find neither rows nor a current row.
  if (had_current) Notify(Property::kSelection);
}

void ListView::SetSelectedItem(ListItem* item) {
  if (item == nullptr) {
    UnselectAllBut(nullptr);
    SetCurrent(nullptr);
    return;
  }
  if (&item->Owner() != this) RaiseInvalidPropertyValue();
  SelectItem(*item, true);
}

void ListView::SetSorted(bool sorted) {
  if (sorted_ != sorted) {
    sorted_ = sorted;
    Notify(Property::kSort);
  }
  // Runs even when the flag was already on, so setting it again puts edited rows back in order.
  if (sorted_) Sort();
}

void ListView::SetSortKey(Integer key) {
  // 0 sorts by the row's text and n by sub-item n. There is no upper check: a key beyond the
  // sub-items makes all rows compare equal.
  if (key < 0) RaiseInvalidPropertyValue();
  if (sort_key_ == key) return;
  sort_key_ = key;
  Notify(Property::kSort);
  if (sorted_) Sort();
}

void ListView::SetSortOrder(Integer order) {
  if (order != kSortAscending && order != kSortDescending) RaiseInvalidPropertyValue();
  if (sort_order_ == order) return;
  sort_order_ = order;
  Notify(Property::kSort);
  if (sorted_) Sort();
}

bool ListView::ClickItem(int index, bool extend) {
  if (!AcceptsInput()) return false;
  ListItem& item = Item(index);
  if (extend && multi_select_) {
    SelectItem(item, !item.Selected());
    // SelectItem makes a row current only when selecting it; this also covers a click that
    // unselects.
    SetCurrent(&item);
  } else {
    // Needed with multi-select on, where SelectItem leaves the other rows selected.
    UnselectAllBut(&item);
    SelectItem(item, true);
  }
  // If the item handler destroyed the list view, OnClick is gone too and must not be read.
  if (Fire(OnItemClick, item)) Fire(OnClick);
  return true;
}

bool ListView::DoubleClick(int index) {
  if (!AcceptsInput()) return false;
  if (index != 0) {
    // ClickItem returns true even when a handler destroyed the list view, so survival is tracked
    // here. Index 0 skips the row click and runs only OnDblClick.
    const std::weak_ptr<const int> life = Life();
    ClickItem(index);
    if (life.expired()) return true;
  }
  Fire(OnDblClick);
  return true;
}

bool ListView::ClickColumn(int index) {
  if (!AcceptsInput()) return false;
  ColumnHeader& column = Column(index);
  Fire(OnColumnClick, column);
  return true;
}

void ListView::RowChanged(const ListItem& item) {
  Emit(ListChange::Kind::kRowChanged, item.Index());
}

void ListView::SelectItem(ListItem& item, bool selected) {
  if (selected && !multi_select_) UnselectAllBut(&item);
  if (item.selected_ != selected) {
    item.selected_ = selected;
    RowChanged(item);
  }
  // Unselecting leaves the current row as it is.
  if (selected) SetCurrent(&item);
}

void ListView::UnselectAllBut(const ListItem* keep) {
  for (const auto& other : items_) {
    if (other.get() != keep && other->selected_) {
      other->selected_ = false;
      RowChanged(*other);
    }
  }
}

void ListView::SetCurrent(ListItem* item) {
  if (current_ == item) return;
  current_ = item;
  Notify(Property::kSelection);
}

void ListView::Emit(ListChange::Kind kind, int index) {
  items_changed_.Emit(ListChange{kind, index});
}

const std::string& ListView::SortText(const ListItem& item) const {
  static const std::string kNone;
  if (sort_key_ == 0) return item.text_;
  const auto pos = static_cast<std::size_t>(sort_key_ - 1);
  // Rows without that sub-item sort as empty text.
  return pos < item.sub_items_.size() ? item.sub_items_[pos] : kNone;
}

bool ListView::Before(const ListItem& a, const ListItem& b) const {
  const int c = util::CompareNames(SortText(a), SortText(b));
  // Descending turns the comparison round instead of reversing the list, so equal rows keep their
  // relative order either way. Equal texts must give false, as the standard sorting algorithms
  // require.
  return sort_order_ == kSortDescending ? c > 0 : c < 0;
}

bool ListView::InOrder() const {
  return std::is_sorted(items_.begin(), items_.end(),
                        [this](const auto& a, const auto& b) { return Before(*a, *b); });
}

void ListView::Sort() {
  // A stable sort leaves a list that is in order as it is: say nothing then.
  if (InOrder()) return;
  Emit(ListChange::Kind::kAboutToReorder);
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const auto& a, const auto& b) { return Before(*a, *b); });
  // Done before kReordered, so listeners read the new indexes.
  Renumber(0);
  Emit(ListChange::Kind::kReordered);
}

void ListView::Renumber(std::size_t from) {
  for (std::size_t i = from; i < items_.size(); ++i) items_[i]->index_ = static_cast<int>(i) + 1;
}

}  // namespace mdg::controls
