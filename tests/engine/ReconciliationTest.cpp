#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/MMasterDoorGroup.h"
#include "testsupport/BackendTest.h"
#include "testsupport/EngineFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

using testing::EngineFixture;
using testing::Rows;
using testing::SiteBuilder;

constexpr Long kEditedGroup = 5;  // the edited master door group
constexpr Long kOther = 6;        // another master door group

// A master access zone in use before the change.
struct ZoneInUse {
  int index;
  std::vector<int> saz;
  std::vector<long> groups;  // linked master door groups
  bool tag = false;
};

// Controller 7 ("North") offers master access zones 1..3 and has standard
// zones 2, 4 and 6; controller 12 ("South") has standard zone 9. Door group
// 10 covers 7:2 and 7:4, door group 11 covers 7:6, door group 12 covers 12:9.
// Credential 100 holds a function at the edited group.
class ZoneSite {
 public:
  explicit ZoneSite(db::Backend backend) : env(backend) {
    Site()
        .Controller(7, {.name = "North", .mazPool = 3})
        .Controller(12, {.name = "South", .mazPool = 3})
        .DoorGroup(10, "A", {{7, 2}, {7, 4}})
        .DoorGroup(11, "B", {{7, 6}})
        .DoorGroup(12, "C", {{12, 9}})
        .MasterDoorGroup(kEditedGroup, "Edited", {})
        .MasterDoorGroup(kOther, "Other", {})
        .Credential(100, {.user = 1})
        .CredentialFunction(100, 1, kEditedGroup);
    env.component.id = kEditedGroup;
    State().NewMDG = false;
  }

  SiteBuilder Site() { return SiteBuilder(env.owner()); }
  void Use(long controller, const ZoneInUse& z) {
    Site().MasterAccessZone(controller, z.index, z.saz, z.groups, z.tag);
  }

  // Builds both snapshots of the edited group as the save does: before from
  // the database, after from the door group list.
  void Snapshots(const std::string& afterList, bool tag = false) {
    ASSERT_TRUE(BuildBeforeMasterAccessZone(kEditedGroup));
    State().AfterDGListEmpty = afterList.empty();
    ASSERT_TRUE(BuildAfterMasterAccessZone(true, afterList, tag, false, kEditedGroup));
  }

  // Zones in use or holding slots: "controller:index:SAZ1..SAZ8:tag:used".
  Rows Zones() {
    return env.RowsOf(
        "SELECT ControllerID || ':' || MasterAccessZoneIndex || ':' || SAZ1 || ',' || SAZ2 || ',' "
        "|| SAZ3 || ',' || SAZ4 || ',' || SAZ5 || ',' || SAZ6 || ',' || SAZ7 || ',' || SAZ8 || "
        "':' || Tag || ':' || bUsedByAnyMDG FROM ControllerMasterAccessZones WHERE bUsedByAnyMDG "
        "<> 0 OR SAZ1 <> 0 ORDER BY ControllerID, MasterAccessZoneIndex");
  }
  // "group:controller:index"
  Rows Links() {
    return env.RowsOf(
        "SELECT l.MasterDoorGroupID || ':' || z.ControllerID || ':' || z.MasterAccessZoneIndex "
        "FROM MasterDoorGroupsToMAZs l JOIN ControllerMasterAccessZones z ON "
        "z.ControllerMasterAccessZoneID = l.ControllerMasterAccessZoneID ORDER BY 1");
  }
  // Zone commands name the zone as "controller:index"; other commands their
  // device: "controller,command,device".
  Rows Commands(const char* table) {
    return env.RowsOf(
        std::string("SELECT t.ControllerID || ',' || t.DeviceType || ',' || CASE "
                    "WHEN t.DeviceType = 'MASTER_ACCESS_ZONE' THEN z.ControllerID "
                    "|| ':' || z.MasterAccessZoneIndex ELSE CAST(t.DeviceID AS TEXT) END "
                    "FROM ") +
        table +
        " t LEFT JOIN ControllerMasterAccessZones z ON "
        "z.ControllerMasterAccessZoneID = t.DeviceID ORDER BY 1");
  }
  // The zone decisions and zone downloads logged, with each zone's ID shown
  // as "{controller:index}".
  Rows ZoneLog() {
    Rows lines;
    for (const std::string& line : env.LogLines()) {
      if (line.rfind("in SetMasterAccessZoneData: ", 0) != 0 &&
          line.rfind("Added command: MASTER_ACCESS_ZONE", 0) != 0) {
        continue;
      }
      const std::size_t dash = line.rfind(' ');
      const std::string id = line.substr(dash + 1);
      const Rows zone = env.RowsOf(
          "SELECT ControllerID || ':' || MasterAccessZoneIndex FROM ControllerMasterAccessZones "
          "WHERE ControllerMasterAccessZoneID = ?",
          {std::stol(id)});
      lines.push_back(line.substr(0, dash + 1) + "{" + (zone.empty() ? id : zone[0]) + "}");
    }
    return lines;
  }
  // Every transaction that holds a queued row was handed to the caller to
  // close, and no other.
  void ExpectTransactionsRecorded() {
    Rows recorded;
    const auto& ids = State().TransactionIDs;
    for (std::size_t i = 1; i < ids.size(); ++i) recorded.push_back(std::to_string(ids.items()[i]));
    EXPECT_EQ(recorded, env.RowsOf("SELECT DISTINCT TranID FROM TransactionSets ORDER BY TranID"));
    if (ids.IsDimensioned()) {
      EXPECT_EQ(ids[0], -1);
    }
  }

  EngineFixture env;
};

class ReconciliationTest : public testing::OnBothBackends {};

// What one change leaves behind on a fresh site.
struct Case {
  const char* name;
  std::vector<ZoneInUse> before;  // zones of controller 7
  const char* afterList;
  bool tag;
  Rows zones, links, commands, staged;
  const char* error;  // location of the one reported error, if any
  Rows log;           // ZoneLog()
};

// The log lines of each zone decision, naming the zone as ZoneLog() does.
std::string Kept(const std::string& zone) {
  return "in SetMasterAccessZoneData: no need to change MasterAccessZoneID - {" + zone + "}";
}
std::string Rewritten(const std::string& zone) {
  return "in SetMasterAccessZoneData: modify existing Master Access Zone - {" + zone + "}";
}
std::string Claimed(const std::string& zone) {
  return "in SetMasterAccessZoneData: created new Master Access Zone - {" + zone + "}";
}
std::string Queued(long controller, const std::string& zone) {
  return "Added command: MASTER_ACCESS_ZONE, ControllerID = " + std::to_string(controller) +
         ", MasterAccessZoneID = {" + zone + "}";
}

void RunCase(const Case& c, db::Backend backend) {
  SCOPED_TRACE(c.name);
  ZoneSite site(backend);
  for (const ZoneInUse& z : c.before) site.Use(7, z);
  site.Snapshots(c.afterList, c.tag);

  EXPECT_TRUE(SetMasterAccessZoneData(kEditedGroup, false));
  EXPECT_EQ(site.Zones(), c.zones);
  EXPECT_EQ(site.Links(), c.links);
  EXPECT_EQ(site.Commands("TransactionSets"), c.commands);
  EXPECT_EQ(site.Commands("MDGTempTransactionSets"), c.staged);
  EXPECT_EQ(site.env.host->ErrorLocations(), c.error ? Rows{c.error} : Rows{});
  site.ExpectTransactionsRecorded();
  EXPECT_EQ(site.ZoneLog(), c.log);
}

// The first pass settles controller 7's zone; the second lets the old zone
// go when nothing uses it any more.
TEST_P(ReconciliationTest, SettlesEachControllersZone) {
  const Case cases[] = {
      {"keep: the old zone holds the same zones and flags",
       {{1, {4, 2}, {kEditedGroup}}},
       "10",
       false,
       {"7:1:4,2,0,0,0,0,0,0:0:1"},
       {"5:7:1"},
       {},
       {},
       nullptr,
       {Kept("7:1")}},
      {"share: another group's zone holds the same zones and flags",
       {{1, {2, 4}, {kEditedGroup}}, {2, {6, 2, 4}, {kOther}}},
       "10,11",
       false,
       {"7:2:6,2,4,0,0,0,0,0:0:1"},
       {"5:7:2", "6:7:2"},
       {"7,MASTER_ACCESS_ZONE,7:1"},  // the old zone, freed
       {"7,REZONE_CREDENTIAL,100"},
       nullptr,
       {Queued(7, "7:1")}},
      {"share needs the same Tag: the old zone is rewritten instead",
       {{1, {2, 4}, {kEditedGroup}}, {2, {2, 4, 6}, {kOther}, 1}},
       "10,11",
       false,
       {"7:1:2,4,6,0,0,0,0,0:0:1", "7:2:2,4,6,0,0,0,0,0:1:1"},
       {"5:7:1", "6:7:2"},
       {"7,MASTER_ACCESS_ZONE,7:1"},
       {},
       nullptr,
       {Rewritten("7:1"), Queued(7, "7:1")}},
      {"rewrite: no other group uses the old zone",
       {{1, {2, 4}, {kEditedGroup}}},
       "10,11",
       false,
       {"7:1:2,4,6,0,0,0,0,0:0:1"},
       {"5:7:1"},
       {"7,MASTER_ACCESS_ZONE,7:1"},
       {},
       nullptr,
       {Rewritten("7:1"), Queued(7, "7:1")}},
      {"rewrite: only the Tag changes",
       {{1, {2, 4}, {kEditedGroup}}},
       "10",
       true,
       {"7:1:2,4,0,0,0,0,0,0:1:1"},
       {"5:7:1"},
       {"7,MASTER_ACCESS_ZONE,7:1"},
       {},
       nullptr,
       {Rewritten("7:1"), Queued(7, "7:1")}},
      {"claim: the old zone is shared, so a free one is taken",
       {{1, {2, 4}, {kEditedGroup, kOther}}},
       "10,11",
       false,
       {"7:1:2,4,0,0,0,0,0,0:0:1", "7:2:2,4,6,0,0,0,0,0:0:1"},
       {"5:7:2", "6:7:1"},
       {"7,MASTER_ACCESS_ZONE,7:2"},
       {"7,REZONE_CREDENTIAL,100"},
       nullptr,
       {Queued(7, "7:2"), Claimed("7:2")}},
      {"claim: the controller is new to the group",
       {},
       "10",
       false,
       {"7:1:2,4,0,0,0,0,0,0:0:1"},
       {"5:7:1"},
       {"7,MASTER_ACCESS_ZONE,7:1"},
       {"7,ADD_CREDENTIAL,100"},
       nullptr,
       {Queued(7, "7:1"), Claimed("7:1")}},
  };
  for (const Case& c : cases) RunCase(c, GetParam());
}

// The group leaves controller 7 for controller 12: its credentials leave 7,
// and the old zone is freed only when no other group is linked to it.
TEST_P(ReconciliationTest, SecondPassFreesOnlyZonesNoOtherGroupUses) {
  const Case cases[] = {
      {"the old zone is the group's alone",
       {{1, {2, 4}, {kEditedGroup}}},
       "12",
       false,
       {"12:1:9,0,0,0,0,0,0,0:0:1"},
       {"5:12:1"},
       {"12,MASTER_ACCESS_ZONE,12:1", "7,MASTER_ACCESS_ZONE,7:1"},
       {"12,ADD_CREDENTIAL,100", "7,DELETE_CREDENTIAL,100"},
       nullptr,
       {Queued(12, "12:1"), Claimed("12:1"), Queued(7, "7:1")}},
      {"another group shares the old zone",
       {{1, {2, 4}, {kEditedGroup, kOther}}},
       "12",
       false,
       {"7:1:2,4,0,0,0,0,0,0:0:1", "12:1:9,0,0,0,0,0,0,0:0:1"},
       {"5:12:1", "6:7:1"},
       {"12,MASTER_ACCESS_ZONE,12:1"},
       {"12,ADD_CREDENTIAL,100", "7,DELETE_CREDENTIAL,100"},
       nullptr,
       {Queued(12, "12:1"), Claimed("12:1")}},
  };
  for (const Case& c : cases) RunCase(c, GetParam());
}

// A group that is being added has no credentials or function groups on any
// controller yet: its zones are claimed, written, downloaded and linked, and
// nothing else is done.
TEST_P(ReconciliationTest, NewGroupGetsItsZonesButNoCredentialWork) {
  ZoneSite site(GetParam());
  State().NewMDG = true;
  site.Snapshots("10,12");

  EXPECT_TRUE(SetMasterAccessZoneData(kEditedGroup, false));
  EXPECT_EQ(site.Zones(), (Rows{"7:1:2,4,0,0,0,0,0,0:0:1", "12:1:9,0,0,0,0,0,0,0:0:1"}));
  EXPECT_EQ(site.Links(), (Rows{"5:12:1", "5:7:1"}));
  EXPECT_EQ(site.Commands("TransactionSets"),
            (Rows{"12,MASTER_ACCESS_ZONE,12:1", "7,MASTER_ACCESS_ZONE,7:1"}));
  EXPECT_EQ(site.Commands("MDGTempTransactionSets"), Rows{});
  EXPECT_THAT(
      site.env.LogLines(),
      ::testing::Not(::testing::Contains(::testing::HasSubstr("users and function groups"))));
  site.ExpectTransactionsRecorded();
}

// A controller with no free zone left stops the change as a whole: the
// group's doors there would not open. What the first controllers wrote is
// the caller's to roll back; nothing goes to the controller.
TEST_P(ReconciliationTest, AnExhaustedControllerStopsTheChange) {
  ZoneSite site(GetParam());
  site.Use(7, {1, {2, 4}, {kEditedGroup, kOther}});
  site.Use(7, {2, {9}, {kOther}});
  site.Use(7, {3, {4}, {kOther}});
  site.Snapshots("10,11");

  EXPECT_FALSE(SetMasterAccessZoneData(kEditedGroup, false));
  ASSERT_EQ(site.env.host->errors.size(), 2u);
  const ErrorInfo& e = site.env.host->errors[0];
  EXPECT_EQ(e.number, -2147220204);
  EXPECT_EQ(e.description, "Cannot create anymore AccessZones");
  EXPECT_EQ(e.source, "Master Door Group");
  EXPECT_EQ(site.env.host->ErrorLocations(), (Rows{"MMasterDoorGroup:CreateMasterAccessZone",
                                                   "MMasterDoorGroup:SetMasterAccessZoneData"}));
  EXPECT_EQ(site.env.host->errors[1].description,
            "No master access zone is available on controller 7");
  // The group's old zone was not let go, and no zone 0 goes to the
  // controller: no transaction is even begun for it.
  EXPECT_EQ(site.Links(), (Rows{"5:7:1", "6:7:1", "6:7:2", "6:7:3"}));
  EXPECT_TRUE(site.env.host->CallsTo("BeginTran").empty());
  EXPECT_THAT(site.env.LogLines(), ::testing::Not(::testing::Contains(
                                       ::testing::HasSubstr("Added command: MASTER_ACCESS_ZONE"))));
}

// Each settled after-entry moves the bar by half of its range shared out,
// each examined before-entry by three tenths; texts name the controller.
TEST_P(ReconciliationTest, ReportsProgressPerControllerAndLetsEventsRun) {
  ZoneSite site(GetParam());
  site.Use(7, {1, {2, 4}, {kEditedGroup}});
  site.Use(12, {1, {9}, {kEditedGroup}});
  site.Snapshots("10,11");  // stays on 7 (rewritten), leaves 12

  EXPECT_TRUE(SetMasterAccessZoneData(kEditedGroup, true));
  EXPECT_EQ(site.env.progress.texts, (Rows{"GRS(2820,North)", "GRS(2821,South)"}));
  EXPECT_EQ(site.env.progress.increments, (std::vector<Long>{500000, 150000, 150000}));
  EXPECT_EQ(site.env.EventsLetRun(), 5);
}

TEST_P(ReconciliationTest, ProgressIncrementsRoundHalfToEven) {
  // 64 controllers: 1/64 of 500,000 is 7812.5 and of 300,000 is 4687.5.
  ZoneSite site(GetParam());
  std::vector<testing::ZoneRef> everywhere;
  for (long c = 101; c <= 164; ++c) {
    site.Site().Controller(c, {.mazPool = 1});
    site.Use(c, {1, {2}, {kEditedGroup}});
    everywhere.push_back({c, 1});
  }
  site.Site().DoorGroup(20, "Everywhere", everywhere);
  site.Snapshots("20");

  EXPECT_TRUE(SetMasterAccessZoneData(kEditedGroup, true));
  std::vector<Long> expected(64, 7812);
  expected.insert(expected.end(), 64, 4688);
  EXPECT_EQ(site.env.progress.increments, expected);
}

TEST_P(ReconciliationTest, WithoutProgressNothingIsShown) {
  ZoneSite site(GetParam());
  site.Use(7, {1, {2, 4}, {kEditedGroup}});
  site.Snapshots("12");
  EXPECT_TRUE(SetMasterAccessZoneData(kEditedGroup, false));
  EXPECT_TRUE(site.env.progress.texts.empty());
  EXPECT_TRUE(site.env.progress.increments.empty());
  EXPECT_EQ(site.env.EventsLetRun(), 0);
}

MDG_ON_BOTH_BACKENDS(ReconciliationTest);

}  // namespace
}  // namespace mdg
