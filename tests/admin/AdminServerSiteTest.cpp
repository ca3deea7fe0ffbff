// The admin window on a site on a PostgreSQL server (and, to compare, on a
// site file): the site made as `mdg init --db` makes it, the window logged
// on to it as `mdg-admin --db` does (the role's password from the user's
// registry). It lists what the site holds, a change made in it lands in the
// site's database, and on the server every connection it holds logs in as
// the site's application role, never as the database's owner the
// connection string names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPushButton>
#include <QStandardItemModel>
#include <memory>
#include <string>
#include <vector>

#include "AdminWindowFixture.h"
#include "ControllersView.h"
#include "DoorGroupsView.h"
#include "FilteredList.h"
#include "database/ServerSite.h"
#include "host/client/SiteLocation.h"
#include "testsupport/BackendTest.h"

namespace mdg {
namespace {

class AdminServerSiteTest : public testing::OnBothBackends {
 protected:
  void SetUp() override {
    testing::OnBothBackends::SetUp();
    if (IsSkipped()) return;
    fixture_ = std::make_unique<testing::AdminWindowFixture>(GetParam());
  }
  void TearDown() override { fixture_.reset(); }

  admin::AdminWindow& window() { return fixture_->window(); }
  // A new connection straight to the site's database, as its owner.
  std::unique_ptr<db::Connection> Owner() {
    db::OpenOptions options;
    options.owner = true;
    return db::Connection::Open(hostapp::SiteConnectionString(fixture_->site().site()), options);
  }
  // What a view lists, a row a line: the columns given, "|" between them.
  static std::vector<std::string> Listed(const admin::FilteredList& list,
                                         const std::vector<int>& columns) {
    const QStandardItemModel* model = list.model();
    std::vector<std::string> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
      std::string line;
      for (int column : columns) {
        line += (line.empty() ? "" : "|") + model->item(row, column)->text().toStdString();
      }
      rows.push_back(line);
    }
    return rows;
  }

  std::unique_ptr<testing::AdminWindowFixture> fixture_;
};

TEST_P(AdminServerSiteTest, TheWindowListsTheSiteAndItsChangesLandInItsDatabase) {
  // The groups with their door groups; the door groups with their
  // controllers, zone counts and groups; the controllers, fullest first,
  // with the slots each zone uses.
  EXPECT_EQ(Listed(*window().groups(), {1, 4}),
            (std::vector<std::string>{"Main|Lobby; North", "Other|Annex", "Parking|Garage"}));
  EXPECT_EQ(Listed(*window().door_groups()->list(), {1, 2, 3, 4}),
            (std::vector<std::string>{"Annex|North Tower|1|Other", "Garage|Garage Block|1|Parking",
                                      "Lobby|North Tower|1|Main", "North|South Tower|1|Main"}));
  EXPECT_THAT(fixture_->LogText().toStdString(), ::testing::Not(::testing::HasSubstr("cannot")));
  using Column = admin::ControllersView::Column;
  EXPECT_EQ(
      Listed(*window().controllers()->list(), {Column::kName, Column::kSlots, Column::kState}),
      (std::vector<std::string>{"North Tower|1: 1/8  2: 1/8|Full", "Garage Block|1: 1/8|Full",
                                "South Tower|1: 1/8|"}));
  EXPECT_EQ(admin::PrepareSite({fixture_->site().site(), "", false}).operator_name, "Admin")
      << "without --operator, the site's first operator";

  // North (zone 3 of the South Tower) gains zone 5 of its own controller:
  // the host writes the door group, the component its master door group.
  auto owner = Owner();
  const auto zone = [&](int index) {
    return owner
        ->Query(
            "SELECT AccessZoneID FROM ControllerStdAccesszones WHERE ControllerID = 9"
            " AND AccessZoneIndex = ?",
            {db::Value(index)})["AccessZoneID"]
        .AsLong();
  };
  const std::vector<Long> north{zone(3), zone(5)};
  ASSERT_TRUE(window().door_groups()->list()->Select(11));
  window().door_groups()->TickZones(north);
  window().door_groups()->apply()->click();
  EXPECT_THAT(fixture_->LogText().toStdString(),
              ::testing::HasSubstr("Door group 11 changed; its master door groups were updated"));

  std::vector<Long> stored;
  for (db::Recordset rs = owner->Query("SELECT AccessZoneID FROM DoorGroupsToAccessZones"
                                       " WHERE DoorGroupID = 11 ORDER BY 1");
       !rs.IsEOF(); rs.MoveNext()) {
    stored.push_back(rs["AccessZoneID"].AsLong());
  }
  EXPECT_EQ(stored, north);
  db::Recordset main_zone = owner->Query(
      "SELECT m.* FROM ControllerMasterAccessZones m JOIN MasterDoorGroupsToMAZs l"
      " ON l.ControllerMasterAccessZoneID = m.ControllerMasterAccessZoneID"
      " WHERE l.MasterDoorGroupID = 5 AND m.ControllerID = 9");
  ASSERT_FALSE(main_zone.IsEOF());
  int slots_used = 0;
  for (const char* slot : {"SAZ1", "SAZ2", "SAZ3", "SAZ4", "SAZ5", "SAZ6", "SAZ7", "SAZ8"}) {
    slots_used += main_zone[slot].AsLong() != 0 ? 1 : 0;
  }
  EXPECT_EQ(slots_used, 2) << "Main's zone on the South Tower holds both of North's zones";
  EXPECT_EQ(Listed(*window().controllers()->list(), {Column::kName, Column::kSlots}).back(),
            "South Tower|1: 2/8")
      << "the window shows it";
  EXPECT_GT(owner->Query("SELECT count(*) AS n FROM TransactionSets WHERE ControllerID = 9")["n"]
                .AsLong(),
            0);

  if (!OnPostgres()) return;
  // Every other connection to the site (the window's, its host client's):
  // the site's login role, never the owner the connection string names.
  const db::Value login(database::ServerApplicationLogin(*owner));
  const auto connections = [&](const char* who) {
    return owner
        ->Query(std::string("SELECT count(*) AS n FROM pg_stat_activity"
                            " WHERE datname = current_database() AND pid <> pg_backend_pid()"
                            " AND backend_type = 'client backend' AND ") +
                    who,
                {login})["n"]
        .AsLong();
  };
  EXPECT_GT(connections("usename = ?"), 0);
  EXPECT_EQ(connections("usename IS DISTINCT FROM ?"), 0);
}

MDG_ON_BOTH_BACKENDS(AdminServerSiteTest);

}  // namespace
}  // namespace mdg
