// The schema's own guarantees: pools of master access zones, flags that only
// take 0 or 1, names that ignore case.
#include <gtest/gtest.h>

#include "database/Controllers.h"
#include "platform/errors/Error.h"
#include "testsupport/BackendTest.h"
#include "testsupport/SiteBuilder.h"

namespace mdg::database {
namespace {

// Checks the rules the database itself keeps, mostly with plain SQL sent through the owner's
// connection, and the two functions that create and resize a controller's pool of master access
// zones. Tests build their own temporary site on the backend they are given, so ids can be fixed
// numbers. A broken rule must surface as VbError, and where a refused change could have been half
// done, the rows are counted again afterwards.
class SchemaTest : public testing::OnBothBackends {};

TEST_P(SchemaTest, AddControllerCreatesItsPoolOfFreeZones) {
  testing::TempSite site(GetParam());
  AddController(site.owner(),
                {.id = 7, .name = "North", .portAddr = 3, .dtAddr = 9, .masterAccessZonePool = 4});
  auto rs = site.owner().Query(
      "SELECT MasterAccessZoneIndex, bUsedByAnyMDG FROM ControllerMasterAccessZones"
      " WHERE ControllerID = 7 ORDER BY MasterAccessZoneIndex");
  std::vector<long> indexes;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    indexes.push_back(rs.Field("MasterAccessZoneIndex").AsLong());
    EXPECT_EQ(rs.Field("bUsedByAnyMDG").AsLong(), 0);
  }
  // A pool of 4 is numbered from 1 without gaps.
  EXPECT_EQ(indexes, (std::vector<long>{1, 2, 3, 4}));
  // The controller was added without an xAddr, and an address left out is stored as NULL, not as
  // 0.
  EXPECT_TRUE(site.owner()
                  .Query("SELECT XAddr FROM Controllers WHERE Controller_ID = 7")
                  .Field("XAddr")
                  .IsNull());
}

TEST_P(SchemaTest, PoolGrowsAndShrinksButNeverDropsAZoneInUse) {
  testing::TempSite site(GetParam());
  auto& c = site.owner();
  AddController(c, {.id = 1, .name = "A", .masterAccessZonePool = 2});
  AddController(c, {.id = 2, .name = "B", .masterAccessZonePool = 3});
  // Controller 1 grows from 2 to 5 after controller 2 has taken its three zones, so the new keys
  // must avoid those: 5 + 3 gives the 8 distinct keys expected below.
  SetMasterAccessZonePool(c, 1, 5);
  EXPECT_EQ(testing::CountRows(
                c, "SELECT COUNT(*) AS n FROM ControllerMasterAccessZones WHERE ControllerID = 1"),
            5);
  // Keys stay unique across controllers.
  EXPECT_EQ(testing::CountRows(c,
                               "SELECT COUNT(DISTINCT ControllerMasterAccessZoneID) AS n"
                               " FROM ControllerMasterAccessZones"),
            8);
  // Marks zone 4 as used directly in the table, leaving zone 5 above it free.
  c.Execute(
      "UPDATE ControllerMasterAccessZones SET bUsedByAnyMDG = 1"
      " WHERE ControllerID = 1 AND MasterAccessZoneIndex = 4");
  // A pool of 3 would drop zones 4 and 5. Zone 4 is in use, so the whole change is refused, and
  // the count that follows shows that the free zone 5 was not dropped either.
  EXPECT_THROW(SetMasterAccessZonePool(c, 1, 3), VbError);
  EXPECT_EQ(testing::CountRows(
                c, "SELECT COUNT(*) AS n FROM ControllerMasterAccessZones WHERE ControllerID = 1"),
            5);
  // Shrinking to 4 drops only the free zone 5, so the used zone does not stand in the way.
  SetMasterAccessZonePool(c, 1, 4);
  EXPECT_EQ(
      testing::CountRows(c,
                         "SELECT MAX(MasterAccessZoneIndex) AS n FROM ControllerMasterAccessZones"
                         " WHERE ControllerID = 1"),
      4);
}

TEST_P(SchemaTest, RefusesWhatWouldCorruptTheSite) {
  const struct {
    const char* what;
    const char* sql;
  } cases[] = {
      {"the platform's True (-1) as a flag",
       "INSERT INTO MasterDoorGroups (MasterDoorGroupID, MasterDoorGroupName, Tag) VALUES (9, 'X', "
       "-1)"},
      {"a name that differs only in case",
       "INSERT INTO DoorGroups (DoorGroupID, DoorGroupName) VALUES (2, 'LOBBY')"},
      {"a second function group on one index of a controller",
       "INSERT INTO FunctionGroupIDtoFGIndex (FunctionGroupID, ControllerID, FunctionGroupIndex)"
       " VALUES (2, 1, 5)"},
      {"a zone link to a zone that does not exist",
       "INSERT INTO MasterDoorGroupsToMAZs (MasterDoorGroupID, ControllerMasterAccessZoneID)"
       " VALUES (1, 999)"},
  };
  // A new site for each case, so that no statement can be refused because of what an earlier one
  // left.
  for (const auto& tc : cases) {
    testing::TempSite site(GetParam());
    auto& c = site.owner();
    AddController(c, {.id = 1, .name = "A", .masterAccessZonePool = 1});
    // These rows leave each statement one reason to fail. Function group 2 exists, so only index
    // 5, already taken on controller 1, can stop its row; master door group 1 exists, so only the
    // missing zone 999 can stop the link.
    c.Execute("INSERT INTO DoorGroups (DoorGroupID, DoorGroupName) VALUES (1, 'Lobby')");
    c.Execute(
        "INSERT INTO MasterDoorGroups (MasterDoorGroupID, MasterDoorGroupName) VALUES (1, 'M')");
    c.Execute(
        "INSERT INTO FunctionGroups (FunctionGroupID, FunctionGroupName) VALUES (1, 'F1'), (2, "
        "'F2')");
    c.Execute("INSERT INTO FunctionGroupIDtoFGIndex VALUES (1, 1, 5)");
    EXPECT_THROW(c.Execute(tc.sql), VbError) << tc.what;
  }
}

TEST_P(SchemaTest, AZeroFunctionGroupIndexCountsAsNoneAndMayRepeat) {
  testing::TempSite site(GetParam());
  auto& c = site.owner();
  AddController(c, {.id = 1, .name = "A", .masterAccessZonePool = 1});
  c.Execute("INSERT INTO FunctionGroups (FunctionGroupID, FunctionGroupName) VALUES (1, 'F1')");
  // The same row goes in twice, so index 0 is exempt from the rule that an index is used once per
  // controller. A group with such rows can still be given a real index, here 4.
  c.Execute("INSERT INTO FunctionGroupIDtoFGIndex VALUES (1, 1, 0)");
  EXPECT_NO_THROW(c.Execute("INSERT INTO FunctionGroupIDtoFGIndex VALUES (1, 1, 0)"));
  EXPECT_NO_THROW(c.Execute("INSERT INTO FunctionGroupIDtoFGIndex VALUES (1, 1, 4)"));
}

TEST_P(SchemaTest, NamesFoldEveryAlphabet) {
  testing::TempSite site(GetParam());
  auto& c = site.owner();
  // The order matters: an accepted name stays in the table and is what a later one is refused
  // against, as "ZOE" is because of "Zoe".
  const struct {
    const char* name;
    bool accepted;
  } cases[] = {
      {"Zoe", true},
      {"ZOE", false},                                       // ASCII letters fold
      {"Caf\xC3\xA9", true},                                // Café
      {"CAF\xC3\x89", false},                               // CAFÉ: every letter folds
      {"cafe\xCC\x81", false},                              // café with a combining accent
      {"Cafe", true},                                       // an accent is not a case
      {"\xC3\x85sa", true},                                 // Åsa
      {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", true},   // ΣΟΦΙΑ
      {"\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1", false},  // σοφια
  };
  long id = 0;
  for (const auto& tc : cases) {
    bool stored = true;
    try {
      // The id goes up even when the insert is refused, so it is the case's position in the list:
      // "Café" is 3, "Cafe" 6, "Åsa" 7. The sort order checked at the end relies on this.
      c.Execute("INSERT INTO DoorGroups (DoorGroupID, DoorGroupName) VALUES (?, ?)",
                {++id, tc.name});
    } catch (const VbError&) {
      stored = false;
    }
    EXPECT_EQ(stored, tc.accepted) << tc.name;
  }
  // A comparison in a query folds case as the unique index does: "CAFÉ" finds "Café", and does not
  // count "Cafe".
  EXPECT_EQ(testing::CountRows(c, "SELECT COUNT(*) AS n FROM DoorGroups WHERE DoorGroupName = ?",
                               {"CAF\xC3\x89"}),
            1);
  // Both sort an accented letter after its base letter, before the next.
  auto rs = c.Query("SELECT DoorGroupID FROM DoorGroups ORDER BY DoorGroupName");
  std::vector<long> order;
  for (; !rs.IsEOF(); rs.MoveNext()) order.push_back(rs.Field("DoorGroupID").AsLong());
  // In names: Åsa, Cafe, Café, Zoe, ΣΟΦΙΑ. Å sorts with A and not after Z, and the Greek name
  // follows the Latin ones.
  EXPECT_EQ(order, (std::vector<long>{7, 6, 3, 1, 8}));
}

MDG_ON_BOTH_BACKENDS(SchemaTest);

}  // namespace
}  // namespace mdg::database
