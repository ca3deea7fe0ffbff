// The demo site: the same seed gives the same site, the site shows what a
// demonstration needs, and its master door groups are consistent with their
// zones, as if the component had saved them.
#include <gtest/gtest.h>

#include <algorithm>

#include <map>
#include <set>

#include "database/demo/DemoSite.h"
#include "testsupport/BackendTest.h"
#include "testsupport/SiteBuilder.h"

namespace mdg::database {
namespace {

using testing::CountRows;

// Generates demo sites from fixed seeds and checks them from outside, through queries and the
// stored procedures. Fingerprint turns the listed tables of a site into one text, so two sites can
// be compared as strings. The other tests count rows against ranges, or rebuild what a master door
// group should hold from one procedure and compare it with what another returns. Each test creates
// its own temporary sites, so nothing carries over between tests or seeds.
std::string Fingerprint(db::Connection& c) {
  // Only tables named here take part in the comparison. A table the generator starts to fill has
  // to be added, or a difference in it goes unnoticed.
  const char* tables[] = {"Controllers",
                          "ControllerStdAccesszones",
                          "ControllerMasterAccessZones",
                          "DoorGroups",
                          "DoorGroupsToAccessZones",
                          "MasterDoorGroups",
                          "MasterDoorGroupsToDoorGroups",
                          "MasterDoorGroupsToMAZs",
                          "Users",
                          "UserCredentials",
                          "UserCredentialFunctions",
                          "FunctionGroups",
                          "UserCredentialFunctionGroups",
                          "FunctionGroupExtensions",
                          "FunctionGroupExtensionFunctions",
                          "FunctionGroupIDtoFGIndex",
                          "PanelCredentialZones",
                          "PanelFunctionGroupCredentials",
                          "PanelFunctionGroupExtensionZones",
                          "HostOperators",
                          "HostPermissions"};
  // Each table's rows in a fixed order of their own: a server keeps no
  // insertion order.
  std::string out;
  for (const char* table : tables) {
    // Selecting every column means that a new column joins the comparison without a change here.
    auto rs = c.Query("SELECT * FROM " + std::string(table));
    std::vector<std::string> lines;
    for (const auto& row : rs.Rows()) {
      std::string line;
      // The bar after each value keeps neighbours apart: 1 and 23 give "1|23|", while 12 and 3
      // give "12|3|". Without it both rows would read the same.
      for (const auto& v : row) line += v.ToLogText() + "|";
      lines.push_back(std::move(line));
    }
    // Sorting the finished lines works for any table without knowing its key, and equal rows are
    // kept, so a different number of duplicates still shows.
    std::sort(lines.begin(), lines.end());
    // The table name goes in even when the table has no rows, and it ties the rows below it to
    // their table.
    out += std::string(table) + "\n";
    for (const auto& line : lines) out += line + "\n";
  }
  return out;
}

class DemoSiteTest : public testing::OnBothBackends {};

// Sites a and b share seed 7 and must match. Site c, with seed 8, must differ; without that check
// a generator that ignored its seed would pass.
TEST_P(DemoSiteTest, TheSameSeedGivesTheSameSite) {
  testing::TempSite a(GetParam()), b(GetParam()), c(GetParam());
  GenerateDemoSite(a.owner(), 7);
  GenerateDemoSite(b.owner(), 7);
  GenerateDemoSite(c.owner(), 8);
  const std::string fa = Fingerprint(a.owner());
  EXPECT_EQ(fa, Fingerprint(b.owner()));
  EXPECT_NE(fa, Fingerprint(c.owner()));
}

TEST_P(DemoSiteTest, ShowsWhatADemonstrationNeeds) {
  testing::TempSite site(GetParam(), testing::DemoSiteContent(1));
  // Both bounds are inclusive, and equal bounds ask for an exact number, as with the 2 operators.
  // There may be up to 48 named controllers, while the special kinds of controller stop at 47. The
  // extensions are counted as distinct values, so 3 means that each of the three spellings occurs,
  // however many rows use it.
  const struct {
    const char* what;
    const char* count;
    long atLeast;
    long atMost;
  } cases[] = {
      {"named controllers", "SELECT COUNT(*) FROM Controllers WHERE Controller_Name <> ''", 24, 48},
      {"controllers without an extended address",
       "SELECT COUNT(*) FROM Controllers WHERE XAddr IS NULL", 1, 47},
      {"controllers with tiny pools",
       "SELECT COUNT(*) FROM Controllers WHERE MasterAccessZonePoolSize <= 2", 1, 47},
      {"door groups", "SELECT COUNT(*) FROM DoorGroups", 50, 70},
      {"V8-only door groups", "SELECT COUNT(*) FROM DoorGroups WHERE V8Only = 1", 1, 20},
      {"users", "SELECT COUNT(*) FROM Users", 1800, 2200},
      {"credentials", "SELECT COUNT(*) FROM UserCredentials", 1800, 2200},
      {"templates", "SELECT COUNT(*) FROM UserCredentials WHERE IsTemplate = 1", 1, 100},
      {"credentials not activated",
       "SELECT COUNT(*) FROM UserCredentials WHERE HostIsActivated = 0", 1, 200},
      {"functions with customised names",
       "SELECT COUNT(*) FROM Functions WHERE CustomizedFunctionName <> ''", 1, 9},
      {"the extensions 12, blank 3 and 07",
       "SELECT COUNT(DISTINCT Extension) FROM FunctionGroupExtensions"
       " WHERE Extension IN ('12', ' 3', '07')",
       3, 3},
      {"master door groups", "SELECT COUNT(*) FROM MasterDoorGroups", 3, 8},
      {"master door groups in use with zones",
       "SELECT COUNT(DISTINCT MasterDoorGroupID) FROM MasterDoorGroupsToMAZs", 3, 8},
      {"credentials with functions at them",
       "SELECT COUNT(DISTINCT CredentialID) FROM UserCredentialFunctions", 100, 1500},
      {"credential zones stored on controllers", "SELECT COUNT(*) FROM PanelCredentialZones", 1,
       1000000},
      {"function group extensions on controllers",
       "SELECT COUNT(*) FROM PanelFunctionGroupExtensionZones", 1, 100000},
      {"operators", "SELECT COUNT(*) FROM HostOperators", 2, 2},
      {"operators who may delete",
       "SELECT COUNT(*) FROM HostPermissions WHERE ComponentType = 44 AND TabCaption = ''"
       " AND CanDelete = 1",
       1, 1},
  };
  for (const auto& tc : cases) {
    const long n = CountRows(site.owner(), tc.count);
    EXPECT_GE(n, tc.atLeast) << tc.what;
    EXPECT_LE(n, tc.atMost) << tc.what;
  }
}

TEST_P(DemoSiteTest, MasterDoorGroupZonesHoldExactlyTheirDoorGroupsZones) {
  for (unsigned seed : {1u, 2u, 3u}) {
    testing::TempSite site(GetParam(), testing::DemoSiteContent(seed));
    auto& c = site.owner();
    auto groups = c.Query("SELECT MasterDoorGroupID FROM MasterDoorGroups");
    for (const auto& g : groups.Rows()) {
      const long mdg = g[0].AsLong();
      // Both maps go from a controller to its access zone indexes. Multisets keep repeats, so a
      // zone held twice but wanted once, {2, 2} against {2}, is a mismatch.
      std::map<long, std::multiset<long>> wanted, held;
      for (auto rs = c.Call("SL_MDG_FetchSAZusedbyMDG", {mdg}); !rs.IsEOF(); rs.MoveNext()) {
        wanted[rs["ControllerID"].AsLong()].insert(rs["AccessZoneIndex"].AsLong());
      }
      for (auto rs = c.Call("SL_MDG_FetchMasterDoorGroupMAZs", {mdg}); !rs.IsEOF(); rs.MoveNext()) {
        // The lookup creates the controller's entry even if all its slots turn out to be 0. Such
        // an empty zone then fails the comparison below, since wanted has entries only for
        // controllers with at least one access zone.
        auto& slots = held[rs["ControllerID"].AsLong()];
        EXPECT_TRUE(slots.empty()) << "two zones on one controller, seed " << seed;
        // The access zones sit in columns SAZ1 to SAZ8, and 0 marks an unused slot. A row with
        // SAZ1 = 2, SAZ2 = 5 and zeros in the rest adds {2, 5}.
        for (int k = 1; k <= 8; ++k) {
          const long v = rs["SAZ" + std::to_string(k)].AsLong();
          if (v != 0) slots.insert(v);
        }
        // A zone linked to a group must also carry the in-use flag. The query after the loop
        // checks the opposite direction, that no flagged zone lacks a link.
        EXPECT_EQ(rs["bUsedByAnyMDG"].AsLong(), 1);
      }
      // Map equality covers the controllers as well as their zones, so a controller present on
      // only one side fails too.
      EXPECT_EQ(held, wanted) << "master door group " << mdg << ", seed " << seed;
    }
    EXPECT_EQ(CountRows(c,
                        "SELECT COUNT(*) FROM ControllerMasterAccessZones z WHERE bUsedByAnyMDG = 1"
                        " AND NOT EXISTS (SELECT 1 FROM MasterDoorGroupsToMAZs l"
                        " WHERE l.ControllerMasterAccessZoneID = z.ControllerMasterAccessZoneID)"),
              0)
        << "a zone in use by no group, seed " << seed;
  }
}

// Functions are handed out by role, so the only conflict is the one seeded
// on purpose (credential 1001 at "Secure Areas" and "Night Shift", found
// from both), and exactly one controller has a single master access zone
// left.
TEST_P(DemoSiteTest, HoldsOneConflictAndOneNearlyFullControllerOnPurpose) {
  for (unsigned seed : {1u, 2u, 3u}) {
    // Some checks below print only the group's name, so the trace adds the seed to their failure
    // messages.
    SCOPED_TRACE("seed " + std::to_string(seed));
    testing::TempSite site(GetParam(), testing::DemoSiteContent(seed));
    auto& c = site.owner();
    auto groups = c.Query("SELECT MasterDoorGroupID, MasterDoorGroupName FROM MasterDoorGroups");
    for (const auto& g : groups.Rows()) {
      const long mdg = g[0].AsLong();
      std::string list;
      for (auto rs = c.Call("SL_MDG_FetchDoorGroupsByMDG", {mdg}); !rs.IsEOF(); rs.MoveNext()) {
        // Builds the comma-separated list that both conflict procedures take, such as "10,12",
        // from the door groups the master door group already has.
        list += (list.empty() ? "" : ",") + rs["DoorGroupID"].AsString();
      }
      // A set, because the same credential may come back in several rows and should count once
      // here.
      std::set<long> credentials;
      auto rs = c.Call("kek_FetchConflictingCredentialsControllersforMDG", {mdg, list});
      for (; !rs.IsEOF(); rs.MoveNext()) credentials.insert(rs["CredentialID"].AsLong());
      const std::string name = g[1].AsString();
      const bool seeded = name == "Secure Areas" || name == "Night Shift";
      // The two seeded groups must report credential 1001 and nothing else, and every other group
      // must report none. Function groups may not conflict anywhere, not even in those two.
      EXPECT_EQ(credentials, seeded ? std::set<long>{1001} : std::set<long>{}) << name;
      EXPECT_TRUE(c.Call("kek_FetchConflictingFunctionGroupControllersforMDG", {mdg, list}).IsEOF())
          << name;
    }
    // A zone counts as free only if its flag is 0 and no group links to it. The inner count gives
    // the free zones of one controller, and the outer one counts the controllers where that is
    // exactly 1. Controllers with 3, 1 and 0 free zones would give 1.
    EXPECT_EQ(
        CountRows(c,
                  "SELECT COUNT(*) FROM Controllers ctl WHERE 1 = (SELECT COUNT(*)"
                  " FROM ControllerMasterAccessZones z WHERE z.ControllerID = ctl.Controller_ID"
                  " AND z.bUsedByAnyMDG = 0 AND NOT EXISTS (SELECT 1 FROM"
                  " MasterDoorGroupsToMAZs l WHERE l.ControllerMasterAccessZoneID ="
                  " z.ControllerMasterAccessZoneID))"),
        1);
  }
}

MDG_ON_BOTH_BACKENDS(DemoSiteTest);

}  // namespace
}  // namespace mdg::database
