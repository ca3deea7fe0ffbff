// The site checker: a whole site has no findings, and each way a failed or
// interrupted write can break one is found under its own code, alone.
#include "database/SiteInvariants.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "testsupport/BackendTest.h"
#include "testsupport/SiteBuilder.h"

namespace mdg::database {
namespace {

using testing::SiteBuilder;
using testing::TempSite;

// Two controllers, two door groups sharing a standard access zone, a group
// and its Save As copy sharing the group's zones, a credential stored on
// both controllers, a function group with an index on each controller (one
// after a "no index" row), and a closed host transaction with its commands.
void BuildWholeSite(db::Connection& owner) {
  // Zone 1 of controller 1 holds 2,4,4 because door group 10 brings zones 2 and 4 and door group
  // 11 brings zone 4 again. Both master door groups have the members 10 and 11, so both need
  // exactly this content, and 3 on controller 2. The pool of four leaves indexes 2 to 4 unlinked,
  // and the break cases below use some of them as free zones.
  SiteBuilder(owner)
      .Controller(1, {.zones = {2, 4, 6}, .mazPool = 4})
      .Controller(2, {.zones = {1, 3}, .mazPool = 4})
      .DoorGroup(10, "Lobby", {{1, 2}, {1, 4}})
      .DoorGroup(11, "Vault", {{1, 4}, {2, 3}})
      .MasterDoorGroup(5, "Main", {10, 11}, /*tag=*/true)
      .MasterDoorGroup(6, "Main copy", {10, 11}, /*tag=*/true)
      .MasterAccessZone(1, 1, {2, 4, 4}, {5, 6}, /*tag=*/true)
      .MasterAccessZone(2, 1, {3}, {5, 6}, /*tag=*/true)
      .User(1, "Ada", "Lovelace")
      .Credential(100, {.user = 1})
      .CredentialFunction(100, 1, 5)
      .PanelCredentialZone(1, 5, 100, 1)
      .PanelCredentialZone(2, 5, 100, 1)
      .FunctionGroup(20, "Night", {100})
      .FunctionGroupIndex(20, 1, 1)
      .FunctionGroupIndex(20, 2, 0)
      .FunctionGroupIndex(20, 2, 3);
  // The closed transaction is the parent of the command row that follows: its TransactionID 1 is
  // that row's TranID. Several cases below upset just this pair, by reopening the transaction or
  // by adding commands under a number that has no transaction.
  owner.Execute("INSERT INTO HostTransactions (TransactionID, Closed) VALUES (1, 1)");
  owner.Execute(
      "INSERT INTO TransactionSets (TranID, ControllerID, DeviceType, DeviceID)"
      " VALUES (1, 1, 'MASTER_ACCESS_ZONE', 1)");
}

// Drops the order of the findings but keeps how often each code occurs. A plain set would hide a
// break that should be reported once for each of two groups but is reported only once.
std::multiset<std::string> Codes(const std::vector<SiteFinding>& findings) {
  std::multiset<std::string> codes;
  for (const SiteFinding& f : findings) codes.insert(f.code);
  return codes;
}

// The leading space lets this be appended straight to an UPDATE statement. Groups 5 and 6 are both
// linked to this zone, so a wrong content or flag in it is expected twice, once per group.
constexpr const char* kZone11 =
    " WHERE ControllerID = 1 AND MasterAccessZoneIndex = 1";  // the groups' zone on controller 1

// Holds no site of its own. Each test builds its TempSite from the backend parameter, which lets
// one test go through many separate sites.
class SiteInvariantsTest : public testing::OnBothBackends {};

TEST_P(SiteInvariantsTest, AWholeSiteHasNoFindings) {
  TempSite site(GetParam());
  BuildWholeSite(site.owner());
  const auto findings = CheckSiteInvariants(site.owner());
  EXPECT_TRUE(findings.empty()) << FindingsText(findings);
  // A component connection in the role may run it too.
  auto conn = site.OpenInRole();
  EXPECT_TRUE(CheckSiteInvariants(*conn).empty());
}

// Every case breaks a whole site in one way and compares the complete list of codes, so a missing
// finding and an additional one both fail.
TEST_P(SiteInvariantsTest, EachBreakIsFoundUnderItsOwnCode) {
  // A std::string copy is needed because the statements below join it to string literals with +,
  // which two plain C strings do not allow.
  const std::string zone11 = kZone11;
  struct Case {
    const char* what;
    // Run in order on the owner's connection. Order matters where one statement clears the way for
    // the next: the unique index must be dropped before a second function group can take index 1,
    // and foreign keys must be off before a row may point at a missing parent.
    std::vector<std::string> statements;
    // Counts follow from the links. Unlinking zone 1 gives four codes: the zone is still marked in
    // use, groups 5 and 6 each miss a zone on controller 1, and credential 100 is still stored
    // there with index 1. The second zone on controller 1 is linked to group 5 alone and filled
    // with the right content first, so it gives a single zone-twice and nothing about its slots.
    std::multiset<std::string> codes;
  } cases[] = {
      {"linked zone not in use",
       {"UPDATE ControllerMasterAccessZones SET bUsedByAnyMDG = 0" + zone11},
       {"zone-linked-free"}},
      {"free zone marked in use",
       {"UPDATE ControllerMasterAccessZones SET bUsedByAnyMDG = 1"
        " WHERE ControllerID = 1 AND MasterAccessZoneIndex = 2"},
       {"zone-unlinked-used"}},
      {"free zone with a slot",
       {"UPDATE ControllerMasterAccessZones SET SAZ1 = 6"
        " WHERE ControllerID = 1 AND MasterAccessZoneIndex = 3"},
       {"zone-unlinked-content"}},
      {"groups unlinked from a zone still in use",
       {"DELETE FROM MasterDoorGroupsToMAZs WHERE ControllerMasterAccessZoneID ="
        " (SELECT ControllerMasterAccessZoneID FROM ControllerMasterAccessZones" +
        zone11 + ")"},
       {"zone-unlinked-used", "zone-missing", "zone-missing", "credential-zone-stale"}},
      {"slots out of order",
       {"UPDATE ControllerMasterAccessZones SET SAZ1 = 4, SAZ2 = 2" + zone11},
       {"zone-content", "zone-content"}},
      {"a zone in two door groups fills two slots",
       {"UPDATE ControllerMasterAccessZones SET SAZ3 = 0" + zone11},
       {"zone-content", "zone-content"}},
      {"flags not the group's",
       {"UPDATE ControllerMasterAccessZones SET Tag = 0" + zone11},
       {"zone-flags", "zone-flags"}},
      {"door group left the controller",
       {"DELETE FROM DoorGroupsToAccessZones WHERE DoorGroupID = 11 AND AccessZoneID ="
        " (SELECT AccessZoneID FROM ControllerStdAccesszones"
        "  WHERE ControllerID = 2 AND AccessZoneIndex = 3)"},
       {"zone-not-needed", "zone-not-needed"}},
      {"two zones on one controller",
       {"UPDATE ControllerMasterAccessZones SET SAZ1 = 2, SAZ2 = 4, SAZ3 = 4, Tag = 1,"
        " bUsedByAnyMDG = 1 WHERE ControllerID = 1 AND MasterAccessZoneIndex = 2",
        "INSERT INTO MasterDoorGroupsToMAZs (MasterDoorGroupID, ControllerMasterAccessZoneID)"
        " SELECT 5, ControllerMasterAccessZoneID FROM ControllerMasterAccessZones"
        " WHERE ControllerID = 1 AND MasterAccessZoneIndex = 2"},
       {"zone-twice"}},
      {"credential stored with another zone",
       {"UPDATE PanelCredentialZones SET MasterAccessZoneIndex = 2 WHERE ControllerID = 2"},
       {"credential-zone-stale"}},
      {"staged commands left",
       {"INSERT INTO MDGTempTransactionSets (ControllerID, DeviceType, WorkstationName,"
        " OperatorID) VALUES (1, 'ADD_CREDENTIAL', 'WS1', 3)"},
       {"staged-rows"}},
      {"host transaction open",
       {"UPDATE HostTransactions SET Closed = 0"},
       {"host-transaction-open"}},
      {"commands under an unknown host transaction",
       {"INSERT INTO TransactionSets (TranID, ControllerID, DeviceType) VALUES (77, 2, 'X')"},
       {"host-transaction-unknown"}},
      {"function group index above 255",
       {"UPDATE FunctionGroupIDtoFGIndex SET FunctionGroupIndex = 256 WHERE ControllerID = 1"},
       {"fg-index-range"}},
      {"two function groups on one index",
       {"DROP INDEX UX_FunctionGroupIDtoFGIndex_Index",
        "INSERT INTO FunctionGroups (FunctionGroupID, FunctionGroupName) VALUES (21, 'Day')",
        "INSERT INTO FunctionGroupIDtoFGIndex VALUES (21, 1, 1)"},
       {"fg-index-shared"}},
      {"one function group with two indexes",
       {"INSERT INTO FunctionGroupIDtoFGIndex VALUES (20, 1, 5)"},
       {"fg-index-twice"}},
      {"link to a deleted group",
       {"PRAGMA foreign_keys = OFF",
        "INSERT INTO MasterDoorGroupsToDoorGroups (MasterDoorGroupID, DoorGroupID)"
        " VALUES (99, 10)"},
       {"orphan-row"}},
      {"stored credential deleted",
       {"PRAGMA foreign_keys = OFF", "DELETE FROM UserCredentialFunctions",
        "DELETE FROM UserCredentialFunctionGroups", "DELETE FROM UserCredentials"},
       {"orphan-row"}},
      {"credential lock left",
       {"INSERT INTO CredentialLocks (CredentialID, OperatorName, WorkstationName)"
        " VALUES (100, 'Administrator', 'WS1')"},
       {"locks-left"}},
      {"group credential lock left",
       {"INSERT INTO MasterDoorGroupCredentialLocks (MasterDoorGroupID, OperatorName,"
        " WorkstationName) VALUES (5, 'Administrator', 'WS1')"},
       {"locks-left"}},
      {"function group lock left",
       {"INSERT INTO FunctionGroupLocks (FunctionGroupID, OperatorName, WorkstationName)"
        " VALUES (20, 'Administrator', 'WS1')"},
       {"locks-left"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new site for each case, since the damage stays in the database: a dropped index or an
    // orphaned row would otherwise add findings to the cases after it.
    TempSite site(GetParam());
    BuildWholeSite(site.owner());
    for (const std::string& sql : c.statements) {
      // The server's way of letting rows through without their parents.
      const bool unchecked = OnPostgres() && sql == "PRAGMA foreign_keys = OFF";
      site.owner().Execute(unchecked ? "SET session_replication_role = replica" : sql);
    }
    const auto findings = CheckSiteInvariants(site.owner());
    EXPECT_EQ(Codes(findings), c.codes) << FindingsText(findings);
  }
}

TEST_P(SiteInvariantsTest, FindingsNameWhatToLookAt) {
  TempSite site(GetParam());
  BuildWholeSite(site.owner());
  // Changes the slots from 2,4,4 to 2,6,4. Both groups share the zone, so this one write accounts
  // for two of the three findings expected below.
  site.owner().Execute("UPDATE ControllerMasterAccessZones SET SAZ2 = 6" + std::string(kZone11));
  site.owner().Execute("UPDATE HostTransactions SET Closed = 0");
  const auto findings = CheckSiteInvariants(site.owner());
  // Stops the test here on a wrong count, because the checks below read the findings by position.
  ASSERT_EQ(findings.size(), 3u) << FindingsText(findings);
  EXPECT_EQ(findings[0].code, "zone-content");
  // The message shows all eight slots with their zeros, but only the filled ones of what is
  // needed. It is about group 5, the first of the two sharing the zone.
  EXPECT_EQ(findings[0].message,
            "group 5 (Main) on controller 1: zone 1 (controller 1, index 1) holds"
            " 2,6,4,0,0,0,0,0, but its door groups need 2,4,4");
  // Position 2 relies on zone findings coming before those on host transactions; position 1 is
  // left for group 6.
  EXPECT_EQ(findings[2].code, "host-transaction-open");
  // The space after the number keeps a transaction such as 10 from passing as 1.
  EXPECT_NE(findings[2].message.find("host transaction 1 "), std::string::npos);
}

TEST_P(SiteInvariantsTest, TheDemoSiteIsWhole) {
  // The seeds are fixed, so a failure can be repeated with the seed that the trace prints.
  for (unsigned seed : {1u, 7u, 20240u}) {
    SCOPED_TRACE(seed);
    TempSite site(GetParam(), testing::DemoSiteContent(seed));
    const auto findings = CheckSiteInvariants(site.owner());
    EXPECT_TRUE(findings.empty()) << FindingsText(findings);
  }
}

MDG_ON_BOTH_BACKENDS(SiteInvariantsTest);

}  // namespace
}  // namespace mdg::database
