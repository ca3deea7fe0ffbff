// `--dry-run` on the commands that change a site: the site keeps nothing of
// it, and it shows exactly the zone changes and controller commands that the
// real run then makes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "database/Catalog.h"
#include "database/demo/DemoSite.h"
#include "host/cli/CliApp.h"
#include "host/client/SiteSetup.h"
#include "platform/db/Connection.h"
#include "testsupport/TempSite.h"

namespace mdg::cli {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::ordered_json;

struct MdgRun {
  int code;
  std::string out;
  std::string err;
};

class DryRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::MakeTempDir("mdg-dry-run");
    setenv("MDG_REGISTRY_FILE", (dir_ / "registry.ini").c_str(), 1);
    setenv("MDG_ROLE_KEY_FILE", (dir_ / "role.key").c_str(), 1);
    setenv("MDG_LOG_DIR", dir_.c_str(), 1);
    database::InstallCatalog();
    hostapp::CreateSite(db_file(), hostapp::HostSettings::FromEnvironment(),
                        [](db::Connection& owner) { database::GenerateDemoSite(owner, 1); });
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string db_file() const { return (dir_ / "site.db").string(); }

  MdgRun Mdg(std::vector<std::string> args) {
    args.insert(args.end(), {"--db", db_file()});
    std::vector<const char*> argv{"mdg"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::istringstream in;
    std::ostringstream out, err;
    const Terminal terminal{in, out, err, "mdg-dry-run-test-" + std::to_string(::getpid())};
    const int code = RunCli(static_cast<int>(argv.size()), argv.data(), terminal);
    return {code, out.str(), err.str()};
  }

  // Everything a request or its host may write, table by table.
  std::vector<std::string> SiteContent() {
    db::OpenOptions options;
    options.owner = true;
    auto conn = db::Connection::Open("sqlite:" + db_file(), options);
    std::vector<std::string> all;
    for (const char* table :
         {"MasterDoorGroups", "MasterDoorGroupsToDoorGroups", "MasterDoorGroupsToMAZs",
          "ControllerMasterAccessZones", "TransactionSets", "MDGTempTransactionSets",
          "CredentialLocks", "FunctionGroupLocks", "HostComponentLocks", "HostTransactions",
          "HostAuditLog", "FunctionGroupIDtoFGIndex", "PanelCredentialZones"}) {
      all.push_back(table);
      db::Recordset rs = conn->Query(std::string("SELECT * FROM ") + table + " ORDER BY 1");
      for (const auto& values : rs.Rows()) {
        std::string row;
        for (const db::Value& v : values) row += v.ToLogText() + ",";
        all.push_back(row);
      }
    }
    return all;
  }

  std::filesystem::path dir_;
};

TEST_F(DryRunTest, ADryRunKeepsNothingAndShowsWhatTheRealRunThenQueues) {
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
      db::Connection::Open("sqlite:" + db_file(), options)->Execute(request.host_change);
    }
    const std::vector<std::string> before = SiteContent();
    std::vector<std::string> dry = command;
    dry.insert(dry.end(), {"--dry-run", "--json"});
    const MdgRun preview = Mdg(dry);
    ASSERT_EQ(preview.code, 0) << preview.out << preview.err;
    EXPECT_EQ(SiteContent(), before) << "the dry run kept something";

    std::vector<std::string> real = command;
    real.push_back("--json");
    const MdgRun run = Mdg(real);
    ASSERT_EQ(run.code, 0) << run.out << run.err;

    const Json shown = Json::parse(preview.out);
    const Json done = Json::parse(run.out);
    EXPECT_TRUE(shown["dry_run"].get<bool>());
    EXPECT_EQ(shown["queued"], done["queued"]);
    EXPECT_EQ(shown["events"], done["events"]);
    if (command.front() != "save-as") {
      EXPECT_FALSE(shown["queued"].empty()) << "a change that reaches the controllers";
    }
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
  EXPECT_THAT(Mdg({"queue"}).out, HasSubstr("No controller commands are queued."));
}

}  // namespace
}  // namespace mdg::cli
