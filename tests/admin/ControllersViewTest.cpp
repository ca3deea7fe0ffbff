// The capacity picture of a small site: zones used of each pool, slots per
// zone, function group indexes, full controllers marked, and the zone of the
// master door group selected in the groups view.
#include <gtest/gtest.h>

#include <QTreeView>

#include "AdminWindowFixture.h"
#include "ControllersView.h"
#include "FilteredList.h"

namespace mdg {
namespace {

using admin::ControllersView;

class ControllersViewTest : public ::testing::Test, protected testing::AdminWindowFixture {
 protected:
  ControllersView& view() { return *window().controllers(); }
};

TEST_F(ControllersViewTest, ShowsEachControllersFiguresAndMarksTheFullOnes) {
  struct Row {
    Long controller;
    const char* zones;
    const char* indexes;
    const char* fills;
    const char* state;
  } rows[] = {
      {7, "2 of 2", "0 of 255", "1: 1/8  2: 1/8", "Full"},
      {9, "1 of 8", "2 of 255", "1: 1/8", ""},
      {12, "1 of 1", "0 of 255", "1: 1/8", "Full"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.controller);
    EXPECT_EQ(view().Cell(r.controller, ControllersView::kZones), r.zones);
    EXPECT_EQ(view().Cell(r.controller, ControllersView::kFunctionGroupIndexes), r.indexes);
    EXPECT_EQ(view().Cell(r.controller, ControllersView::kSlots), r.fills);
    EXPECT_EQ(view().Cell(r.controller, ControllersView::kState), r.state);
  }
  // The fullest first.
  const QAbstractItemModel& shown = *view().list()->view()->model();
  EXPECT_EQ(shown.index(shown.rowCount() - 1, ControllersView::kName).data().toString(),
            "South Tower");
}

TEST_F(ControllersViewTest, TheSelectedGroupsZoneIsNamedOnEachController) {
  struct Case {
    Long group;
    const char* on_north;  // its zone on the North Tower (7)
    const char* on_south;  // on the South Tower (9)
  } cases[] = {
      {5, "zone 1", "zone 1"},
      {6, "zone 2", ""},
      {8, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    ASSERT_TRUE(window().groups()->Select(c.group));
    EXPECT_EQ(view().Cell(7, ControllersView::kGroupZone), c.on_north);
    EXPECT_EQ(view().Cell(9, ControllersView::kGroupZone), c.on_south);
    EXPECT_EQ(view().Highlighted(12), c.group == 8);
  }
  // A refresh keeps the picture of the selected group.
  window().RefreshAll();
  EXPECT_EQ(view().Cell(12, ControllersView::kGroupZone), "zone 1");
}

}  // namespace
}  // namespace mdg
