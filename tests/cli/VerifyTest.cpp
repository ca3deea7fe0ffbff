// `mdg verify` on the demo site: consistent as made and after each changing
// command, and a deliberately broken copy fails with the right finding.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "cli/DemoSiteCliTest.h"
#include "platform/db/Connection.h"

namespace mdg::cli {
namespace {

using ::testing::HasSubstr;

// Nothing is added to the fixture. Each test has its own site, so the ones broken on purpose stay
// apart from the consistent one.
class VerifyTest : public DemoSiteCliTest {};

TEST_F(VerifyTest, TheDemoSiteStaysConsistentThroughEveryChangingCommand) {
  // The commands build on each other on one site. The empty entry comes first and checks the site
  // as generated, and "edit" needs the group that "new" has just made.
  const std::vector<std::vector<std::string>> commands = {
      {},
      {"new", "--name", "Lobby Cover", "--add", "1,2", "--yes"},
      {"edit", "--id", "6", "--remove", "2", "--alert", "--yes"},  // the new group
      {"save-as", "--id", "4", "--name", "Night Copy", "--yes"},
      {"delete", "--id", "3", "--yes"},
      {"dg-update", "--dg", "5", "--name", "North Tower Plant Room", "--yes"},
  };
  for (const auto& command : commands) {
    const std::string what = command.empty() ? "as made" : command.front();
    SCOPED_TRACE(what);
    if (!command.empty()) {
      const MdgRun run = Mdg(command);
      // A failed command doesn't end the loop: the site is verified all the same, which shows
      // whether the failure left it inconsistent.
      EXPECT_EQ(run.code, 0) << run.out << run.err;
    }
    const MdgRun verify = Mdg({"verify"});
    EXPECT_EQ(verify.code, 0) << verify.out << verify.err;
    EXPECT_THAT(verify.out, HasSubstr("The site is consistent."));
  }
}

TEST_F(VerifyTest, ABrokenSiteFailsWithItsFinding) {
  {
    // The inner block closes this connection before mdg opens the site.
    db::OpenOptions options;
    options.owner = true;
    auto owner = db::Connection::Open("sqlite:" + db_file(), options);
    // One zone that a group still links to is marked as unused, so link and flag contradict each
    // other. MIN picks a single zone, which is why exactly one finding is expected below.
    owner->Execute(
        "UPDATE ControllerMasterAccessZones SET bUsedByAnyMDG = 0 WHERE"
        " ControllerMasterAccessZoneID = (SELECT MIN(ControllerMasterAccessZoneID)"
        " FROM MasterDoorGroupsToMAZs)");
  }
  const MdgRun verify = Mdg({"verify"});
  EXPECT_EQ(verify.code, 1) << verify.out << verify.err;
  EXPECT_THAT(verify.out, HasSubstr("zone-linked-free: zone "));
  // The line breaks on both sides pin the whole line, so "11 finding" or "1 findings" would not
  // match.
  EXPECT_THAT(verify.out, HasSubstr("\n1 finding\n"));

  const MdgRun json = Mdg({"verify", "--json"});
  EXPECT_EQ(json.code, 1) << json.out << json.err;
  const nlohmann::json findings = nlohmann::json::parse(json.out)["findings"];
  // The test must stop here on an empty list, because the next line reads the first element.
  ASSERT_EQ(findings.size(), 1u) << json.out;
  EXPECT_EQ(findings[0]["code"], "zone-linked-free");
}

// An add queued under a real transaction for a credential that no group
// stores on that controller: the replay finds the controller would keep it.
TEST_F(VerifyTest, AQueuedAddOfACredentialNothingStoresIsFound) {
  // This run fills the queue. Without its commands MAX(TranID) below would be null and the INSERT
  // would add no row.
  ASSERT_EQ(Mdg({"new", "--name", "Lobby Cover", "--add", "1,2", "--yes"}).code, 0);
  {
    db::OpenOptions options;
    options.owner = true;
    auto owner = db::Connection::Open("sqlite:" + db_file(), options);
    // The INSERT takes the newest transaction and looks for credentials that neither panel table
    // stores on the controller. MIN with GROUP BY leaves one credential for each controller, and
    // LIMIT 1 leaves one controller, so one row is added.
    const long added = owner->Execute(
        "INSERT INTO TransactionSets (TranID, ControllerID, DeviceType, DeviceID)"
        " SELECT t.TranID, t.ControllerID, 'ADD_CREDENTIAL', MIN(c.CredentialID)"
        " FROM TransactionSets t, UserCredentials c"
        " WHERE t.TranID = (SELECT MAX(TranID) FROM TransactionSets)"
        " AND NOT EXISTS (SELECT 1 FROM PanelCredentialZones p"
        "  WHERE p.ControllerID = t.ControllerID AND p.CredentialID = c.CredentialID)"
        " AND NOT EXISTS (SELECT 1 FROM PanelFunctionGroupCredentials f"
        "  WHERE f.ControllerID = t.ControllerID AND f.CredentialID = c.CredentialID)"
        " GROUP BY t.TranID, t.ControllerID LIMIT 1");
    // With no row added, the site would still be consistent and the checks below would fail for
    // the wrong reason.
    ASSERT_EQ(added, 1);
  }
  const MdgRun verify = Mdg({"verify"});
  EXPECT_EQ(verify.code, 1) << verify.out << verify.err;
  EXPECT_THAT(verify.out, HasSubstr("queue-credential-not-held: the last command for credential "));
}

}  // namespace
}  // namespace mdg::cli
