// The Qt item model over a list view follows the list's rows, columns and
// order, with the begin/end signals a view relies on.
#include <gtest/gtest.h>

#include <QPersistentModelIndex>
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/ListView.h"
#include "qt/ListViewModel.h"

namespace mdg {
namespace {

using controls::ListView;
using qt::ListViewModel;

// Every signal of the model, with the row count the model reported when it
// was sent (so a "before" signal must still see the old rows).
class SignalLog {
 public:
  // The slots keep the log's address and the connections name no context object, so they last as
  // long as the model. A log must therefore stay where it is, and the list must not change once
  // the log is gone while its model is still there.
  explicit SignalLog(ListViewModel& model) : model_(model) {
    // Builds the slot for one signal name. The parent index is ignored because the list is flat;
    // an insert at row 1 is written as "inserted 1-1".
    const auto rows = [this](const char* what) {
      return [this, what](const QModelIndex&, int first, int last) {
        Add(std::string(what) + " " + std::to_string(first) + "-" + std::to_string(last));
      };
    };
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, rows("aboutToInsert"));
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, rows("inserted"));
    QObject::connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, rows("aboutToRemove"));
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved, rows("removed"));
    // This signal has the same parent, first, last arguments as the row signals, so the same
    // formatter serves. The numbers are then columns, while the "rows=" part still counts rows.
    QObject::connect(&model, &QAbstractItemModel::columnsInserted, rows("columnsInserted"));
    QObject::connect(&model, &QAbstractItemModel::layoutAboutToBeChanged,
                     [this] { Add("aboutToReorder"); });
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, [this] { Add("reordered"); });
    QObject::connect(&model, &QAbstractItemModel::modelAboutToBeReset,
                     [this] { Add("aboutToReset"); });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { Add("reset"); });
    // The two corners are written as "row,column-row,column": "1,0-1,1" is the whole second row of
    // a two-column list. The list of changed roles is not logged.
    QObject::connect(&model, &QAbstractItemModel::dataChanged,
                     [this](const QModelIndex& from, const QModelIndex& to) {
                       Add("dataChanged " + std::to_string(from.row()) + "," +
                           std::to_string(from.column()) + "-" + std::to_string(to.row()) + "," +
                           std::to_string(to.column()));
                     });
  }
  std::vector<std::string> entries;

 private:
  void Add(const std::string& what) {
    // The count is read while the signal is being delivered. A model that took the new row in
    // before announcing it would log "aboutToInsert 1-1 rows=2" where the add case expects rows=1.
    entries.push_back(what + " rows=" + std::to_string(model_.rowCount()));
  }
  ListViewModel& model_;
};

// The texts the model shows, row by row, cells joined by "|".
std::vector<std::string> Shown(const ListViewModel& model) {
  // Reads through index() and data() as a view would, with the default display role. A cell
  // without text leaves only its separator, so an item "a" with no sub-item comes out as "a|".
  std::vector<std::string> rows;
  for (int r = 0; r < model.rowCount(); ++r) {
    std::string row;
    for (int c = 0; c < model.columnCount(); ++c) {
      if (c > 0) row += "|";
      row += model.data(model.index(r, c)).toString().toStdString();
    }
    rows.push_back(row);
  }
  return rows;
}

// The name "b" gives an item with key "Kb", text "b" and sub-item "b1", shown as "b|b1". Sub-items
// count from 1, so sub-item 1 is model column 1, and column 0 is the item's own text.
void Fill(ListView& list, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    controls::ListItem& item = list.Add(std::string("K") + name, name);
    item.SetSubItems(1, std::string(name) + "1");
  }
}

class ListViewModelTest : public ::testing::Test {
 protected:
  ListViewModelTest() {
    list.AddColumn("Name");
    list.AddColumn("Code");
  }
  // A fixture member outlives the models that the test bodies declare as locals, so a model never
  // watches a list that is already gone.
  ListView list{"lvw"};
};

// Each case prepares the list with no model attached, then builds a model and a log, and only then
// makes the change. The log therefore holds the signals of that change alone, and the expected
// list must match it exactly, in order.
TEST_F(ListViewModelTest, FollowsEachChangeWithItsBeginAndEndSignals) {
  struct Case {
    const char* name;
    std::function<void(ListView&)> before;
    std::function<void(ListView&)> change;
    std::vector<std::string> sent;
    std::vector<std::string> rows;
  } cases[] = {
      {"add at the end",
       [](ListView& l) { Fill(l, {"b"}); },
       [](ListView& l) { l.Add("Ka", "a"); },
       {"aboutToInsert 1-1 rows=1", "inserted 1-1 rows=2"},
       {"b|b1", "a|"}},
      {"add into a sorted list",
       [](ListView& l) {
         // The new "B" is in upper case on purpose of the order: it must land between "a" and "c".
         // A plain comparison of character codes would put it first, as "B" is 66 and "a" is 97.
         Fill(l, {"a", "c"});
         l.SetSorted(true);
       },
       [](ListView& l) { l.Add("Kb", "B"); },
       {"aboutToInsert 1-1 rows=2", "inserted 1-1 rows=3"},
       {"a|a1", "B|", "c|c1"}},
      {"remove",
       [](ListView& l) {
         // The list counts its items from 1 and the model its rows from 0, so Remove(2) is
         // announced as row 1.
         Fill(l, {"a", "b", "c"});
       },
       [](ListView& l) { l.Remove(2); },
       {"aboutToRemove 1-1 rows=3", "removed 1-1 rows=2"},
       {"a|a1", "c|c1"}},
      {"sort",
       [](ListView& l) {
         // A sort must come as a layout change, not as removals and inserts, so the row count is 3
         // in both signals.
         Fill(l, {"c", "a", "b"});
       },
       [](ListView& l) { l.SetSorted(true); },
       {"aboutToReorder rows=3", "reordered rows=3"},
       {"a|a1", "b|b1", "c|c1"}},
      {"sort descending by the second column",
       [](ListView& l) {
         Fill(l, {"a", "b"});
         l.SetSortKey(1);
       },
       [](ListView& l) {
         // The order is set while the list is still unsorted and must send nothing; only SetSorted
         // moves rows. One pair of signals is expected for the two calls.
         l.SetSortOrder(controls::kSortDescending);
         l.SetSorted(true);
       },
       {"aboutToReorder rows=2", "reordered rows=2"},
       {"b|b1", "a|a1"}},
      {"clear",
       [](ListView& l) {
         Fill(l, {"a", "b"});
       },
       [](ListView& l) { l.Clear(); },
       {"aboutToReset rows=2", "reset rows=0"},
       {}},
      {"a sub-item changes",
       [](ListView& l) {
         // Only the second cell changes, but the announcement spans the whole row, columns 0 to 1.
         Fill(l, {"a", "b"});
       },
       [](ListView& l) { l.Item(2).SetSubItems(1, "x"); },
       {"dataChanged 1,0-1,1 rows=2"},
       {"a|a1", "b|x"}},
      {"a row is selected",
       [](ListView& l) {
         // Selecting changes no text. The row is still announced, since the model gives the
         // selection out as data under kSelectedRole.
         Fill(l, {"a", "b"});
       },
       [](ListView& l) { l.Item(1).SetSelected(true); },
       {"dataChanged 0,0-0,1 rows=2"},
       {"a|a1", "b|b1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one list, so the sort settings are put back as well as the rows. Left
    // descending by column 1, the list would show "b" before "a" in the cases that follow that
    // one.
    list.Clear();
    list.SetSorted(false);
    list.SetSortKey(0);
    list.SetSortOrder(controls::kSortAscending);
    c.before(list);
    ListViewModel model(list);
    SignalLog log(model);
    c.change(list);
    EXPECT_EQ(log.entries, c.sent);
    EXPECT_EQ(Shown(model), c.rows);
  }
}

// Qt does not move persistent indexes by itself in a layout change; the model has to remap them.
// Here c, a, b becomes a, b, c, so "c" goes from row 0 to 2 and "b" from row 2 to 1.
TEST_F(ListViewModelTest, PersistentIndexesFollowTheirRowsThroughASort) {
  Fill(list, {"c", "a", "b"});
  ListViewModel model(list);
  // Taken in the second column, so that a remapping which keeps the row but loses the column is
  // noticed.
  const QPersistentModelIndex c_code(model.index(0, 1));
  const QPersistentModelIndex b_name(model.index(2, 0));

  list.SetSorted(true);

  EXPECT_EQ(c_code.row(), 2);
  EXPECT_EQ(c_code.column(), 1);
  EXPECT_EQ(c_code.data().toString(), "c1");
  EXPECT_EQ(b_name.row(), 1);
  EXPECT_EQ(b_name.data().toString(), "b");
}

TEST_F(ListViewModelTest, HeadersKeysAndSelectionComeFromTheList) {
  Fill(list, {"a", "b"});
  // Selected before the model exists: the model has to read the state from the list and cannot
  // have learned it from a change.
  list.Item(2).SetSelected(true);
  ListViewModel model(list);

  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Name");
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Code");
  EXPECT_EQ(model.data(model.index(0, 0), ListViewModel::kKeyRole).toString(), "Ka");
  EXPECT_FALSE(model.data(model.index(0, 0), ListViewModel::kSelectedRole).toBool());
  EXPECT_TRUE(model.data(model.index(1, 0), ListViewModel::kSelectedRole).toBool());
}

TEST_F(ListViewModelTest, ColumnsAddedLaterAreInsertedAndRenamedOnesReannounced) {
  Fill(list, {"a"});
  ListViewModel model(list);
  SignalLog log(model);
  int header_changes = 0;
  QObject::connect(&model, &QAbstractItemModel::headerDataChanged, [&] { ++header_changes; });

  // The new column is the third, index 2 in the model, hence "2-2" in the log.
  list.AddColumn("Extra");
  // List columns count from 1, so this renames the model's section 0.
  list.Column(1).SetText("Title");

  EXPECT_EQ(log.entries, (std::vector<std::string>{"columnsInserted 2-2 rows=1"}));
  EXPECT_EQ(model.columnCount(), 3);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Title");
  // The total for the added column and the renamed one together.
  EXPECT_EQ(header_changes, 2);
  // The existing row has no text for the new column, which shows as the empty cell after the last
  // separator.
  EXPECT_EQ(Shown(model), (std::vector<std::string>{"a|a1|"}));
}

TEST_F(ListViewModelTest, ADetachedModelIsEmptyAndDeaf) {
  Fill(list, {"a", "b"});
  ListViewModel model(list);
  // Detached before the log is connected, so signals sent by the detaching itself do not count;
  // the log covers only the later Add.
  model.Detach();
  SignalLog log(model);

  list.Add("Kc", "c");

  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.columnCount(), 0);
  EXPECT_TRUE(log.entries.empty());
}

}  // namespace
}  // namespace mdg
