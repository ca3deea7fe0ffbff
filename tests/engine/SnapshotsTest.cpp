/*
 * Checks the zone comparison, the builders that fill the before and after snapshots in the
 * component state, and the search for a stored zone that an entry can share. The fixture seeds one
 * site; a test then sets the flags in State() that a builder reads, calls the builder and reads
 * the result from that same state. State lasts from one call to the next within a test, so the
 * order of calls matters and the flags are set before a call. Entries are compared as text, which
 * shows controller, slots, IDs and flags together.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/MMasterDoorGroup.h"
#include "testsupport/BackendTest.h"
#include "testsupport/EngineFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

using ::testing::ElementsAre;
using testing::EngineFixture;
using testing::Rows;
using testing::SiteBuilder;

using Saz = Byte[8];

// "7:2,4,0,0,0,0,0,0 id=0 idx=0 tag=1 alert=0"
std::string Describe(const MasterAccessZoneEntry& e) {
  std::string s = std::to_string(e.ControllerID) + ":";
  // std::to_string promotes the Byte to int, so slot 2 prints as the digit 2 and not as a control
  // character.
  for (int i = 0; i < 8; ++i) s += (i ? "," : "") + std::to_string(e.SAZ[i]);
  return s + " id=" + std::to_string(e.MasterAccessZoneID) +
         " idx=" + std::to_string(e.MasterAccessZoneIndex) + " tag=" + (e.Tag ? "1" : "0") +
         " alert=" + (e.Alert ? "1" : "0");
}

// Keeps the order of the list, so a comparison with the result also checks the order of the
// entries.
Rows Describe(const DynArray<MasterAccessZoneEntry>& list) {
  Rows out;
  for (const auto& e : list) out.push_back(Describe(e));
  return out;
}

// Position is ignored but counts matter: {3, 3} and {3} hold the same distinct values once padded
// with zeros, yet differ in how many threes they have.
TEST(CompareSAZsTest, ComparesSlotsAsMultisets) {
  struct Case {
    Saz first;
    Saz second;
    bool same;
  } cases[] = {
      {{1, 2, 3, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 3, 2, 1}, true},
      {{3, 5, 0, 0, 0, 0, 0, 0}, {5, 3, 0, 0, 0, 0, 0, 0}, true},
      {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, true},
      {{1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}, true},
      {{1, 1, 0, 0, 0, 0, 0, 0}, {1, 2, 0, 0, 0, 0, 0, 0}, false},
      {{3, 3, 0, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0, 0, 0}, false},
      {{3, 0, 0, 0, 0, 0, 0, 0}, {3, 3, 0, 0, 0, 0, 0, 0}, false},
      // Same distinct values, different counts.
      {{1, 1, 2, 0, 0, 0, 0, 0}, {1, 2, 2, 0, 0, 0, 0, 0}, false},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(CompareSAZs(cases[i].first, cases[i].second), cases[i].same) << "case " << i;
    // A one-way lookup would accept {1, 1} against {1, 2} in one direction and refuse it in the
    // other, where 2 has no partner. Calling both ways catches that whichever side is walked.
    EXPECT_EQ(CompareSAZs(cases[i].second, cases[i].first), cases[i].same) << "case " << i;
  }
}

// Controller 7 with standard zones 1..9 and controller 12 with zone 9.
// Door groups: 10 on 7:2 and 7:4; 11 on 12:9; 12 on 7:2 again; 13 on the
// other six zones 7:1,3,5,6,7,8; 14 on 7:9; 15 on nothing.
class SnapshotsTest : public testing::OnBothBackends {
 protected:
  void SetUp() override {
    testing::OnBothBackends::SetUp();
    // A skip raised in the base SetUp returns from that function alone, so this one has to stop by
    // itself before it touches the site.
    if (IsSkipped()) return;
    Site()
        .Controller(7, {.name = "North", .zones = {1, 2, 3, 4, 5, 6, 7, 8, 9}})
        .Controller(12, {.name = "South", .zones = {9}})
        .DoorGroup(10, "Door group 10", {{7, 2}, {7, 4}})
        .DoorGroup(11, "Door group 11", {{12, 9}})
        .DoorGroup(12, "Door group 12", {{7, 2}})
        .DoorGroup(13, "Door group 13", {{7, 1}, {7, 3}, {7, 5}, {7, 6}, {7, 7}, {7, 8}})
        .DoorGroup(14, "Door group 14", {{7, 9}})
        .DoorGroup(15, "Door group 15", {});
  }
  // Gives a new builder on the owner's connection, so a test can add to the site after SetUp.
  SiteBuilder Site() { return SiteBuilder(env.owner()); }

  // Built together with the fixture object, before SetUp runs, which is why SetUp can already use
  // its connection.
  EngineFixture env{SiteBackend()};
};

// The list's Empty flag decides how "" is taken: with the flag set the call succeeds and finds
// nothing, with it clear the same text is refused and an error is reported.
TEST_P(SnapshotsTest, AfterZonesFromADoorGroupList) {
  // The text of the entry planted before each case. Controller 99 is not on the site, so finding
  // it afterwards proves that the list was not rebuilt.
  const std::string kOld = "99:1,0,0,0,0,0,0,0 id=5 idx=3 tag=0 alert=0";
  struct Case {
    const char* list;
    bool listEmpty;  // the after door group list's Empty flag
    bool result;
    Rows entries;
    bool mazEmpty;
    const char* error;  // location of the reported error, if any
  } cases[] = {
      // One entry per controller, slots filled in zone index order.
      {"11,10",
       false,
       true,
       {"7:2,4,0,0,0,0,0,0 id=0 idx=0 tag=1 alert=0",
        "12:9,0,0,0,0,0,0,0 id=0 idx=0 tag=1 alert=0"},
       false,
       nullptr},
      // A standard zone reached through two door groups takes two slots.
      {"10,12", false, true, {"7:2,2,4,0,0,0,0,0 id=0 idx=0 tag=1 alert=0"}, false, nullptr},
      {"10, 13", false, true, {"7:1,2,3,4,5,6,7,8 id=0 idx=0 tag=1 alert=0"}, false, nullptr},
      // A ninth zone on one controller fails; the eight before it stay.
      {"10,13,14",
       false,
       false,
       {"7:1,2,3,4,5,6,7,8 id=0 idx=0 tag=1 alert=0"},
       false,
       "MMasterDoorGroup:BuildAfterMasterAccessZone"},
      // Finding nothing sets the flag and keeps the old contents.
      {"", true, true, {kOld}, true, nullptr},
      {"15", false, true, {kOld}, true, nullptr},
      // Only decimal IDs reach the database.
      {"10) OR (1=1", false, false, {kOld}, false, "MMasterDoorGroup:BuildAfterMasterAccessZone"},
      {"10,,11", false, false, {kOld}, false, "MMasterDoorGroup:BuildAfterMasterAccessZone"},
      {"", false, false, {kOld}, false, "MMasterDoorGroup:BuildAfterMasterAccessZone"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    ComponentState& s = State();
    s.AfterMasterAccessZone.Erase();
    s.AfterMasterAccessZone.Append({99, 5, 3, {1}, false, false});
    // Starts as false, so a true value afterwards must come from the build.
    s.AfterMAZEmpty = false;
    s.AfterDGListEmpty = c.listEmpty;
    // Without this the error of one case would still be listed in the next.
    env.host->Clear();

    // With the first argument true the call works from the list passed in, and the two flags after
    // it become Tag and Alert: true, false gives tag=1 alert=0.
    EXPECT_EQ(BuildAfterMasterAccessZone(true, c.list, true, false, 0), c.result);
    EXPECT_EQ(Describe(s.AfterMasterAccessZone), c.entries);
    EXPECT_EQ(s.AfterMAZEmpty, c.mazEmpty);
    // Null means that no error may be reported. It is tested first because a string cannot be
    // built from a null pointer.
    EXPECT_EQ(env.host->ErrorLocations(), c.error ? Rows{c.error} : Rows{});
  }
}

// The two ways of finding nothing have different log lines: one for a list flagged empty, one for
// door group 15, which exists but has no zones.
TEST_P(SnapshotsTest, AfterZonesAreLogged) {
  State().AfterDGListEmpty = false;
  ASSERT_TRUE(BuildAfterMasterAccessZone(true, "10,11", false, false, 0));
  State().AfterDGListEmpty = true;
  ASSERT_TRUE(BuildAfterMasterAccessZone(true, "", false, false, 0));
  State().AfterDGListEmpty = false;
  ASSERT_TRUE(BuildAfterMasterAccessZone(true, "15", false, false, 0));
  // ElementsAre wants the whole log in this order, so an extra line fails the test as well.
  EXPECT_THAT(
      env.LogLines(),
      ElementsAre("BuildAfterMasterAccessZone: g_AfterMasterAccessZone(0).ControllerID = 7",
                  "SAZ1=2, SAZ2=4, SAZ3=0, SAZ4=0, SAZ5=0, SAZ6=0, SAZ7=0, SAZ8=0",
                  "BuildAfterMasterAccessZone: g_AfterMasterAccessZone(1).ControllerID = 12",
                  "SAZ1=9, SAZ2=0, SAZ3=0, SAZ4=0, SAZ5=0, SAZ6=0, SAZ7=0, SAZ8=0",
                  "BuildAfterMasterAccessZone: No doors groups contained",
                  "BuildAfterMasterAccessZone: No Accesszone contained"));
}

TEST_P(SnapshotsTest, NinthZoneIsReportedAsSubscriptOutOfRange) {
  // An entry has eight slots. Door group 10 fills two for controller 7 and door group 13 the other
  // six, so 7:9 from door group 14 has nowhere to go.
  State().AfterDGListEmpty = false;
  EXPECT_FALSE(BuildAfterMasterAccessZone(true, "10,13,14", false, false, 3));
  // An ASSERT, because the next lines read element 0 and need it to exist.
  ASSERT_EQ(env.host->CallsTo("LogError").size(), 1u);
  EXPECT_EQ(env.host->CallsTo("LogError")[0].args[0], "3");  // the group's ID
  EXPECT_EQ(env.host->errors[0].number, err::kSubscriptOutOfRange);
}

TEST_P(SnapshotsTest, BeforeZonesAreTheGroupsLinkedZones) {
  Site()
      .MasterDoorGroup(5, "Five", {}, true)
      .MasterDoorGroup(6, "Six", {})
      .MasterAccessZone(7, 2, {4, 2}, {5}, true);
  const std::string id = env.RowsOf(
      "SELECT ControllerMasterAccessZoneID FROM ControllerMasterAccessZones WHERE ControllerID "
      "= 7 AND MasterAccessZoneIndex = 2")[0];
  // The row's ID is looked up, not written out. Slots are expected as stored, 4 ahead of 2, unlike
  // the after snapshot, which is filled in zone index order.
  const Rows kZones{"7:4,2,0,0,0,0,0,0 id=" + id + " idx=2 tag=1 alert=0"};

  // Group 5 has to come first: that group 6 keeps the old entries can be seen only when there are
  // some.
  ASSERT_TRUE(BuildBeforeMasterAccessZone(5));
  EXPECT_EQ(Describe(State().BeforeMasterAccessZone), kZones);
  EXPECT_FALSE(State().BeforeMAZEmpty);
  // A group without zones marks the snapshot empty and keeps the old entries.
  ASSERT_TRUE(BuildBeforeMasterAccessZone(6));
  EXPECT_TRUE(State().BeforeMAZEmpty);
  EXPECT_EQ(Describe(State().BeforeMasterAccessZone), kZones);
  EXPECT_THAT(
      env.LogLines(),
      ElementsAre("BuildBeforeMasterAccessZone: g_BeforeMasterAccessZone(0).ControllerID = 7",
                  "BuildBeforeMasterAccessZone: g_BeforeMasterAccessZone(0)."
                  "MasterAccessZoneIndex = 2",
                  "SAZ1=4, SAZ2=2, SAZ3=0, SAZ4=0, SAZ5=0, SAZ6=0, SAZ7=0, SAZ8=0",
                  "BuildBeforeMasterAccessZone: No doors groups contained"));
}

// With the first argument false the door groups, Tag and Alert come from stored group 5, so both
// flags come out as 1 although false is passed for each. Zone 7:2 is reached through door groups
// 10 and 12 and takes two slots.
TEST_P(SnapshotsTest, AfterZonesOfAStoredGroupTakeItsOwnFlags) {
  Site().MasterDoorGroup(5, "Five", {10, 11, 12}, true, true);
  State().AfterDGListEmpty = false;
  ASSERT_TRUE(BuildAfterMasterAccessZone(false, "", false, false, 5));
  EXPECT_EQ(Describe(State().AfterMasterAccessZone),
            (Rows{"7:2,2,4,0,0,0,0,0 id=0 idx=0 tag=1 alert=1",
                  "12:9,0,0,0,0,0,0,0 id=0 idx=0 tag=1 alert=1"}));
  EXPECT_FALSE(State().AfterMAZEmpty);
}

// The group is stored with two members, so an empty result in the first half can come only from
// the NewMDG flag.
TEST_P(SnapshotsTest, BeforeDoorGroupListOfANewGroupRunsNoQuery) {
  Site().MasterDoorGroup(5, "Five", {11, 10});
  env.component.id = 5;
  ComponentState& s = State();

  s.NewMDG = true;
  // Read just before the call, so a single statement sent by the builder makes the two counts
  // differ.
  const auto statements = env.connection->stats().statements;
  BuildBeforeMDGDoorGroupList();
  EXPECT_TRUE(s.BeforeDGListEmpty);
  EXPECT_EQ(env.connection->stats().statements, statements);

  // Nothing but the flag changes here, and the same ID now yields the stored members.
  s.NewMDG = false;
  BuildBeforeMDGDoorGroupList();
  EXPECT_FALSE(s.BeforeDGListEmpty);
  Rows members;
  for (const auto& e : s.BeforeMDGDoorGroups) {
    members.push_back(std::to_string(e.DoorGroupID) + " " + e.DoorGroupName);
  }
  EXPECT_THAT(members, ::testing::UnorderedElementsAre("10 Door group 10", "11 Door group 11"));
}

// Zones of controller 7 as (index, slots, tag, alert, in use).
TEST_P(SnapshotsTest, FindMatchSharesOnlyZonesInUseWithTheSameFlags) {
  // Zones 1 to 4 each differ from the entry in one respect, so a search that left out one
  // condition would have a second candidate.
  struct Zone {
    int index;
    Saz saz;
    int tag, alert, used;
  } zones[] = {
      {1, {2, 4}, 1, 0, 0},  // free
      {2, {2, 4}, 0, 0, 1},  // Tag differs
      {3, {2, 4}, 1, 1, 1},  // Alert differs
      {4, {2, 6}, 1, 0, 1},  // other zones
      {5, {4, 2}, 1, 0, 1},  // the match, slots in another order
  };
  for (const Zone& z : zones) {
    // The values follow the question marks, so the index comes last, for the WHERE clause. An
    // UPDATE adds no rows: zones 1 to 5 must already exist from the seeding of controller 7.
    db::Args args{z.saz[0], z.saz[1], z.tag, z.alert, z.used, z.index};
    env.owner().Execute(
        "UPDATE ControllerMasterAccessZones SET SAZ1 = ?, SAZ2 = ?, Tag = ?, Alert = ?, "
        "bUsedByAnyMDG = ? WHERE ControllerID = 7 AND MasterAccessZoneIndex = ?",
        args);
  }
  const Long zone5 = env.owner()
                         .Query(
                             "SELECT ControllerMasterAccessZoneID FROM "
                             "ControllerMasterAccessZones WHERE ControllerID = 7 AND "
                             "MasterAccessZoneIndex = 5")
                         .Field("ControllerMasterAccessZoneID")
                         .AsLong();

  MasterAccessZoneEntry entry{7, 0, 0, {2, 4}, true, false};
  Long id = -1, index = -1;
  ASSERT_TRUE(FindMatchMasterAccessZone(entry, id, index));
  EXPECT_EQ(id, zone5);
  EXPECT_EQ(index, 5);

  // Holds all the slots of zone 5 and of zone 4 but equals neither, so a subset is not enough for
  // a match.
  MasterAccessZoneEntry unknown{7, 0, 0, {2, 4, 6}, true, false};
  // The first search wrote to both variables; they go back to -1 so that a write without a match
  // would show.
  id = index = -1;
  EXPECT_FALSE(FindMatchMasterAccessZone(unknown, id, index));
  EXPECT_EQ(id, -1);  // untouched without a match
  EXPECT_EQ(index, -1);
}

MDG_ON_BOTH_BACKENDS(SnapshotsTest);

}  // namespace
}  // namespace mdg
