/*
 * Checks the rows, sorting, errors, selection, operator input and change notices of a ListView.
 * Most tests build a small list, act on it and compare the row texts, read in their current order,
 * with the expected ones. Rows are numbered from 1, and a row is known both by its key, which
 * stays, and by its index, which changes as rows are sorted or removed.
 */
#include "platform/controls/ListView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "testsupport/ErrorNumber.h"

namespace mdg::controls {
namespace {

using testing::ErrorNumberOf;
using Texts = std::vector<std::string>;

// Column 0 reads the row's own text and a higher one reads that sub-item, so column 1 here is the
// list's second column.
Texts TextsOf(const ListView& lv, int column = 0) {
  Texts out;
  for (int i = 1; i <= lv.Count(); ++i) {
    out.push_back(column == 0 ? lv.Item(i).Text() : lv.Item(i).SubItems(column));
  }
  return out;
}

// A two-column list: names with a code in the second column.
void Fill(ListView& lv, const std::vector<std::pair<std::string, std::string>>& rows) {
  // A list that already has columns keeps them. The columns come before the rows because a
  // sub-item index is checked against them.
  if (lv.ColumnCount() == 0) {
    lv.AddColumn("Name");
    lv.AddColumn("Code");
  }
  // Numbering starts again at D1 on each call, so filling the same list twice would raise the
  // duplicate key error.
  int n = 0;
  for (const auto& [name, code] : rows) {
    lv.Add("D" + std::to_string(++n), name).SetSubItems(1, code);
  }
}

TEST(ListViewSortTest, SortsByTheSortKeyColumnIgnoringCaseInEitherOrder) {
  struct Case {
    const char* what;
    // Key 0 sorts by the row's own text, key 1 by its first sub-item, the code.
    Integer key;
    Integer order;
    // Banana and banana are equal when case is ignored, so they keep the order they were added in,
    // in descending order too: that order is not simply the ascending one reversed.
    Texts expected;  // names, in the sorted order
  } cases[] = {
      // An accented letter sorts after its base letter, before the next one.
      {"names ascending", 0, kSortAscending, {"apple", "Ärger", "Banana", "banana", "Cherry"}},
      {"names descending", 0, kSortDescending, {"Cherry", "Banana", "banana", "Ärger", "apple"}},
      {"codes ascending", 1, kSortAscending, {"Cherry", "banana", "Ärger", "apple", "Banana"}},
  };
  for (const Case& c : cases) {
    ListView lv("lvw");
    // Codes: Cherry a1, banana B2, Ärger b3, apple C4, Banana d5.
    Fill(lv,
         {{"Cherry", "a1"}, {"Banana", "d5"}, {"apple", "C4"}, {"banana", "B2"}, {"Ärger", "b3"}});
    lv.SetSortKey(c.key);
    lv.SetSortOrder(c.order);
    EXPECT_EQ(TextsOf(lv), (Texts{"Cherry", "Banana", "apple", "banana", "Ärger"}))
        << c.what << ": nothing moves before Sorted is set";
    lv.SetSorted(true);
    EXPECT_EQ(TextsOf(lv), c.expected) << c.what;
    // The index must follow a row to its new place: apple is added third but has index 1 once the
    // names are sorted ascending.
    for (int i = 1; i <= lv.Count(); ++i) EXPECT_EQ(lv.Item(i).Index(), i) << c.what;
  }
}

TEST(ListViewSortTest, RowsAddedWhileSortedTakeTheirPlaceAfterEqualNames) {
  ListView lv("lvw");
  lv.AddColumn("Name");
  // Sorting is turned on while the list is empty, so from here on Add itself must put each row in
  // its place.
  lv.SetSorted(true);
  for (const char* name : {"lobby", "Gate", "Annex"}) lv.Add(std::string("K") + name, name);
  // Lobby equals lobby when case is ignored, so it goes behind it: Annex 1, Gate 2, lobby 3, Lobby
  // 4. The returned reference must be to the row at its sorted place, not at the end of the list
  // by chance.
  ListItem& added = lv.Add("K2", "Lobby");
  EXPECT_EQ(TextsOf(lv), (Texts{"Annex", "Gate", "lobby", "Lobby"}));
  EXPECT_EQ(added.Index(), 4);

  // A header click reverses the order of a sorted list at once.
  lv.SetSortOrder(kSortDescending);
  EXPECT_EQ(TextsOf(lv), (Texts{"lobby", "Lobby", "Gate", "Annex"}));
}

TEST(ListViewSortTest, UnsortedListKeepsRowsInTheOrderAdded) {
  ListView lv("lvw");
  lv.AddColumn("Name");
  // The cases are mixed so that any sort would show: ignoring case gives a, b, C, and by byte
  // value C, a, b.
  for (const char* name : {"b", "C", "a"}) lv.Add("", name);
  EXPECT_EQ(TextsOf(lv), (Texts{"b", "C", "a"}));
}

TEST(ListViewTest, AddRemoveFindAndCountKeepKeysAndPositions) {
  ListView lv("lvw");
  lv.AddColumn("Name");
  // This reference is used after two more rows are added, so adding must not move existing rows in
  // memory. Find and Item likewise give the same object, not copies of it.
  ListItem& first = lv.Add("D17", "Lobby");
  lv.Add("D5", "Gate");
  lv.Add("D9", "Annex");
  EXPECT_EQ(lv.Count(), 3);
  EXPECT_EQ(first.Key(), "D17");
  EXPECT_EQ(lv.Find("D9"), &lv.Item(3));

  lv.Remove(2);  // 1-based: Gate
  EXPECT_EQ(TextsOf(lv), (Texts{"Lobby", "Annex"}));
  EXPECT_EQ(lv.Find("D5"), nullptr);
  // The rows behind a removed one close up: Annex moves from 3 to 2, and finding it by key must
  // give the new index.
  EXPECT_EQ(lv.Find("D9")->Index(), 2);
  // The removed key may be used again.
  EXPECT_EQ(lv.Add("D5", "Gate").Index(), 3);

  lv.Clear();
  EXPECT_EQ(lv.Count(), 0);
  EXPECT_EQ(lv.Find("D17"), nullptr);
}

TEST(ListViewTest, RaisesThePlatformsErrors) {
  ListView lv("lvw");
  lv.AddColumn("Name");
  lv.AddColumn("Code");
  lv.Add("D1", "Lobby");
  struct Case {
    const char* what;
    std::function<void()> body;
    std::int32_t error;
  } cases[] = {
      {"duplicate key", [&] { lv.Add("D1", "Other"); }, 35602},
      {"remove at 0", [&] { lv.Remove(0); }, 35600},
      {"remove past the end", [&] { lv.Remove(2); }, 35600},
      {"item past the end", [&] { lv.Item(2); }, 35600},
      {"sub-item 0", [&] { lv.Item(1).SetSubItems(0, "x"); }, 380},
      {"sub-item past the columns", [&] { lv.Item(1).SubItems(2); }, 380},
      {"sort order 2", [&] { lv.SetSortOrder(2); }, 380},
      {"row of another list",
       [&] {
         // This row has the same key as the one in lv, so the refusal must go by which list the
         // row belongs to and not by its key.
         ListView other("other");
         lv.SetSelectedItem(&other.Add("D1", "x"));
       },
       380},
  };
  // The cases share one list with one row and two columns, so each must leave it unchanged; a
  // change would show in the checks after the loop or upset a later case.
  for (const Case& c : cases) EXPECT_EQ(ErrorNumberOf(c.body), c.error) << c.what;
  EXPECT_EQ(TextsOf(lv), (Texts{"Lobby"})) << "a refused add leaves the list as it was";
  EXPECT_EQ(lv.Item(1).SubItems(1), "") << "an unset sub-item is empty";
}

TEST(ListViewSelectionTest, CurrentRowAndSelectedRowsAreKeptApart) {
  ListView lv("lvw");
  lv.AddColumn("Name");
  lv.SetMultiSelect(true);
  for (const char* k : {"D1", "D2", "D3", "D4"}) lv.Add(k, k);
  // Adding rows neither selects one nor makes one current.
  EXPECT_EQ(lv.SelectedItem(), nullptr);

  lv.Item(2).SetSelected(true);
  // With MultiSelect on, this leaves row 2 selected and only moves the current row to 4.
  lv.Item(4).SetSelected(true);
  EXPECT_EQ(lv.SelectedItem(), &lv.Item(4)) << "selecting a row makes it current";
  EXPECT_TRUE(lv.Item(2).Selected());

  // Ctrl+click on the current row unselects it but keeps it current.
  lv.ClickItem(4, /*extend=*/true);
  EXPECT_FALSE(lv.Item(4).Selected());
  EXPECT_EQ(lv.SelectedItem(), &lv.Item(4));

  // A plain click selects that row alone.
  lv.ClickItem(3);
  EXPECT_FALSE(lv.Item(2).Selected());
  EXPECT_TRUE(lv.Item(3).Selected());

  // Removing the current row leaves no current row.
  lv.Remove(3);
  EXPECT_EQ(lv.SelectedItem(), nullptr);

  lv.Item(1).SetSelected(true);
  // Clearing the current row also unselects row 1, whereas the Ctrl+click above unselected a row
  // that stayed current.
  lv.SetSelectedItem(nullptr);
  EXPECT_EQ(lv.SelectedItem(), nullptr);
  EXPECT_FALSE(lv.Item(1).Selected());
}

TEST(ListViewSelectionTest, WithoutMultiSelectSelectingOneRowUnselectsTheOthers) {
  ListView lv("lvw");
  lv.AddColumn("Name");
  lv.Add("D1", "a");
  lv.Add("D2", "b");
  lv.Item(1).SetSelected(true);
  // Making a row current also selects it, and with MultiSelect off that takes the selection from
  // row 1.
  lv.SetSelectedItem(&lv.Item(2));
  EXPECT_FALSE(lv.Item(1).Selected());
  EXPECT_TRUE(lv.Item(2).Selected());
}

TEST(ListViewInputTest, OperatorActionsRunTheHandlersOnlyWhenEnabled) {
  ListView lv("lvw");
  lv.AddColumn("Name");
  lv.Add("D1", "a");
  std::vector<std::string> events;
  lv.OnItemClick = [&](ListItem& item) { events.push_back("ItemClick:" + item.Key()); };
  lv.OnDblClick = [&] { events.push_back("DblClick"); };
  lv.OnColumnClick = [&](ColumnHeader& h) { events.push_back("ColumnClick:" + h.Text()); };

  // One call stands for the whole gesture: its first click raises ItemClick, and DblClick follows.
  lv.DoubleClick(1);
  lv.ClickColumn(1);
  lv.SetEnabled(false);
  // A disabled list reports false and runs no handler, so events keeps just the three entries made
  // before.
  EXPECT_FALSE(lv.DoubleClick(1));
  EXPECT_EQ(events, (std::vector<std::string>{"ItemClick:D1", "DblClick", "ColumnClick:Name"}));
  EXPECT_EQ(lv.SelectedItem(), &lv.Item(1)) << "the double click's first click selects the row";
}

TEST(ListViewNotifyTest, AnnouncesEachChangeBeforeAndAfter) {
  ListView lv("lvw");
  lv.AddColumn("Name");
  std::vector<std::string> seen;
  auto sub = lv.ItemsChanged().Connect([&](const ListChange& c) {
    // What a Qt model needs: the count before an insert, after a removal...
    seen.push_back(std::to_string(static_cast<int>(c.kind)) + "@" + std::to_string(c.index) + "/" +
                   std::to_string(lv.Count()));
  });
  lv.Add("D1", "b");
  // The list is not sorted, so the new text moves no row and is announced by a single notice,
  // without a pair around it.
  lv.Item(1).SetText("c");
  lv.Remove(1);
  using K = ListChange::Kind;
  // Builds the text the handler above records, kind@index/count, so both must keep the same
  // format.
  auto tag = [](K k, int i, int n) {
    return std::to_string(static_cast<int>(k)) + "@" + std::to_string(i) + "/" + std::to_string(n);
  };
  // The count goes from 0 to 1 around the insert and from 1 to 0 around the removal: a row is not
  // yet there when its insert is announced, and still there when its removal is.
  EXPECT_EQ(seen, (std::vector<std::string>{tag(K::kAboutToInsert, 1, 0), tag(K::kInserted, 1, 1),
                                            tag(K::kRowChanged, 1, 1), tag(K::kAboutToRemove, 1, 1),
                                            tag(K::kRemoved, 1, 0)}));
}

}  // namespace
}  // namespace mdg::controls
