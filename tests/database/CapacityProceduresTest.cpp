// Capacity: free master access zones, and the limit of eight standard access
// zones in one master access zone, counted the way the zones are built (a
// zone that two door groups share takes two slots).
#include <gtest/gtest.h>

#include "testsupport/BackendTest.h"
#include "testsupport/SiteBuilder.h"

namespace mdg::database {
namespace {

using testing::CountRows;
using testing::LongColumn;
using testing::SiteBuilder;

std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int i = first; i <= last; ++i) v.push_back(i);
  return v;
}

std::vector<testing::ZoneRef> ZonesOf(long controller, const std::vector<int>& indexes) {
  std::vector<testing::ZoneRef> refs;
  for (int i : indexes) refs.emplace_back(controller, i);
  return refs;
}

// Pools: Alpha (1) has one zone of two free; Bravo (2) has one zone, linked
// to a group although not flagged in use; Charlie (3) has none; Delta (4)
// has both of its zones in use.
// Standard access zones on Echo (7): Hall 1-5, Annex 4-6, Roof 9, Wing 1-4.
// Yard is on Foxtrot (8), Gate on Alpha. Main holds Hall, Yard and Gate.
class CapacityProcedures : public testing::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    SiteBuilder(site().owner())
        .Controller(1, {.name = "Alpha", .zones = {1}, .mazPool = 2})
        .Controller(2, {.name = "Bravo", .mazPool = 1})
        .Controller(3, {.name = "Charlie", .mazPool = 0})
        .Controller(4, {.name = "Delta", .mazPool = 2})
        .Controller(7, {.name = "Echo", .zones = Range(1, 9)})
        .Controller(8, {.name = "Foxtrot", .zones = {1}})
        .DoorGroup(20, "Hall", ZonesOf(7, Range(1, 5)))
        .DoorGroup(21, "Annex", ZonesOf(7, {4, 5, 6}))
        .DoorGroup(22, "Roof", ZonesOf(7, {9}))
        .DoorGroup(24, "Wing", ZonesOf(7, Range(1, 4)))
        .DoorGroup(25, "Yard", ZonesOf(8, {1}))
        .DoorGroup(26, "Gate", ZonesOf(1, {1}))
        .MasterDoorGroup(5, "Main", {20, 25, 26})
        .MasterDoorGroup(6, "Side", {21})
        .MasterAccessZone(1, 1, {1}, {5})
        .MasterAccessZone(4, 1, {1}, {5})
        .MasterAccessZone(4, 2, {2}, {6});
    site().owner().Execute(
        "INSERT INTO MasterDoorGroupsToMAZs (MasterDoorGroupID, ControllerMasterAccessZoneID)"
        " SELECT 6, ControllerMasterAccessZoneID FROM ControllerMasterAccessZones"
        " WHERE ControllerID = 2");
    conn_ = site().OpenInRole();
  }
  std::unique_ptr<db::Connection> conn_;
};

TEST_P(CapacityProcedures, AControllerIsAvailableWhileItHasAFreeZone) {
  const struct {
    long controller;
    long freeZones;  // 0: no row
  } cases[] = {{1, 1}, {2, 0}, {3, 0}, {4, 0}, {99, 0}};
  for (const auto& tc : cases) {
    auto rs = conn_->Call("SL_MDG_ControllersMAZAvailability", {tc.controller});
    if (tc.freeZones == 0) {
      EXPECT_TRUE(rs.IsEOF()) << "controller " << tc.controller;
    } else {
      ASSERT_FALSE(rs.IsEOF()) << "controller " << tc.controller;
      EXPECT_EQ(rs.Field("FreeMasterAccessZones").AsLong(), tc.freeZones);
    }
  }
  // The one free zone taken: Alpha has none left.
  conn_->Call("SL_MDG_CreateMDGToMAZ",
              {6, CountRows(*conn_,
                            "SELECT ControllerMasterAccessZoneID FROM ControllerMasterAccessZones"
                            " WHERE ControllerID = 1 AND MasterAccessZoneIndex = 2")});
  EXPECT_TRUE(conn_->Call("SL_MDG_ControllersMAZAvailability", {1}).IsEOF());
}

TEST_P(CapacityProcedures, ListedControllersWithoutAFreeZone) {
  const struct {
    const char* list;
    std::vector<long> runOut;  // by name
  } cases[] = {
      {"1,2,3,4", {2, 3, 4}},
      {" 4 , 1 ", {4}},
      {"1", {}},
      {"", {}},
  };
  for (const auto& tc : cases) {
    auto rs = conn_->Call("SL_MDG_FetchControllersRunOutOfMAZFromListOfControllers", {tc.list});
    EXPECT_EQ(LongColumn(rs, "Controller_ID"), tc.runOut) << tc.list;
  }
  auto rs = conn_->Call("SL_MDG_FetchControllersRunOutOfMAZFromListOfControllers", {"3"});
  EXPECT_EQ(rs.Field("controller_name").AsString(), "Charlie");
}

TEST_P(CapacityProcedures, DoorGroupsOnTheControllersThatRunOut) {
  auto rs = conn_->Call("SL_MDG_FetchDoorGroupsWhoseControllersRunOutOfMAZ", {"20,25,26", "7,8"});
  EXPECT_EQ(LongColumn(rs, "DoorGroupID"), (std::vector<long>{20, 25}));
  EXPECT_EQ(rs.Field("DoorGroupName").AsString(), "Hall");
  EXPECT_EQ(rs.Field("Controller_name").AsString(), "Echo");
}

TEST_P(CapacityProcedures, DoorGroupsNeedingMoreThanEightSlotsOnAController) {
  const struct {
    const char* what;
    const char* doorGroups;
    std::vector<long> listed;  // door groups on Echo, by name
  } cases[] = {
      {"exactly eight slots (two of them shared zones)", "20,21", {}},
      {"one slot short", "20,21,22", {21, 20, 22}},
      {"five zones, four of them twice", "20,24", {20, 24}},
      {"one door group listed twice", "20,20", {}},
      {"another controller within its limit", "20,21,22,25", {21, 20, 22}},
      {"no door group", "", {}},
  };
  for (const auto& tc : cases) {
    auto rs =
        conn_->Call("SL_MDG_FetchDoorGroupsHavingMoreThan8SAZsInOneController", {tc.doorGroups});
    EXPECT_EQ(LongColumn(rs, "DoorGroupID"), tc.listed) << tc.what;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      EXPECT_EQ(rs.Field("Controller_name").AsString(), "Echo") << tc.what;
    }
  }
}

TEST_P(CapacityProcedures, ControllersNeedingMoreThanEightSlotsAfterADoorGroupChange) {
  // The changed door group is not listed; it brings at least one zone to
  // each listed controller.
  const struct {
    const char* otherDoorGroups;
    const char* controllers;
    std::vector<long> listed;
  } cases[] = {
      {"20,21", "", {}},                                       // eight
      {"20,21", "7", {7}},                                     // eight and the changed door group's
      {"20", "7", {}},     {"", "7", {}}, {"20,24", "", {7}},  // shared zones count twice
      {"20,21", "8", {}},
  };
  for (const auto& tc : cases) {
    auto rs = conn_->Call("SL_MDG_FetchControllersHavingMoreThan8SAZsInOneControllerDueToDGChange",
                          {tc.otherDoorGroups, tc.controllers});
    EXPECT_EQ(LongColumn(rs, "Controller_ID"), tc.listed)
        << tc.otherDoorGroups << " / " << tc.controllers;
    if (!rs.IsEOF()) {
      EXPECT_EQ(rs.Field("Controller_name").AsString(), "Echo");
    }
  }
}

TEST_P(CapacityProcedures, ControllersAGroupKeepsThroughItsOtherDoorGroups) {
  const struct {
    long masterDoorGroup;
    long changedDoorGroup;
    const char* listed;
    std::vector<long> controllers;
  } cases[] = {
      {5, 20, "", {1, 8}}, {5, 20, "8", {1}}, {5, 25, "", {1, 7}},
      {5, 20, "1, 8", {}}, {6, 21, "", {}},  // the changed door group is its only one
  };
  for (const auto& tc : cases) {
    auto rs = conn_->Call("SL_MDG_FetchControllersTobeContainedInAMDGAfterDGChanged",
                          {tc.masterDoorGroup, tc.changedDoorGroup, tc.listed});
    EXPECT_EQ(LongColumn(rs, "ControllerID"), tc.controllers)
        << tc.masterDoorGroup << " without " << tc.changedDoorGroup << ", listed " << tc.listed;
  }
}

MDG_ON_BOTH_BACKENDS(CapacityProcedures);

}  // namespace
}  // namespace mdg::database
