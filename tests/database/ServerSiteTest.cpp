// A site on a server: its application role is a login role of its own,
// which alone (with the database's owner) may touch the site's tables, and
// whose password no statement, server log or error text shows.
#include "database/ServerSite.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "database/Schema.h"
#include "database/SchemaVersion.h"
#include "platform/errors/Error.h"
#include "testsupport/BackendTest.h"
#include "testsupport/ErrorNumber.h"

namespace mdg::database {
namespace {

using testing::PostgresServer;

std::string ErrorTextOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const VbError& e) {
    return e.description();
  }
  return {};
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::unique_ptr<db::Connection> OpenAsOwner(const std::string& conninfo) {
  db::OpenOptions options;
  options.owner = true;
  return db::Connection::Open(conninfo, options);
}

// Only on PostgreSQL: SQLite has no login roles.
class ServerSiteTest : public testing::OnBothBackends {};

TEST_P(ServerSiteTest, OnlyTheApplicationRoleAndTheOwnerMayTouchTheSitesTables) {
  testing::TempSite site(GetParam());
  PostgresServer& server = *PostgresServer::Shared();
  auto app = site.OpenInRole();
  app->Execute("INSERT INTO DoorGroups (DoorGroupID, DoorGroupName) VALUES (1, 'Lobby')");
  EXPECT_EQ(app->Query("SELECT count(*) AS n FROM DoorGroups").Field("n").AsLong(), 1);
  EXPECT_NE(ErrorTextOf([&] { app->Execute("CREATE TABLE Extra (k INTEGER)"); }), "")
      << "the role may not change the schema";

  // An operator's own login on the same server reaches no table.
  server.Admin("CREATE ROLE site_operator LOGIN PASSWORD 'operator-pw'");
  auto plain = OpenAsOwner(site.connection_string() + " user=site_operator password=operator-pw");
  for (const char* table : {"DoorGroups", "HostOperators", "Controllers", "TransactionSets"}) {
    EXPECT_EQ(testing::ErrorNumberOf(
                  [&] { plain->Query(std::string("SELECT count(*) AS n FROM ") + table); }),
              err::kDatabaseError)
        << table;
  }
  EXPECT_NE(ErrorTextOf([&] { plain->Execute("DELETE FROM DoorGroups"); }), "");
  server.Admin("DROP ROLE site_operator");
}

TEST_P(ServerSiteTest, ThePasswordIsInNoStatementLogOrErrorText) {
  PostgresServer& server = *PostgresServer::Shared();
  const std::string database = server.CreateDatabase();
  // Everything the server can log of what reaches it.
  server.Admin("ALTER DATABASE " + database + " SET log_statement = 'all'");
  server.Admin("ALTER DATABASE " + database + " SET log_min_error_statement = 'debug5'");
  const std::string conninfo = server.ConnectionString(database);
  const std::string first = "First-Clear-Password-1";
  const std::string second = "Second-Clear-Password-2";
  const std::string wrong = "Wrong-Clear-Password-3";
  std::vector<std::string> texts;
  {
    auto owner = OpenAsOwner(conninfo);
    CreateSiteSchema(*owner);
    SetApplicationRolePassword(*owner, first);
    // A new password replaces the first (what mdg rolekey does).
    SetApplicationRolePassword(*owner, second);
    EXPECT_NE(ServerApplicationLogin(*owner).find(database), std::string::npos);
  }
  for (const std::string& password : {first, wrong}) {
    const std::string text = ErrorTextOf(
        [&] { db::Connection::Open(conninfo)->EnterApplicationRole(kApplicationRole, password); });
    EXPECT_NE(text, "") << "refused: " << password;
    texts.push_back(text);
  }
  auto app = db::Connection::Open(conninfo);
  app->EnterApplicationRole(kApplicationRole, second);
  EXPECT_TRUE(app->InApplicationRole());
  EXPECT_EQ(app->Query("SELECT count(*) AS n FROM HostOperators").Field("n").AsLong(), 0);
  app.reset();

  texts.push_back(ReadAll(server.LogFile()));
  ASSERT_NE(texts.back().find("ALTER ROLE"), std::string::npos) << "the statements were logged";
  for (const std::string& text : texts) {
    for (const std::string& password : {first, second, wrong}) {
      EXPECT_EQ(text.find(password), std::string::npos) << password << " in:\n" << text;
    }
  }
  server.DropDatabase(database);
}

TEST_P(ServerSiteTest, AnEmptyDatabaseHoldsNoTablesAndASiteHoldsItsOwn) {
  PostgresServer& server = *PostgresServer::Shared();
  const std::string database = server.CreateDatabase();
  {
    auto owner = OpenAsOwner(server.ConnectionString(database));
    EXPECT_TRUE(ServerTables(*owner).empty());
    CreateSiteSchema(*owner);
    const auto tables = ServerTables(*owner);
    EXPECT_NE(std::find(tables.begin(), tables.end(), "hostoperators"), tables.end());
  }
  server.DropDatabase(database);
}

// A step that makes a view anew under another owner's login than the one
// that set the site's default rights still leaves it to the application
// role. Here the view_hostuserfunctions view is made anew (the step to
// version 2 does so) after the defaults were taken back.
TEST_P(ServerSiteTest, AnUpgradeLeavesTheApplicationRoleItsRights) {
  testing::TempSite site(GetParam());
  db::Connection& owner = site.owner();
  const std::string login = ServerApplicationLogin(owner);
  owner.Execute("UPDATE SiteSchema SET Version = 1");
  owner.Execute(
      "CREATE COLLATION nocase"
      " (provider = icu, locale = 'und-u-ks-level2', deterministic = false)");
  owner.Execute("ALTER DEFAULT PRIVILEGES IN SCHEMA public REVOKE ALL ON TABLES FROM \"" + login +
                "\"");

  UpgradeSite(owner);

  auto app = site.OpenInRole();
  EXPECT_EQ(ErrorTextOf([&] { app->Query("SELECT count(*) AS n FROM view_hostuserfunctions"); }),
            "");
  EXPECT_EQ(app->Query("SELECT Version FROM SiteSchema").Field("Version").AsLong(),
            kSiteSchemaVersion);
}

INSTANTIATE_TEST_SUITE_P(On, ServerSiteTest, ::testing::Values(db::Backend::kPostgres),
                         testing::BackendName);

}  // namespace
}  // namespace mdg::database
