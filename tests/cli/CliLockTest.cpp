// The component lock seen from a second process of the same operator at the
// same workstation: mdg is refused while another client object holds the
// group open, and what it does then leaves that lock alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "database/Catalog.h"
#include "database/demo/DemoSite.h"
#include "host/cli/CliApp.h"
#include "host/client/HostClient.h"
#include "host/client/SiteSetup.h"
#include "testsupport/TempSite.h"

namespace mdg::cli {
namespace {

using ::testing::HasSubstr;

constexpr Long kFacilities = 2;
constexpr Long kComponentType = 44;

class CliLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::MakeTempDir("mdg-cli-lock");
    setenv("MDG_REGISTRY_FILE", (dir_ / "registry.ini").c_str(), 1);
    setenv("MDG_ROLE_KEY_FILE", (dir_ / "role.key").c_str(), 1);
    setenv("MDG_LOG_DIR", dir_.c_str(), 1);
    database::InstallCatalog();
    hostapp::CreateSite(db_file(), hostapp::HostSettings::FromEnvironment(),
                        [](db::Connection& owner) { database::GenerateDemoSite(owner, 1); });
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string db_file() const { return (dir_ / "site.db").string(); }

  struct Run {
    int code;
    std::string out;
  };
  Run Mdg(std::vector<std::string> args) {
    args.insert(args.end(), {"--db", db_file()});
    std::vector<const char*> argv{"mdg"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::istringstream in;
    std::ostringstream out, err;
    const Terminal terminal{in, out, err, "mdg-cli-lock-test-" + std::to_string(::getpid())};
    const int code = RunCli(static_cast<int>(argv.size()), argv.data(), terminal);
    return {code, out.str() + err.str()};
  }

  std::filesystem::path dir_;
};

TEST_F(CliLockTest, ASecondProcessOfTheSameOperatorHereIsToldTheGroupIsBeingEdited) {
  // The first process: the same operator at the same workstation, with the
  // group open in its properties dialog.
  hostapp::HostClient first("sqlite:" + db_file(), "Administrator");
  first.LockComponent(kComponentType, kFacilities);

  const std::vector<std::vector<std::string>> requests = {
      {"delete", "--id", "2", "--no"},
      {"delete", "--id", "2", "--yes"},
      {"edit", "--id", "2", "--name", "Renamed", "--yes"},
  };
  for (const auto& request : requests) {
    SCOPED_TRACE(request[0] + " " + request.back());
    const Run run = Mdg(request);
    EXPECT_EQ(run.code, 1) << run.out;
    EXPECT_THAT(run.out, HasSubstr("is being edited by Operator Administrator at Workstation " +
                                   first.ComputerName()));
    std::string holder, detail;
    hostapp::HostClient other("sqlite:" + db_file(), "Guard");
    EXPECT_TRUE(other.ComponentIsLocked(kComponentType, kFacilities, holder, detail))
        << "the first process still holds the lock";
  }
  db::OpenOptions options;
  options.owner = true;
  auto owner = db::Connection::Open("sqlite:" + db_file(), options);
  EXPECT_EQ(owner
                ->Query("SELECT MasterDoorGroupName AS n FROM MasterDoorGroups"
                        " WHERE MasterDoorGroupID = ?",
                        {db::Value(kFacilities)})
                .Field("n")
                .AsString(),
            "Facilities");
}

}  // namespace
}  // namespace mdg::cli
