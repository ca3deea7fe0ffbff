// `--dry-run` on the commands that change a site: the site keeps nothing of
// it, and it shows exactly the zone changes and controller commands that the
// real run then makes.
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
using Json = nlohmann::ordered_json;

// Each test gets a new demo site from the base fixture, so a real run in one test can't change
// what another test previews.
class DryRunTest : public DemoSiteCliTest {
 protected:
  // Everything a request or its host may write, table by table.
  std::vector<std::string> SiteContent() {
    // The snapshot opens its own connection and drops it on return, so no connection of the test
    // stays open while mdg runs.
    db::OpenOptions options;
    options.owner = true;
    auto conn = db::Connection::Open("sqlite:" + db_file(), options);
    std::vector<std::string> all;
    for (const char* table :
         {"MasterDoorGroups", "MasterDoorGroupsToDoorGroups", "MasterDoorGroupsToMAZs",
          "ControllerMasterAccessZones", "TransactionSets", "MDGTempTransactionSets",
          "CredentialLocks", "MasterDoorGroupCredentialLocks", "FunctionGroupLocks",
          "HostComponentLocks", "HostTransactions", "HostAuditLog", "FunctionGroupIDtoFGIndex",
          "PanelCredentialZones"}) {
      // The table's name is an entry of its own, so a row that moved from one table to another
      // would still make two snapshots differ.
      all.push_back(table);
      // SQL promises no row order without ORDER BY, and the snapshots are compared entry by entry.
      db::Recordset rs = conn->Query(std::string("SELECT * FROM ") + table + " ORDER BY 1");
      for (const auto& values : rs.Rows()) {
        std::string row;
        for (const db::Value& v : values) row += v.ToLogText() + ",";
        all.push_back(row);
      }
    }
    return all;
  }
};

TEST_F(DryRunTest, ADryRunKeepsNothingAndShowsWhatTheRealRunThenQueues) {
  // The requests run in this order on one site, and each real run stays in force for the next:
  // "new" makes group 6, which "edit" then changes and "delete" removes.
  struct Request {
    std::vector<std::string> command;
    const char* host_change;  // what the host changed first, if anything
  } requests[] = {
      {{"new", "--name", "Lobby Cover", "--add", "1,2", "--yes"}, nullptr},
      {{"edit", "--id", "6", "--remove", "2", "--add", "3", "--alert", "--yes"}, nullptr},
      {{"save-as", "--id", "4", "--name", "Night Copy", "--yes"}, nullptr},
      // Door group 1 has lost one of its doors.
      {{"dg-update", "--dg", "1", "--name", "North Tower Main Entrance", "--yes"},
       "DELETE FROM DoorGroupsToAccessZones WHERE DoorGroupID = 1 AND AccessZoneID = "
       "(SELECT MIN(AccessZoneID) FROM DoorGroupsToAccessZones WHERE DoorGroupID = 1)"},
      {{"delete", "--id", "6", "--yes"}, nullptr},
  };
  for (const Request& request : requests) {
    const std::vector<std::string>& command = request.command;
    SCOPED_TRACE(command.front());
    if (request.host_change != nullptr) {
      db::OpenOptions options;
      options.owner = true;
      // The host's change is made before the first snapshot, so it counts as part of the starting
      // state and not as something the dry run kept.
      db::Connection::Open("sqlite:" + db_file(), options)->Execute(request.host_change);
    }
    const std::vector<std::string> before = SiteContent();
    std::vector<std::string> dry = command;
    dry.insert(dry.end(), {"--dry-run", "--json"});
    const MdgRun preview = Mdg(dry);
    ASSERT_EQ(preview.code, 0) << preview.out << preview.err;
    // This has to come before the real run, which changes the same tables.
    EXPECT_EQ(SiteContent(), before) << "the dry run kept something";

    std::vector<std::string> real = command;
    real.push_back("--json");
    const MdgRun run = Mdg(real);
    ASSERT_EQ(run.code, 0) << run.out << run.err;

    const Json shown = Json::parse(preview.out);
    const Json done = Json::parse(run.out);
    EXPECT_TRUE(shown["dry_run"].get<bool>());
    // The dry run left the site as it was, so the real run starts from the same state and must
    // queue the same commands.
    EXPECT_EQ(shown["queued"], done["queued"]);
    EXPECT_EQ(shown["events"], done["events"]);
    if (command.front() != "save-as") {
      EXPECT_FALSE(shown["queued"].empty()) << "a change that reaches the controllers";
    }
    // The check works both ways: a copy made by "save-as" lists no zone changes, and each other
    // command must list at least one.
    EXPECT_EQ(shown["zones"].empty(), command.front() == "save-as");
  }
}

TEST_F(DryRunTest, TheTerminalShowsTheZoneChangesAndTheQueue) {
  const MdgRun run =
      Mdg({"new", "--name", "Lobby Cover", "--add", "1,2", "--yes", "--quiet", "--dry-run"});

  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Dry run: nothing was kept."));
  EXPECT_THAT(run.out, HasSubstr("controller 1 zone 2: free -> {1,8,12}"));
  EXPECT_THAT(run.out, HasSubstr("MASTER_ACCESS_ZONE"));
  // A second run reads the queue from the site itself, so a command that the preview printed but
  // also stored would show up here.
  EXPECT_THAT(Mdg({"queue"}).out, HasSubstr("No controller commands are queued."));
}

}  // namespace
}  // namespace mdg::cli
