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

#include "database/Catalog.h"
#include "database/demo/DemoSite.h"
#include "host/cli/CliApp.h"
#include "host/client/SiteSetup.h"
#include "platform/db/Connection.h"
#include "testsupport/TempSite.h"

namespace mdg::cli {

struct MdgRun {
  int code;
  std::string out;
  std::string err;
};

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
    std::vector<const char*> argv{"mdg"};
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::istringstream in(input);
    std::ostringstream out, err;
    // Its own single-instance lock: other test processes may run beside it.
    const Terminal terminal{in, out, err, "mdg-cli-test-" + std::to_string(::getpid())};
    const int code = RunCli(static_cast<int>(argv.size()), argv.data(), terminal);
    return {code, out.str(), err.str()};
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
