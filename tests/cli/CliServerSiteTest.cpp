// A site on a PostgreSQL server, set up and used through mdg as a site file
// is: init on an empty database (and only there), then every command with
// --db naming the server. The component and the host log in as the site's
// application role with the password from the registry; that password, and
// one in the connection string given, appear in no output, error or log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/MdgInProcess.h"
#include "database/SchemaVersion.h"
#include "host/cli/CliApp.h"
#include "host/client/CommonLibrary.h"
#include "host/client/SiteLocation.h"
#include "platform/db/Connection.h"
#include "platform/db/ServerLogin.h"
#include "testsupport/BackendTest.h"

namespace mdg::cli {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::PostgresServer;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only on PostgreSQL: every test has an empty database of its own and a
// user whose registry and key files are in a folder of the test's.
class CliServerSiteTest : public testing::OnBothBackends {
 protected:
  static constexpr const char* kOperatorSecret = "Operator-Secret-9071";

  void SetUp() override {
    testing::OnBothBackends::SetUp();
    if (IsSkipped()) return;
    server_ = PostgresServer::Shared();
    database_ = server_->CreateDatabase();
    dir_ = testing::MakeTempDir("mdg-cli-pg");
    setenv("MDG_REGISTRY_FILE", (dir_ / "registry.ini").c_str(), 1);
    setenv("MDG_ROLE_KEY_FILE", (dir_ / "role.key").c_str(), 1);
    setenv("MDG_LOG_DIR", dir_.c_str(), 1);
    // As an operator would give it: with the login's password in it.
    site_ = server_->ConnectionString(database_) + " password=" + kOperatorSecret;
  }
  void TearDown() override {
    if (server_ == nullptr) return;
    server_->DropDatabase(database_);
    unsetenv("MDG_REGISTRY_FILE");
    unsetenv("MDG_ROLE_KEY_FILE");
    fs::remove_all(dir_);
  }

  MdgRun Mdg(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.end(), {"--db", site_});
    MdgRun run = RunMdgInProcess(args, input);
    runs_.push_back(run.out + run.err);
    return run;
  }

  // The application role's password, as the registry keeps it for the site.
  std::string RolePassword() const {
    hostapp::CommonLibrary library((dir_ / "registry.ini"), (dir_ / "role.key"),
                                   hostapp::SiteName(site_));
    return library.DecryptApplicationRole(library.ReadRegValue(kApplicationRoleRegistryPath));
  }

  // No output, error text or log of the test holds any of the passwords.
  void ExpectNoPasswordShown(const std::vector<std::string>& passwords) {
    std::vector<std::string> texts = runs_;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().extension() == ".log") texts.push_back(ReadAll(entry.path()));
    }
    texts.push_back(ReadAll(server_->LogFile()));
    for (const std::string& text : texts) {
      for (const std::string& password : passwords) {
        EXPECT_THAT(text, Not(HasSubstr(password)));
      }
    }
  }

  PostgresServer* server_ = nullptr;
  std::string database_;
  std::string site_;
  fs::path dir_;
  std::vector<std::string> runs_;
};

TEST_P(CliServerSiteTest, InitMakesTheSiteOnceAndEveryCommandOpensIt) {
  const MdgRun init = Mdg({"init", "--demo"});
  ASSERT_EQ(init.code, 0) << init.err;
  EXPECT_THAT(init.out, HasSubstr(hostapp::SiteName(site_)));

  const MdgRun again = Mdg({"init", "--operator", "Somebody"});
  EXPECT_EQ(again.code, 1) << again.out;
  EXPECT_THAT(again.err, HasSubstr("already holds a site"));
  EXPECT_THAT(again.err, HasSubstr("nothing was changed"));

  const MdgRun summary = Mdg({"summary"});
  ASSERT_EQ(summary.code, 0) << summary.err;
  EXPECT_THAT(summary.out, HasSubstr("master door groups: 5"));
  EXPECT_THAT(Mdg({"list", "groups"}).out, HasSubstr("Facilities"));
  const MdgRun capacity = Mdg({"capacity"});
  EXPECT_EQ(capacity.code, 0) << capacity.err;
  EXPECT_THAT(capacity.out, HasSubstr(" standard access zones "));

  const MdgRun added = Mdg({"new", "--name", "Lobby Cover", "--add", "1,2", "--yes", "--quiet"});
  ASSERT_EQ(added.code, 0) << added.err;
  EXPECT_THAT(added.out, HasSubstr("ADD 6 Lobby Cover"));
  const MdgRun listed = Mdg({"list", "groups"});
  EXPECT_THAT(listed.out, HasSubstr("Lobby Cover"));
  EXPECT_EQ(Mdg({"verify"}).code, 0);
  EXPECT_THAT(Mdg({"queue"}).out, HasSubstr("MASTER_ACCESS_ZONE"));
  EXPECT_EQ(Mdg({"new", "--name", "Dry", "--yes", "--dry-run"}).code, 2)
      << "a server's site is not copied";

  ExpectNoPasswordShown({kOperatorSecret, RolePassword()});
}

TEST_P(CliServerSiteTest, ANewRolePasswordReplacesTheOldOneOnTheServerAndInTheRegistry) {
  ASSERT_EQ(Mdg({"init", "--operator", "Admin"}).code, 0);
  const std::string first = RolePassword();
  const std::string second = "Second-Role-Password-5150";
  const MdgRun rolekey = Mdg({"rolekey"}, second + "\n");
  ASSERT_EQ(rolekey.code, 0) << rolekey.err;
  EXPECT_EQ(RolePassword(), second);
  const MdgRun operators = Mdg({"operator", "list"});
  ASSERT_EQ(operators.code, 0) << operators.err;
  EXPECT_THAT(operators.out, HasSubstr("Admin"));

  // The server's password changed behind the registry's back: the site
  // cannot be entered, and the error says so without any password.
  server_->Admin("ALTER ROLE \"" + db::ServerLoginRole("Quorvane Users", database_) +
                 "\" PASSWORD 'Changed-Elsewhere-1'");
  const MdgRun refused = Mdg({"summary"});
  EXPECT_NE(refused.code, 0);
  EXPECT_THAT(refused.err, HasSubstr("Application role activation failed"));
  ExpectNoPasswordShown({kOperatorSecret, first, second});
}

// A site of an older version: the workstations' application role may not
// upgrade it and says who may; the owner's `mdg upgrade` does, once.
TEST_P(CliServerSiteTest, AnOlderSiteIsUpgradedByItsOwnerThenOpensForEveryone) {
  ASSERT_EQ(Mdg({"init", "--demo"}).code, 0);
  {
    db::OpenOptions as_owner;
    as_owner.owner = true;
    auto owner = db::Connection::Open(server_->ConnectionString(database_), as_owner);
    // What the step to version 2 finds on a server site of version 1.
    owner->Execute("UPDATE SiteSchema SET Version = 1");
    owner->Execute(
        "CREATE COLLATION nocase"
        " (provider = icu, locale = 'und-u-ks-level2', deterministic = false)");
  }
  const MdgRun refused = Mdg({"summary"});
  EXPECT_EQ(refused.code, 1);
  EXPECT_THAT(refused.err, HasSubstr("schema version 1"));
  EXPECT_THAT(refused.err, HasSubstr("mdg upgrade"));
  EXPECT_THAT(refused.err, HasSubstr("nothing was changed"));

  const MdgRun upgraded = Mdg({"upgrade"});
  ASSERT_EQ(upgraded.code, 0) << upgraded.err;
  EXPECT_THAT(upgraded.out,
              HasSubstr("schema version " + std::to_string(database::kSiteSchemaVersion)));
  const MdgRun summary = Mdg({"summary"});
  ASSERT_EQ(summary.code, 0) << summary.err;
  EXPECT_THAT(summary.out, HasSubstr("master door groups: 5"));
  EXPECT_EQ(Mdg({"verify"}).code, 0);
  ExpectNoPasswordShown({kOperatorSecret, RolePassword()});
}

TEST_P(CliServerSiteTest, ADatabaseHoldingOtherTablesIsNotMadeASite) {
  db::OpenOptions as_owner;
  as_owner.owner = true;
  db::Connection::Open(server_->ConnectionString(database_), as_owner)
      ->Execute("CREATE TABLE Unrelated (k INTEGER)");
  const MdgRun init = Mdg({"init"});
  EXPECT_EQ(init.code, 1);
  EXPECT_THAT(init.err, HasSubstr("is not empty"));
  EXPECT_THAT(init.err, HasSubstr("unrelated"));
  ExpectNoPasswordShown({kOperatorSecret});
}

TEST_P(CliServerSiteTest, AServerThatCannotBeReachedIsToldWithoutThePassword) {
  site_ = "postgresql://mdg:" + std::string(kOperatorSecret) + "@/nowhere?host=" + dir_.string() +
          "&port=5999";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"init"}, std::vector<std::string>{"summary"}}) {
    const MdgRun run = Mdg(args);
    EXPECT_NE(run.code, 0);
    EXPECT_THAT(run.err, Not(HasSubstr(kOperatorSecret)));
  }
  ExpectNoPasswordShown({kOperatorSecret});
}

INSTANTIATE_TEST_SUITE_P(On, CliServerSiteTest, ::testing::Values(db::Backend::kPostgres),
                         testing::BackendName);

}  // namespace
}  // namespace mdg::cli
