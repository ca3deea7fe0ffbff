// A fixture that runs `mdg` in-process on a fresh demo site of its own: its
// own folder, registry file, role key and log folder, so test programs may
// run side by side.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/MdgInProcess.h"
#include "database/Catalog.h"
#include "database/demo/DemoSite.h"
#include "host/cli/CliApp.h"
#include "host/client/SiteSetup.h"
#include "platform/db/Connection.h"
#include "testsupport/TempSite.h"

namespace mdg::cli {

// The demo site's master door group "Facilities".
inline constexpr Long kFacilities = 2;

class DemoSiteCliTest : public ::testing::Test {
 protected:
  static constexpr unsigned kDemoSeed = 1;

  void SetUp() override {
    dir_ = mdg::testing::MakeTempDir("mdg-cli");
    setenv("MDG_REGISTRY_FILE", (dir_ / "registry.ini").c_str(), 1);
    setenv("MDG_ROLE_KEY_FILE", (dir_ / "role.key").c_str(), 1);
    setenv("MDG_LOG_DIR", dir_.c_str(), 1);
    database::InstallCatalog();
    // Every run logs on: the cheap password hash keeps the runs quick.
    hostapp::CreateSite(
        db_file(), hostapp::HostSettings::FromEnvironment(),
        [](db::Connection& owner) { database::GenerateDemoSite(owner, kDemoSeed); },
        database::HashCost::kTestOnly);
  }
  void TearDown() override {
    owner_.reset();
    std::filesystem::remove_all(dir_);
  }

  std::string db_file() const { return (dir_ / "site.db").string(); }

  // An owner's connection to the site, opened on first use.
  db::Connection& Owner() {
    if (!owner_) {
      db::OpenOptions options;
      options.owner = true;
      owner_ = db::Connection::Open("sqlite:" + db_file(), options);
    }
    return *owner_;
  }

  // mdg with exactly these arguments; input is what the terminal types.
  MdgRun MdgRaw(const std::vector<std::string>& args, const std::string& input = "") {
    return RunMdgInProcess(args, input);
  }
  // mdg on the test's site.
  MdgRun Mdg(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.end(), {"--db", db_file()});
    return MdgRaw(args, input);
  }

  std::filesystem::path dir_;

 private:
  std::unique_ptr<db::Connection> owner_;
};

}  // namespace mdg::cli
