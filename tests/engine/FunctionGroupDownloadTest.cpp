/*
 * Runs UpdateFunctionGroups against a small site and reads the tables back to see which index the
 * function group got, which extension zones were stored and which commands were queued. The
 * fixture builds the site and resets the list of transaction IDs; a test then adds its mappings or
 * extra extensions, makes the change and compares rows as text. Failures are forced by replacing
 * one stored procedure in the connection's catalog, which has to happen after the setup and before
 * the change. The failure tests check that tables, transaction IDs and reported error locations
 * agree that nothing was kept.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/MMasterDoorGroup.h"
#include "platform/errors/Error.h"
#include "testsupport/BackendTest.h"
#include "testsupport/CatalogOverride.h"
#include "testsupport/EngineFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using ::testing::Not;
using testing::Rows;

using testing::kDownloadController;
using testing::kDownloadGroup;

// Function group 40 with extension 400 ("12") extended to group 12 on
// controller 5.
template <class Param>
class FunctionGroupDownloadSite : public testing::OnBackend<Param> {
 protected:
  testing::EngineFixture env{this->SiteBackend()};

  void SetUp() override {
    testing::OnBackend<Param>::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be checked again
    // before the site is built.
    if (this->IsSkipped()) return;
    testing::SiteBuilder(env.owner())
        .Controller(kDownloadController, {.portAddr = 1, .xAddr = 2, .dtAddr = 3, .mazPool = 64})
        .MasterDoorGroup(12, "Lobby", {})
        .FunctionGroup(40, "Night staff");
    AddExtension(400, "12");
    // Leaves the list with just its leading -1, which is why a test that takes no transaction
    // expects {-1} and one that takes the first expects {-1, 1000}.
    ResetTransactionIDs();
  }

  // The extension function's ID is ten times the extension's, so 400 gives 4000 and 401 gives
  // 4010. Stored zones are keyed by the function ID, queued updates by the extension ID.
  void AddExtension(Long id, const std::string& text) {
    testing::SiteBuilder(env.owner())
        .FunctionGroupExtension(id, 40, text)
        .ExtensionFunction(id * 10, id, 12, 1);
  }
  // Adds a row without replacing an earlier one, so two calls leave the function group with two
  // mappings.
  void MapFunctionGroup40(int index) {
    testing::SiteBuilder(env.owner()).FunctionGroupIndex(40, kDownloadController, index);
  }
  // Other function groups hold the indexes 1..n on the controller.
  void OthersHold(int n) {
    // The recursive query emits 1 before it tests the limit, so n = 0 would still insert one
    // group.
    if (n == 0) return;
    // The IDs start at 1001, clear of function group 40, and carry the index: group 1003 gets
    // index 3 in the next statement.
    env.owner().Execute(
        "INSERT INTO FunctionGroups (FunctionGroupID, FunctionGroupName) "
        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < ?) "
        "SELECT 1000 + i, 'Group ' || i FROM k",
        {n});
    env.owner().Execute(
        "INSERT INTO FunctionGroupIDToFGIndex (FunctionGroupID, ControllerID, FunctionGroupIndex) "
        "SELECT FunctionGroupID, 5, FunctionGroupID - 1000 FROM FunctionGroups "
        "WHERE FunctionGroupID > 1000");
  }

  Rows MappingsOf40() {
    return env.RowsOf(
        "SELECT FunctionGroupIndex FROM FunctionGroupIDToFGIndex WHERE FunctionGroupID = 40 "
        "ORDER BY 1");
  }
  Rows ExtensionZones() {
    return env.RowsOf(
        "SELECT FunctiongroupExtensionFunctionID, FunctionGroupIndex, MasterAccessZoneIndex "
        "FROM PanelFunctionGroupExtensionZones ORDER BY 1");
  }
  Rows Queued() {
    return env.RowsOf(
        "SELECT TranID, ControllerID, DeviceType, DeviceID, XAddr FROM TransactionSets "
        "ORDER BY TranID, DeviceID");
  }
};

using FunctionGroupDownloadTest = FunctionGroupDownloadSite<db::Backend>;

struct AllocationCase {
  const char* name;
  // 0 is not the same as -1: it writes a mapping row whose index is 0.
  int own_index;    // the group's mapping on the controller; -1 for none
  int others_hold;  // indexes 1..n already taken by other function groups
  Rows mappings_of_40;
  Rows extension_zones;
  Rows queued;
  std::vector<Long> ids;
  bool exhausted;
};

// Index 9 is kept although 4 is free. With 1..3 taken, a new index is 4, and a row with index 0
// stays in the table while 4 is added beside it. With 1..255 taken nothing is left to allocate, so
// nothing is written. The last column of a queued row is the controller's XAddr, 2.
const AllocationCase kAllocationCases[] = {
    {"ExistingIndex9",
     9,
     3,
     {"9"},
     {"4000,9,3"},
     {"1000,5,UPDATE_FGEXTENSION,400,2"},
     {-1, 1000},
     false},
    {"NewIndex4",
     -1,
     3,
     {"4"},
     {"4000,4,3"},
     {"1000,5,UPDATE_FGEXTENSION,400,2"},
     {-1, 1000},
     false},
    {"MappingWithIndex0",
     0,
     3,
     {"0", "4"},
     {"4000,4,3"},
     {"1000,5,UPDATE_FGEXTENSION,400,2"},
     {-1, 1000},
     false},
    {"Exhausted", -1, 255, {}, {}, {}, {-1}, true},
};

// Found by the test framework through the argument's namespace, so a failure shows the case's
// name.
void PrintTo(const AllocationCase& c, std::ostream* os) {
  *os << c.name;
}

class AllocationTest : public FunctionGroupDownloadSite<std::tuple<AllocationCase, db::Backend>> {};

TEST_P(AllocationTest, AddingAnExtensionUsesOrAllocatesTheIndex) {
  const AllocationCase& c = std::get<0>(GetParam());
  OthersHold(c.others_hold);
  if (c.own_index >= 0) MapFunctionGroup40(c.own_index);

  // Zone index 3 comes back as the last column of the expected extension zones.
  UpdateFunctionGroups(kChangeAdd, kDownloadController, 3, kDownloadGroup);

  EXPECT_EQ(MappingsOf40(), c.mappings_of_40);
  EXPECT_EQ(ExtensionZones(), c.extension_zones);
  EXPECT_EQ(Queued(), c.queued);
  EXPECT_THAT(State().TransactionIDs.items(), ElementsAreArray(c.ids));
  if (c.exhausted) {
    // Stops here on a wrong count, because the next checks index the first box.
    ASSERT_EQ(env.ui.message_boxes.size(), 1u);
    EXPECT_EQ(env.ui.message_boxes[0].text,
              "No Function Group Index is available for Controller 5");
    EXPECT_EQ(env.ui.message_boxes[0].title, "Tolvek Master Door Group");
    EXPECT_EQ(env.ui.message_boxes[0].icon, ui::Icon::kCritical);
  } else {
    EXPECT_EQ(env.ui.message_boxes.size(), 0u);
    EXPECT_THAT(env.LogLines(),
                Contains("Added command: UPDATE_FGEXTENSION, FunctiongroupExtensionID = 400 to "
                         "controller id = 5"));
  }
}

MDG_CASES_ON_BOTH_BACKENDS(Indexes, AllocationTest, kAllocationCases);

TEST_P(FunctionGroupDownloadTest, GroupWithoutExtensionsTakesNoTransaction) {
  // No extension is extended to group 13, so the change ends before a transaction is begun.
  UpdateFunctionGroups(kChangeAdd, kDownloadController, 3, 13);
  EXPECT_EQ(env.host->CallsTo("BeginTran").size(), 0u);
  EXPECT_THAT(State().TransactionIDs.items(), ElementsAreArray({-1}));
}

// Without its real parameter a deletion command could remove another
// extension on the controller, and without the command the controller keeps
// an extension the site no longer has: the download stops as a whole.
TEST_P(FunctionGroupDownloadTest, ADeletionWithoutItsParameterStopsTheDownload) {
  MapFunctionGroup40(5);
  // This extension can still be read back, so its deletion alone would be possible; it must be
  // dropped along with the other one.
  AddExtension(401, " 3");
  env.owner().Execute(
      "INSERT INTO PanelFunctionGroupExtensionZones "
      "(FunctiongroupExtensionFunctionID, ControllerID, FunctionGroupIndex, "
      "MasterAccessZoneIndex) VALUES (4000, 5, 5, 2), (4010, 5, 5, 2)");
  // Taken before the change, so the later comparison proves that neither row was removed.
  const Rows stored = ExtensionZones();
  // Extension 400 cannot be read back for its parameter.
  env.connection->SetProcedureCatalog(testing::CatalogOverriding(
      "sp_FetchFunctionGroupExtension",
      [](db::Connection& conn, const db::Args& args, db::OutputValues& out) {
        if (args.at(0).AsLong() == 400) return db::Recordset();
        return testing::SiteProcedure("sp_FetchFunctionGroupExtension")(conn, args, out);
      }));

  UpdateFunctionGroups(kChangeRemove, kDownloadController, 2, kDownloadGroup);

  EXPECT_EQ(Queued(), Rows{});
  EXPECT_EQ(ExtensionZones(), stored);
  EXPECT_THAT(State().TransactionIDs.items(), ElementsAreArray({-1}));
  // The inner failure is reported first, then the method that gave up because of it.
  EXPECT_EQ(env.host->ErrorLocations(),
            (std::vector<std::string>{"MMasterDoorGroup:PackDeletedFGExtensionParam",
                                      "MMasterDoorGroup:UpdateFunctionGroups"}));
}

// A mapping row with index 0 is no mapping, also beside a real one: the
// function group stays under its one real index, and a removal packs that
// index, never 0 (what is stored under the real index would stay on the
// controller).
TEST_P(FunctionGroupDownloadTest, AMappingRowWithIndex0IsPassedOverEverywhere) {
  // A deletion's DeviceID packs the index and the two extension digits as bytes: 7 * 65536 + 1 *
  // 256 + 2 = 459010. Packing index 0 would give 258 instead.
  struct Case {
    const char* name;
    Integer change;
    Rows queued;
  } cases[] = {
      {"add", kChangeAdd, {"5,UPDATE_FGEXTENSION,400"}},
      {"remove", kChangeRemove, {"5,DELETE_FGEXTENSION,459010"}},  // 7, "1", "2"
  };
  // Both changes run on the same site, so mappings and queued rows are cleared each time, while
  // the extension zone stored by the add remains for the removal.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    env.owner().Execute("DELETE FROM FunctionGroupIDToFGIndex");
    env.owner().Execute("DELETE FROM TransactionSets");
    MapFunctionGroup40(0);
    MapFunctionGroup40(7);
    ResetTransactionIDs();

    UpdateFunctionGroups(c.change, kDownloadController, 3, kDownloadGroup);

    EXPECT_EQ(MappingsOf40(), (Rows{"0", "7"})) << "no index is allocated";
    // TranID is left out, so the expected rows do not depend on which transaction each run was
    // given.
    EXPECT_EQ(env.RowsOf("SELECT ControllerID, DeviceType, DeviceID FROM TransactionSets"),
              c.queued);
    EXPECT_THAT(env.host->ErrorLocations(), ::testing::IsEmpty());
  }
}

// Unlike an add, which allocates an index in this situation, a removal has no index to pack and
// ends in an error.
TEST_P(FunctionGroupDownloadTest, ARemovalWithOnlyAnIndex0RowQueuesNothing) {
  MapFunctionGroup40(0);

  UpdateFunctionGroups(kChangeRemove, kDownloadController, 3, kDownloadGroup);

  EXPECT_EQ(Queued(), Rows{});
  EXPECT_THAT(State().TransactionIDs.items(), ElementsAreArray({-1}));
  EXPECT_EQ(env.host->ErrorLocations(),
            std::vector<std::string>{"MMasterDoorGroup:UpdateFunctionGroups"});
}

// A download that stops part-way keeps none of its work: not the commands
// and stored extensions before the stop, not the index it allocated.
TEST_P(FunctionGroupDownloadTest, ADownloadThatStopsPartWayKeepsNothing) {
  AddExtension(401, "34");
  env.connection->SetProcedureCatalog(testing::CatalogOverriding(
      "sp_CreatePanelFunctionGroupExtensionZone",
      [](db::Connection& conn, const db::Args& args, db::OutputValues& out) {
        // Only function 4010 fails; calls for 4000 still reach the site's procedure, so extension
        // 400 can be stored before the stop.
        if (args.at(0).AsLong() == 4010) Raise(err::kDatabaseError, "the controller is gone");
        return testing::SiteProcedure("sp_CreatePanelFunctionGroupExtensionZone")(conn, args, out);
      }));

  UpdateFunctionGroups(kChangeAdd, kDownloadController, 3, kDownloadGroup);

  EXPECT_EQ(Queued(), Rows{});
  EXPECT_EQ(ExtensionZones(), Rows{});
  // The function group had no mapping at the start, so an empty result shows that the allocated
  // index was undone as well.
  EXPECT_EQ(MappingsOf40(), Rows{});
  // The caller closes the transactions in this list, so one that was undone must not stay in it.
  EXPECT_THAT(State().TransactionIDs.items(), ElementsAreArray({-1}));
  EXPECT_EQ(env.host->ErrorLocations(),
            std::vector<std::string>{"MMasterDoorGroup:UpdateFunctionGroups"});
}

MDG_ON_BOTH_BACKENDS(FunctionGroupDownloadTest);

}  // namespace
}  // namespace mdg
