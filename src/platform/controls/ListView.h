// A list view in report view: column headers, rows with sub-items, the
// current row (SelectedItem), selected rows and the list's sorting.
//
// Rows are numbered from 1, as the platform's ListItems collection counts.
// Sorting compares the text of the SortKey column (0: the row's text,
// k: sub-item k) as names compare (util::CompareNames: ignoring case),
// ascending or descending, and keeps rows of equal text in their order. It
// is applied when Sorted is set to true, when
// SortKey or SortOrder change while Sorted is true, and when a row is added
// while Sorted is true; rows whose text changes later are not moved.
//
// A Qt item model reads the rows directly and follows ItemsChanged(), which
// announces each structural change before and after it happens.
//
// Used on the user-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/controls/ColumnHeader.h"
#include "platform/controls/Control.h"
#include "platform/controls/ListItem.h"

namespace mdg::controls {

inline constexpr Integer kSortAscending = 0;
inline constexpr Integer kSortDescending = 1;

struct ListChange {
  enum class Kind {
    kAboutToInsert,
    kInserted,
    kAboutToRemove,
    kRemoved,
    kAboutToReorder,  // sorting moves rows
    kReordered,
    kAboutToReset,  // every row goes
    kReset,
    kRowChanged,  // text, sub-items or selection of one row
  };
  Kind kind;
  int index = 0;  // the 1-based row for inserts, removals and row changes
};

class ListView : public Control {
 public:
  explicit ListView(std::string name) : Control(std::move(name)) {}
  ~ListView() override;

  // --- Column headers ---
  ColumnHeader& AddColumn(std::string text, Long width = 1440);
  int ColumnCount() const { return static_cast<int>(columns_.size()); }
  // 1-based; raises error 35600 outside 1..ColumnCount().
  ColumnHeader& Column(int index) const;
  void ClearColumns();

  // --- Rows ---
  // Adds a row at the end (in its sorted place while Sorted); returns it.
  // An empty key gives a row without a key. Raises error 35602 when another
  // row has the key.
  ListItem& Add(std::string key, std::string text);
  // Adds rows (key, text) at the end in the order given, without sorting
  // between them, so that many rows cost one sort (SetSorted) afterwards
  // instead of one each. Stops before the first row whose key another row
  // has and returns how many it added.
  int AppendUnsorted(const std::vector<std::pair<std::string, std::string>>& rows);
  // Removes the row at a 1-based position; raises error 35600 outside 1..Count().
  void Remove(int index);
  // 1-based; raises error 35600 outside 1..Count().
  ListItem& Item(int index) const;
  // The row with that key, or nullptr.
  ListItem* Find(std::string_view key) const;
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear();

  // --- Selection ---
  // The current row, or nullptr. It may be a row that is not selected (the
  // operator can unselect the current row with Ctrl+click).
  ListItem* SelectedItem() const { return current_; }
  // Makes the row current and selected; nullptr leaves no current row and no
  // row selected. REQUIRES: the row belongs to this list (else error 380).
  void SetSelectedItem(ListItem* item);
  // With MultiSelect off, selecting a row unselects every other.
  bool MultiSelect() const { return multi_select_; }
  void SetMultiSelect(bool on) { Assign(multi_select_, on, Property::kMultiSelect); }

  // --- Sorting ---
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  // The column sorted by: 0 is the row's text, k sub-item k. Negative: error 380.
  Integer SortKey() const { return sort_key_; }
  void SetSortKey(Integer key);
  // kSortAscending or kSortDescending; anything else raises error 380.
  Integer SortOrder() const { return sort_order_; }
  void SetSortOrder(Integer order);

  // --- Handlers the dialog sets (besides those of every control) ---
  std::function<void(ListItem&)> OnItemClick;
  std::function<void()> OnDblClick;
  std::function<void(ColumnHeader&)> OnColumnClick;

  // --- What the operator does ---
  // A click on the row at a 1-based position: it becomes the current row and
  // the only selected one; with extend (Ctrl+click, MultiSelect on) it keeps
  // the others and toggles its own selection. Then ItemClick and Click run.
  bool ClickItem(int index, bool extend = false);
  // A double click on the row at index (its first click as ClickItem), or on
  // the empty part of the list when index is 0; then DblClick runs.
  bool DoubleClick(int index = 0);
  // A click on the header of a 1-based column; runs ColumnClick.
  bool ClickColumn(int index);

  Signal<const ListChange&>& ItemsChanged() { return items_changed_; }

 private:
  friend class ListItem;
  friend class ColumnHeader;

  void ColumnsChanged() { Notify(Property::kColumns); }
  void RowChanged(const ListItem& item);
  void SelectItem(ListItem& item, bool selected);
  void UnselectAllBut(const ListItem* keep);
  void SetCurrent(ListItem* item);
  void Emit(ListChange::Kind kind, int index = 0);
  const std::string& SortText(const ListItem& item) const;
  bool Before(const ListItem& a, const ListItem& b) const;
  bool InOrder() const;
  void Sort();
  void Renumber(std::size_t from);

  std::vector<std::unique_ptr<ColumnHeader>> columns_;
  std::vector<std::unique_ptr<ListItem>> items_;
  std::unordered_map<std::string, ListItem*> keys_;
  ListItem* current_ = nullptr;
  bool multi_select_ = false;
  bool sorted_ = false;
  Integer sort_key_ = 0;
  Integer sort_order_ = kSortAscending;
  Signal<const ListChange&> items_changed_;
};

}  // namespace mdg::controls
