// A door group changed from the window: the component checks the change,
// the host makes it, and the component carries it into the master door
// groups, all in the one long-running process. A refused change leaves the
// site as it was and does not stand in the way of the next one.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <string>
#include <vector>

#include "AdminWindowFixture.h"
#include "DoorGroupsView.h"
#include "FilteredList.h"
#include "dialogs/Forms.h"
#include "qt/FormWindow.h"

namespace mdg {
namespace {

class DoorGroupFlowTest : public ::testing::Test, protected testing::AdminWindowFixture {
 protected:
  admin::DoorGroupsView& view() { return *window().door_groups(); }
  std::vector<Long> ZonesOf(Long door_group) {
    std::vector<Long> zones;
    db::Recordset rs = site().owner().Query(
        "SELECT AccessZoneID FROM DoorGroupsToAccessZones WHERE DoorGroupID = ? ORDER BY 1",
        {db::Value(door_group)});
    for (; !rs.IsEOF(); rs.MoveNext()) zones.push_back(rs["AccessZoneID"].AsLong());
    return zones;
  }
  // The standard access zone slots used in a group's master access zone on
  // a controller.
  long SlotsUsed(long group, long controller) {
    return site()
        .owner()
        .Query(
            "SELECT (SAZ1 <> 0) + (SAZ2 <> 0) + (SAZ3 <> 0) + (SAZ4 <> 0) + (SAZ5 <> 0) + "
            "(SAZ6 <> 0) + (SAZ7 <> 0) + (SAZ8 <> 0) AS n FROM ControllerMasterAccessZones m "
            "JOIN MasterDoorGroupsToMAZs l ON l.ControllerMasterAccessZoneID = "
            "m.ControllerMasterAccessZoneID WHERE l.MasterDoorGroupID = ? AND m.ControllerID = ?",
            {db::Value(group), db::Value(controller)})["n"]
        .AsLong();
  }
  long Count(const std::string& sql) { return site().owner().Query(sql)["n"].AsLong(); }
};

TEST_F(DoorGroupFlowTest, ARefusedChangeKeepsTheSiteAndTheNextChangeGoesThrough) {
  window().tabs()->setCurrentWidget(&view());
  ASSERT_TRUE(view().list()->Select(11));  // North: zone 3 of the South Tower

  // A door of the Garage Block: Main would need a zone there, its pool is
  // taken, the warning says so, and nothing changes.
  QStringList warnings;
  auto answer_warnings = WhenModal(
      [&](QWidget* modal) {
        for (QPushButton* b : modal->findChildren<QPushButton*>()) {
          if (b->isVisible() && b->text() == "OK") {
            warnings << modal->windowTitle();
            return b->click();
          }
        }
      },
      true);
  view().TickZones({ZoneId(9, 3), ZoneId(12, 6)});
  view().apply()->click();
  answer_warnings.reset();

  EXPECT_FALSE(warnings.isEmpty());
  EXPECT_EQ(ZonesOf(11), std::vector<Long>{ZoneId(9, 3)});
  EXPECT_EQ(Count("SELECT count(*) AS n FROM TransactionSets"), 0);
  EXPECT_THAT(LogText().toStdString(), ::testing::HasSubstr("Door group 11 was not changed"));

  // Another door of its own controller fits: the group's zone there takes it.
  view().list()->Select(11);
  view().TickZones({ZoneId(9, 3), ZoneId(9, 5)});
  view().apply()->click();

  EXPECT_EQ(ZonesOf(11), (std::vector<Long>{ZoneId(9, 3), ZoneId(9, 5)}));
  EXPECT_EQ(SlotsUsed(5, 9), 2);
  EXPECT_GT(Count("SELECT count(*) AS n FROM TransactionSets WHERE ControllerID = 9"), 0);
  EXPECT_THAT(LogText().toStdString(),
              ::testing::HasSubstr("Door group 11 changed; its master door groups were updated"));
  // The window shows the change, and no request is left open.
  EXPECT_EQ(view().TickedZones(), (std::vector<Long>{ZoneId(9, 3), ZoneId(9, 5)}));
  EXPECT_FALSE(TheForms().Warning().IsLoaded());
}

TEST_F(DoorGroupFlowTest, ADeletedDoorGroupLeavesItsMasterDoorGroups) {
  ASSERT_TRUE(view().list()->Select(14));  // Annex, Other's only door group
  auto confirm = WhenModal([](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box != nullptr) box->button(QMessageBox::Yes)->click();
  });
  view().remove()->click();
  confirm.reset();

  EXPECT_EQ(Count("SELECT count(*) AS n FROM DoorGroups WHERE DoorGroupID = 14"), 0);
  EXPECT_EQ(Count("SELECT count(*) AS n FROM MasterDoorGroupsToDoorGroups WHERE DoorGroupID = 14"),
            0);
  // Other keeps no zone on the North Tower.
  EXPECT_EQ(Count("SELECT count(*) AS n FROM MasterDoorGroupsToMAZs l JOIN "
                  "ControllerMasterAccessZones m ON m.ControllerMasterAccessZoneID = "
                  "l.ControllerMasterAccessZoneID WHERE l.MasterDoorGroupID = 6"),
            0);
  EXPECT_THAT(LogText().toStdString(), ::testing::HasSubstr("Door group 14 was deleted"));
  EXPECT_FALSE(view().list()->Select(14));
}

}  // namespace
}  // namespace mdg
