// Master access zone procedures: what the zone engine relies on when it
// claims, shares, rewrites and frees zones.
#include <gtest/gtest.h>

#include "platform/errors/Error.h"
#include "testsupport/BackendTest.h"
#include "testsupport/SiteBuilder.h"

namespace mdg::database {
namespace {

using testing::CountRows;
using testing::LongColumn;
using testing::SiteBuilder;

// Controller 7 offers three zones. Zone 1 holds {2, 4} for groups 5 and 6,
// zone 2 holds {2, 4, 6} for group 5 alone; zone 3 is free.
class ZoneProcedures : public testing::BackendTest {
 protected:
  // A skip in the base class only leaves the base SetUp, so it has to be asked for here before the
  // site is used. The site is filled through the owner's connection, while the tests work through
  // conn_ in the application role.
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    SiteBuilder(site().owner())
        .Controller(7, {.zones = {2, 4, 6}, .mazPool = 3})
        .Controller(9, {.zones = {1}, .mazPool = 2})
        .DoorGroup(10, "Lobby", {{7, 2}, {7, 4}})
        .DoorGroup(11, "Stairs", {{7, 4}, {7, 6}})
        .DoorGroup(12, "Garage", {{9, 1}})
        .MasterDoorGroup(5, "Main", {10, 11, 12})
        .MasterDoorGroup(6, "Side", {10})
        .MasterAccessZone(7, 1, {2, 4}, {5, 6})
        .MasterAccessZone(7, 2, {2, 4, 6}, {5});
    conn_ = site().OpenInRole();
  }
  // CountRows serves here to read one number from the result, not to count: the query selects the
  // zone's key. The procedures take this key, whereas the tests speak of controller and index.
  long ZoneId(long controller, int index) {
    return CountRows(*conn_,
                     "SELECT ControllerMasterAccessZoneID FROM ControllerMasterAccessZones"
                     " WHERE ControllerID = ? AND MasterAccessZoneIndex = ?",
                     {controller, index});
  }
  // The result is at its end when the controller has no free zone left; the tests use that as the
  // sign of an exhausted pool.
  db::Recordset FirstFree(long controller) {
    return conn_->Call("SL_MDG_FetchFirstNotUsedMasterAccessZonebyController", {controller});
  }
  std::unique_ptr<db::Connection> conn_;
};

TEST_P(ZoneProcedures, AnUpdatedZoneIsInUseAndNeverHandedOutAgain) {
  // Claim zones the way the engine does until the controller has none left.
  std::vector<long> claimed;
  // Asks anew after every claim, since each answer depends on the update before it. Controller 9
  // starts with two free zones and no links, so the loop should run twice.
  for (auto rs = FirstFree(9); !rs.IsEOF(); rs = FirstFree(9)) {
    const long id = rs.Field("ControllerMasterAccessZoneID").AsLong();
    claimed.push_back(rs.Field("MasterAccessZoneIndex").AsLong());
    // After the key come the eight slots, then Tag, Alert and the in-use flag: here slot 1 holds
    // 1, Tag is 0, and Alert and in-use are 1. No group is linked, so the flag alone must keep the
    // zone from being offered again.
    conn_->Call("SL_MDG_UpdateMasterAccessZone", {id, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1});
    // Also ends the loop, which would otherwise run forever if the update did not take the zone
    // out of the free ones.
    ASSERT_LE(claimed.size(), 2u) << "a claimed zone was handed out again";
  }
  EXPECT_EQ(claimed, (std::vector<long>{1, 2}));
  EXPECT_EQ(CountRows(*conn_,
                      "SELECT COUNT(*) FROM ControllerMasterAccessZones"
                      " WHERE ControllerID = 9 AND bUsedByAnyMDG = 1 AND SAZ1 = 1 AND Alert = 1"),
            2);
}

TEST_P(ZoneProcedures, AZoneLinkedToAGroupIsNotFreeEvenWithoutTheFlag) {
  // Zone 3 is the only free one on controller 7. The test links it without the update that sets
  // the in-use flag, as an interrupted claim might, and the search must still pass over it.
  conn_->Call("SL_MDG_CreateMDGToMAZ", {6, ZoneId(7, 3)});
  EXPECT_TRUE(FirstFree(7).IsEOF());
}

TEST_P(ZoneProcedures, FreeingAZoneClearsItAndDropsTheLastLink) {
  // Zone 2 belongs to group 5 alone, so its one link does not stand in the way of freeing it.
  const long zone = ZoneId(7, 2);
  conn_->Call("SL_MDG_DeleteMasterAccessZone", {zone});
  auto rs = conn_->Query(
      "SELECT * FROM ControllerMasterAccessZones WHERE ControllerMasterAccessZoneID = ?", {zone});
  for (const char* column : {"SAZ1", "SAZ2", "SAZ3", "SAZ4", "SAZ5", "SAZ6", "SAZ7", "SAZ8", "Tag",
                             "Alert", "bUsedByAnyMDG"}) {
    EXPECT_EQ(rs.Field(column).AsLong(), 0) << column;
  }
  EXPECT_EQ(
      CountRows(
          *conn_,
          "SELECT COUNT(*) FROM MasterDoorGroupsToMAZs WHERE ControllerMasterAccessZoneID = ?",
          {zone}),
      0);
  // The lowest free index comes first again.
  EXPECT_EQ(FirstFree(7).Field("MasterAccessZoneIndex").AsLong(), 2);
}

TEST_P(ZoneProcedures, ASharedZoneIsNotFreed) {
  const long zone = ZoneId(7, 1);
  // Groups 5 and 6 both use zone 1. The refusal must leave nothing half done, so both links and
  // the in-use flag are checked afterwards.
  EXPECT_THROW(conn_->Call("SL_MDG_DeleteMasterAccessZone", {zone}), VbError);
  EXPECT_EQ(
      CountRows(
          *conn_,
          "SELECT COUNT(*) FROM MasterDoorGroupsToMAZs WHERE ControllerMasterAccessZoneID = ?",
          {zone}),
      2);
  EXPECT_EQ(CountRows(*conn_,
                      "SELECT bUsedByAnyMDG FROM ControllerMasterAccessZones"
                      " WHERE ControllerMasterAccessZoneID = ?",
                      {zone}),
            1);
}

// The engine can rewrite or free a zone in place only if no other group depends on it, so the
// answer must leave out the asking group's own link.
TEST_P(ZoneProcedures, UsedByOtherGroupAnswersExactlyWhenAnotherGroupIsLinked) {
  const struct {
    int zoneIndex;
    // The group whose own link is left out. Group 0 has no link here, so asking as 0 leaves out
    // none; zone 3 gives no row even then, because it has no links at all.
    long asGroup;
    bool expectRow;
  } cases[] = {
      {1, 5, true},   // shared with 6
      {1, 6, true},   // shared with 5
      {2, 5, false},  // 5's own
      {2, 6, true},   // 5's, asked by 6
      {3, 5, false},  // free
      {3, 0, false},
  };
  for (const auto& tc : cases) {
    auto rs = conn_->Call("SL_MDG_FetchMAZusedbyOtherMDG", {ZoneId(7, tc.zoneIndex), tc.asGroup});
    EXPECT_EQ(!rs.IsEOF(), tc.expectRow) << "zone " << tc.zoneIndex << " asked by " << tc.asGroup;
  }
}

TEST_P(ZoneProcedures, StandardZonesOfAGroupComeByControllerAndIndexWithDuplicates) {
  // Group 5 has door groups 10 (zones 2 and 4), 11 (zones 4 and 6) and 12 (zone 1 of controller
  // 9). Read together, the two columns give 7/2, 7/4, 7/4, 7/6 and 9/1.
  auto rs = conn_->Call("SL_MDG_FetchSAZusedbyMDG", {5});
  // Zone 4 of controller 7 is in two member door groups: it fills two slots.
  EXPECT_EQ(LongColumn(rs, "ControllerID"), (std::vector<long>{7, 7, 7, 7, 9}));
  EXPECT_EQ(LongColumn(rs, "AccessZoneIndex"), (std::vector<long>{2, 4, 4, 6, 1}));
}

TEST_P(ZoneProcedures, AGroupsZonesComeWithTheirSlotsAndFlags) {
  // Passes -1 for Tag and 0 for Alert, leaving the slots at 2,4,6, so that the flag's conversion
  // can be seen in the fetch.
  conn_->Call("SL_MDG_UpdateMasterAccessZone", {ZoneId(7, 2), 2, 4, 6, 0, 0, 0, 0, 0, -1, 0, 1});
  auto rs = conn_->Call("SL_MDG_FetchMasterDoorGroupMAZs", {5});
  EXPECT_EQ(LongColumn(rs, "MasterAccessZoneIndex"), (std::vector<long>{1, 2}));
  EXPECT_EQ(LongColumn(rs, "ControllerMasterAccessZoneID"),
            (std::vector<long>{ZoneId(7, 1), ZoneId(7, 2)}));
  EXPECT_EQ(LongColumn(rs, "SAZ3"), (std::vector<long>{0, 6}));
  // The platform's True (-1) is stored as 1.
  EXPECT_EQ(LongColumn(rs, "Tag"), (std::vector<long>{0, 1}));
  // An unknown group gives an empty result, not an error.
  EXPECT_TRUE(conn_->Call("SL_MDG_FetchMasterDoorGroupMAZs", {99}).IsEOF());
}

TEST_P(ZoneProcedures, RefusesAZoneContentThatCannotBeDownloaded) {
  // The first two contents differ from a valid claim of the free zone 3 in one slot value only,
  // and the last one lacks the final in-use argument.
  const struct {
    const char* what;
    db::Args args;
  } cases[] = {
      {"a slot above 255", {ZoneId(7, 3), 300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"a negative slot", {ZoneId(7, 3), -2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"a zone that does not exist", {12345, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
      {"a missing argument", {ZoneId(7, 3), 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const auto& tc : cases) {
    EXPECT_THROW(conn_->Call("SL_MDG_UpdateMasterAccessZone", tc.args), VbError) << tc.what;
  }
  // Both bad slot rows ask for the in-use flag, so zone 3 would no longer be offered if either had
  // been written.
  EXPECT_EQ(FirstFree(7).Field("MasterAccessZoneIndex").AsLong(), 3);
}

TEST_P(ZoneProcedures, LinksAreAddedOnceAndRemovedWithoutTouchingTheZone) {
  const long zone = ZoneId(7, 2);
  // The same link is made twice on purpose: the second call must neither throw nor add a row, or
  // group 6 would be listed twice below.
  conn_->Call("SL_MDG_CreateMDGToMAZ", {6, zone});
  conn_->Call("SL_MDG_CreateMDGToMAZ", {6, zone});
  EXPECT_EQ(
      LongColumn(conn_->Call("SL_MDG_FetchMAZusedbyOtherMDG", {zone, 0}), "MasterDoorGroupID"),
      (std::vector<long>{5, 6}));
  conn_->Call("SL_MDG_DeleteMDGToMAZ", {5, zone});
  EXPECT_EQ(
      LongColumn(conn_->Call("SL_MDG_FetchMAZusedbyOtherMDG", {zone, 0}), "MasterDoorGroupID"),
      (std::vector<long>{6}));
  // Slot 3 still holds 6. Removing a link leaves the content alone; clearing it belongs to
  // SL_MDG_DeleteMasterAccessZone.
  EXPECT_EQ(
      CountRows(
          *conn_,
          "SELECT SAZ3 FROM ControllerMasterAccessZones WHERE ControllerMasterAccessZoneID = ?",
          {zone}),
      6);
}

MDG_ON_BOTH_BACKENDS(ZoneProcedures);

}  // namespace
}  // namespace mdg::database
