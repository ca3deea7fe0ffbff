// Function group procedures: extensions of a master door group, function
// group indexes on controllers and the extension zones stored there.
#include <gtest/gtest.h>

#include "platform/errors/Error.h"
#include "testsupport/BackendTest.h"
#include "testsupport/SiteBuilder.h"

namespace mdg::database {
namespace {

using testing::CountRows;
using testing::LongColumn;
using testing::SiteBuilder;

// Function groups 3 and 4 are extended to group 5, 4 also to group 6.
class FunctionGroupProcedures : public testing::BackendTest {
 protected:
  // A skip raised in the base SetUp returns only from that function, so this one has to ask for it
  // before it touches the site.
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    // ExtensionFunction takes the row's own ID, the extension, the master door group and the
    // function: row 401 ties extension 40 to group 6, which is how function group 4 comes to
    // belong to both master door groups.
    SiteBuilder(site().owner())
        .Controller(7, {.zones = {2}})
        .Controller(9, {.zones = {1}})
        .DoorGroup(10, "Lobby", {{7, 2}})
        .MasterDoorGroup(5, "Main", {10})
        .MasterDoorGroup(6, "Side", {10})
        .Function(1, {.name = "Unlock", .category = "Door"})
        .Function(2, {.name = "Arm", .category = "Alarm", .customName = "Set"})
        .FunctionGroup(3, "Cleaners")
        .FunctionGroup(4, "Guards")
        .FunctionGroupExtension(30, 3, "12")
        .FunctionGroupExtension(31, 3, " 3")
        .FunctionGroupExtension(40, 4, "07")
        .ExtensionFunction(300, 30, 5, 1)
        .ExtensionFunction(310, 31, 5, 2)
        .ExtensionFunction(400, 40, 5, 9)  // a function the site does not know
        .ExtensionFunction(401, 40, 6, 1);
    conn_ = site().OpenInRole();
  }
  // Reads the index from the first row of the result, so "no index free" has to arrive as a row
  // holding 0, not as an empty result.
  long NextIndex(long controller) {
    return conn_->Call("kek_GetNextAvailableFunctionGroupIndex", {controller})
        .Field("FGIndex")
        .AsLong();
  }
  std::unique_ptr<db::Connection> conn_;
};

// The cases pin both ends of the range 1 to 255: with 1..254 taken the answer is 255, and with
// 1..255 taken it is 0.
TEST_P(FunctionGroupProcedures, NextIndexIsTheLowestFreeOneOrZero) {
  const struct {
    const char* what;
    std::vector<int> taken;  // on controller 7, besides 1..takenUpTo
    int takenUpTo;
    long expected;
  } cases[] = {
      {"none taken", {}, 0, 1},
      {"a gap", {1, 2, 4}, 0, 3},
      {"a zero index is no index", {0, 1}, 0, 2},
      {"only the last one free", {}, 254, 255},
      {"all taken", {}, 255, 0},
  };
  for (const auto& tc : cases) {
    auto& owner = site().owner();
    // Cases share one site, so indexes left by the case before would shift the lowest free one.
    owner.Execute("DELETE FROM FunctionGroupIDtoFGIndex");
    SiteBuilder builder(owner);
    builder.FunctionGroupIndex(3, 9, 1);  // another controller's index changes nothing
    for (int index : tc.taken) builder.FunctionGroupIndex(3, 7, index);
    for (int index = 1; index <= tc.takenUpTo; ++index) builder.FunctionGroupIndex(4, 7, index);
    EXPECT_EQ(NextIndex(7), tc.expected) << tc.what;
  }
}

// One row per extension function, not per function group: group 3 appears twice, for 300 and 310.
// Row 401 belongs to master door group 6 and stays out.
TEST_P(FunctionGroupProcedures, ExtensionsOfAGroupComeWithTheirIdsAndNames) {
  auto rs = conn_->Call("SL_MDG_FetchFunctionGroupExtbyMasterDoorGroup", {5});
  EXPECT_EQ(LongColumn(rs, "FunctionGroupID"), (std::vector<long>{3, 3, 4}));
  EXPECT_EQ(LongColumn(rs, "FunctiongroupExtensionFunctionID"), (std::vector<long>{300, 310, 400}));
  EXPECT_EQ(LongColumn(rs, "FunctiongroupExtensionID"), (std::vector<long>{30, 31, 40}));

  auto names = conn_->Call("SL_MDG_FetchMasterDoorGroupFGsAndFGExts", {5});
  // By function group name, then extension text: " 3" sorts before "12".
  EXPECT_EQ(LongColumn(names, "FunctiongroupExtensionID"), (std::vector<long>{31, 30, 40}));
  // These reads rely on the recordset standing on its first row after LongColumn has gone through
  // it. That row is extension 31, tied to function 2, whose custom name differs from its own.
  EXPECT_EQ(names.Field("Extension").AsString(), " 3");
  EXPECT_EQ(names.Field("CustomizedFunctionName").AsString(), "Set");
  EXPECT_EQ(names.Field("FunctionName").AsString(), "Arm");
  EXPECT_EQ(names.Field("MasterDoorGroupId").AsLong(), 5);
  names.MoveNext();
  names.MoveNext();  // function 9 is unknown: empty names, not a missing row
  EXPECT_EQ(names.Field("FunctionGroupName").AsString(), "Guards");
  EXPECT_EQ(names.Field("FunctionName").AsString(), "");

  // Capped for a dialog's list: the first rows, and how many there are.
  for (const long max_rows : {0L, 2L, 3L}) {
    // A cap of 0 means no rows rather than no limit, and the total stays 3 under each cap. The
    // caps must not exceed the three IDs in the expected list, as its end is found by adding
    // max_rows.
    db::OutputValues out;
    auto first = conn_->Call("SL_MDG_FetchMasterDoorGroupFGsAndFGExts", {5, max_rows}, out);
    const std::vector<long> all{31, 30, 40};
    EXPECT_EQ(LongColumn(first, "FunctiongroupExtensionID"),
              std::vector<long>(all.begin(), all.begin() + max_rows));
    EXPECT_EQ(db::OutputByName(out, "TotalRows").AsLong(), 3) << max_rows;
  }

  EXPECT_EQ(conn_->Call("sp_FetchFunctionGroupExtension", {31}).Field("Extension").AsString(),
            " 3");
}

// Function group 4 is extended to both 5 and 6, yet " 5 , 6," returns it once. An empty list and
// an unknown group give no rows and no error.
TEST_P(FunctionGroupProcedures, FunctionGroupsOfOneOrSeveralGroups) {
  const struct {
    // Held as a db::Value so that a plain number and a text list go through the same parameter.
    db::Value groups;
    std::vector<long> expected;
  } cases[] = {
      {5, {3, 4}}, {6, {4}}, {"6", {4}}, {" 5 , 6,", {3, 4}}, {"", {}}, {"99", {}},
  };
  for (const auto& tc : cases) {
    EXPECT_EQ(LongColumn(conn_->Call("SL_MDG_FetchMasterDoorGroupFunctionGroups", {tc.groups}),
                         "FunctiongroupID"),
              tc.expected)
        << tc.groups.ToLogText();
  }
}

TEST_P(FunctionGroupProcedures, AListWithAnythingButDigitsCommasAndBlanksIsRefused) {
  // The last entry is all digits and still refused, because it is beyond a Long. "5 6" fails since
  // a blank may surround a number but not separate two.
  const char* refused[] = {
      "5;6", "5 6", "5,a", "-5", "5) OR (1=1", "5\t,6", "0x10", "99999999999",
  };
  for (const char* list : refused) {
    // Set back before each call, so that the count checked below belongs to this list alone.
    conn_->ResetStats();
    EXPECT_THROW(conn_->Call("SL_MDG_FetchMasterDoorGroupFunctionGroups", {list}), VbError) << list;
    EXPECT_EQ(conn_->stats().statements, 0u) << list << ": refused before any statement ran";
  }
}

TEST_P(FunctionGroupProcedures, ExtensionZonesOnAControllerAreCreatedMovedAndDeleted) {
  // Ordered by extension function, so with both stored the zone of 300 comes before that of 310.
  auto stored = [&](long controller) {
    return LongColumn(
        conn_->Query("SELECT MasterAccessZoneIndex FROM PanelFunctionGroupExtensionZones"
                     " WHERE ControllerID = ? ORDER BY FunctiongroupExtensionFunctionID",
                     {controller}),
        "MasterAccessZoneIndex");
  };
  // The arguments are extension function, an index, controller and zone. 300 and 310 share index 4
  // on controller 7, which is accepted.
  conn_->Call("sp_CreatePanelFunctionGroupExtensionZone", {300, 4, 7, 2});
  conn_->Call("sp_CreatePanelFunctionGroupExtensionZone", {310, 4, 7, 2});
  conn_->Call("sp_CreatePanelFunctionGroupExtensionZone", {300, 4, 9, 1});
  EXPECT_EQ(stored(7), (std::vector<long>{2, 2}));
  // The row is found by extension function and controller together: 310 on controller 7 and 300 on
  // controller 9 keep their zones.
  conn_->Call("sp_UpdatePanelFunctionGroupExtensionZone", {300, 7, 5});
  EXPECT_EQ(stored(7), (std::vector<long>{5, 2}));
  EXPECT_EQ(stored(9), (std::vector<long>{1}));
  conn_->Call("sp_DeletePanelFunctionGroupExtension", {300, 7});
  EXPECT_EQ(stored(7), (std::vector<long>{2}));
  // The row for 300 on controller 7 is gone by now, so these calls differ from the accepted one
  // only in the index, 0 or 256.
  EXPECT_THROW(conn_->Call("sp_CreatePanelFunctionGroupExtensionZone", {300, 0, 7, 2}), VbError);
  EXPECT_THROW(conn_->Call("sp_CreatePanelFunctionGroupExtensionZone", {300, 256, 7, 2}), VbError);

  // Removing group 5's extension functions also clears the zones stored for them, here 310 on
  // controller 7 and 300 on controller 9. Group 6's row 401 and the three extensions themselves
  // remain.
  conn_->Call("SL_MDG_DeleteFunctionGroupExtensionFunctionsbyMDG", {5});
  EXPECT_TRUE(conn_->Call("SL_MDG_FetchFunctionGroupExtbyMasterDoorGroup", {5}).IsEOF());
  EXPECT_TRUE(stored(7).empty());
  EXPECT_TRUE(stored(9).empty());
  EXPECT_EQ(LongColumn(conn_->Call("SL_MDG_FetchFunctionGroupExtbyMasterDoorGroup", {6}),
                       "FunctiongroupExtensionFunctionID"),
            (std::vector<long>{401}));
  EXPECT_EQ(CountRows(*conn_, "SELECT COUNT(*) FROM FunctionGroupExtensions"), 3);
}

MDG_ON_BOTH_BACKENDS(FunctionGroupProcedures);

}  // namespace
}  // namespace mdg::database
