// A site records its schema's version; opening an older one upgrades it
// whole or not at all, and a newer one is refused.
#include "database/SchemaVersion.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "database/SiteInvariants.h"
#include "database/fixtures/SchemaFixtures.h"
#include "platform/errors/Error.h"
#include "testsupport/BackendTest.h"
#include "testsupport/SiteBuilder.h"

namespace mdg::database {
namespace {

namespace fs = std::filesystem;

// The first column of the first row.
std::string Text(db::Connection& c, std::string_view sql) {
  return c.Query(sql).Rows().at(0).at(0).AsString();
}

// The description of the error `open` raises; empty when it raises none.
template <class F>
std::string ErrorOf(F&& open) {
  try {
    open();
  } catch (const VbError& e) {
    return e.description();
  }
  return {};
}

// Every table's rows in one text (but the version's), to tell whether
// anything changed.
std::vector<std::string> TableNames(db::Connection& c) {
  std::vector<std::string> tables;
  const db::Recordset names = c.Query(
      "SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'SiteSchema' ORDER BY name");
  for (const db::Row& row : names.Rows()) tables.push_back(row.at(0).AsString());
  return tables;
}

std::string TableSql(db::Connection& c, const std::string& table) {
  return c.Query("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?", {table})
      .Field("sql")
      .AsString();
}

// Every row of the given tables (all of the site's when none are given).
std::string Content(db::Connection& c, std::vector<std::string> tables = {}) {
  std::string all;
  if (tables.empty()) tables = TableNames(c);
  for (const auto& table : tables) {
    all += table + ":";
    const db::Recordset rows = c.Query("SELECT * FROM " + table + " ORDER BY 1");
    for (const db::Row& row : rows.Rows()) {
      for (const db::Value& v : row) all += (v.IsNull() ? "NULL" : v.AsString()) + "|";
      all += ";";
    }
    all += "\n";
  }
  return all;
}

// An index's columns in order, lower case: "credentialid,controllerid".
std::string IndexColumns(db::Connection& c, const std::string& index) {
  if (c.backend() == db::Backend::kPostgres) {
    std::string def = c.Query(
                           "SELECT indexdef FROM pg_indexes"
                           " WHERE schemaname = current_schema() AND indexname = lower(?)",
                           {index})
                          .Field("indexdef")
                          .AsString();
    const auto open = def.rfind('(');
    def =
        open == std::string::npos ? std::string() : def.substr(open + 1, def.rfind(')') - open - 1);
    std::erase(def, ' ');
    return def;
  }
  std::string columns;
  const db::Recordset rs =
      c.Query("SELECT lower(name) FROM pragma_index_info(?) ORDER BY seqno", {index});
  for (const db::Row& row : rs.Rows()) {
    columns += (columns.empty() ? "" : ",") + row.at(0).AsString();
  }
  return columns;
}

// Every index as "name(columns)", to tell whether a site has the indexes of
// a site made now, column for column.
std::set<std::string> Indexes(db::Connection& c) {
  std::set<std::string> indexes;
  const db::Recordset rs =
      c.Query("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%'");
  for (const db::Row& row : rs.Rows()) {
    const std::string name = row.at(0).AsString();
    indexes.insert(name + "(" + IndexColumns(c, name) + ")");
  }
  return indexes;
}

// Looked up per credential as a function group leaves a controller; the
// group is in it from version 3 on.
constexpr const char* kFgCredentialIndex = "IX_PanelFunctionGroupCredentials_Credential";
constexpr const char* kGroupLocks = "MasterDoorGroupCredentialLocks";
constexpr const char* kFgCredentialColumns = "credentialid,controllerid,masterdoorgroupid";

// The same tables (and of `same_sql`, the same definitions) and indexes as a
// site made now, and no rule of a site broken.
void ExpectLikeANewSite(db::Connection& site, const std::vector<std::string>& same_sql = {}) {
  testing::TempSite fresh;
  EXPECT_EQ(TableNames(site), TableNames(fresh.owner()));
  for (const std::string& table : same_sql) {
    EXPECT_EQ(TableSql(site, table), TableSql(fresh.owner(), table));
  }
  EXPECT_EQ(Indexes(site), Indexes(fresh.owner()));
  for (const SiteFinding& f : CheckSiteInvariants(site))
    ADD_FAILURE() << f.code << ": " << f.message;
}

// A kept site file of an earlier version, copied for each test.
class KeptSite : public ::testing::Test {
 protected:
  explicit KeptSite(const char* file) : file_(file) {}
  void SetUp() override {
    dir_ = testing::MakeTempDir("mdg-kept");
    fs::copy_file(fs::path(testing::SchemaFixturesDir()) / file_, path());
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path() const { return (dir_ / "site.db").string(); }
  // A connection that opens the file as it is, upgrading nothing.
  std::unique_ptr<db::Connection> OpenAsItIs() const {
    db::OpenOptions options;
    options.owner = true;
    return db::Connection::Open("sqlite:" + path(), options);
  }

  // The rows of the file as it was kept, and its tables.
  struct Kept {
    std::string rows;
    std::vector<std::string> tables;
  };
  static Kept Keep(db::Connection& old) { return {Content(old), TableNames(old)}; }

  // Opens the file as the program does, which upgrades it, and checks that
  // it is of this version and that every row kept is still there.
  std::unique_ptr<db::Connection> OpenUpgraded(const Kept& kept) const {
    auto site = OpenSite("sqlite:" + path());
    EXPECT_EQ(SiteSchemaVersion(*site), kSiteSchemaVersion);
    EXPECT_EQ(Content(*site, kept.tables), kept.rows);
    return site;
  }

 private:
  const char* file_;
  fs::path dir_;
};

// The site file of version 1 (before versions were recorded), as the last
// program of that version made it: three door groups (Zoe, Émile, Åsa), the
// master door group "Café" with a zone on controller 1, a credential with a
// function there, the function group "Été" and an operator.
class VersionOneSite : public KeptSite {
 protected:
  VersionOneSite() : KeptSite("site-v1.db") {}
};

// The version 1 site as the program of version 2 upgraded it (its function
// group credentials looked up by credential and controller only).
class VersionTwoSite : public KeptSite {
 protected:
  VersionTwoSite() : KeptSite("site-v2.db") {}
};

TEST_F(VersionTwoSite, OpeningGivesTheFunctionGroupCredentialsTheirCoveringIndex) {
  Kept kept;
  {
    auto old = OpenAsItIs();
    ASSERT_EQ(SiteSchemaVersion(*old), 2);
    ASSERT_EQ(IndexColumns(*old, kFgCredentialIndex), "credentialid,controllerid");
    kept = Keep(*old);
  }
  auto site = OpenUpgraded(kept);
  EXPECT_EQ(IndexColumns(*site, kFgCredentialIndex), kFgCredentialColumns);
  ExpectLikeANewSite(*site);
}

// The version 2 site as the program of version 3 upgraded it (a row in
// CredentialLocks per credential locked, no group credential locks).
class VersionThreeSite : public KeptSite {
 protected:
  VersionThreeSite() : KeptSite("site-v3.db") {}
};

TEST_F(VersionThreeSite, OpeningGivesTheGroupCredentialLocksAndKeepsEveryRow) {
  Kept kept;
  {
    auto old = OpenAsItIs();
    ASSERT_EQ(SiteSchemaVersion(*old), 3);
    ASSERT_FALSE(HasTable(*old, kGroupLocks));
    kept = Keep(*old);
  }
  auto site = OpenUpgraded(kept);
  EXPECT_TRUE(site->Query("PRAGMA foreign_key_check").IsEOF());
  ExpectLikeANewSite(*site, {kGroupLocks});
}

TEST_F(VersionOneSite, OpeningUpgradesItAndKeepsEveryRow) {
  Kept kept;
  {
    auto old = OpenAsItIs();
    ASSERT_EQ(SiteSchemaVersion(*old), 1);
    EXPECT_EQ(Text(*old, "PRAGMA journal_mode"), "delete");
    kept = Keep(*old);
  }
  // Every row kept: rebuilding a parent table must not cascade to its
  // children.
  auto site = OpenUpgraded(kept);
  EXPECT_EQ(Text(*site, "PRAGMA integrity_check"), "ok");
  EXPECT_TRUE(site->Query("PRAGMA foreign_key_check").IsEOF());
  EXPECT_EQ(testing::CountRows(*site, "SELECT foreign_keys AS n FROM pragma_foreign_keys"), 1);
  EXPECT_EQ(Text(*site, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(testing::CountRows(
                *site, "SELECT COUNT(*) AS n FROM sqlite_master WHERE sql LIKE '%COLLATE NOCASE%'"),
            0);
  // The same tables, indexes and view as a site made now.
  ExpectLikeANewSite(*site);
  EXPECT_EQ(IndexColumns(*site, kFgCredentialIndex), kFgCredentialColumns);
  EXPECT_EQ(testing::CountRows(*site, "SELECT COUNT(*) AS n FROM view_hostuserfunctions"), 1);
  EXPECT_TRUE(HasColumn(*site, "CredentialLocks", "SessionID"));
  // Names now compare in every alphabet, through the rebuilt indexes.
  EXPECT_EQ(testing::CountRows(
                *site, "SELECT COUNT(*) AS n FROM MasterDoorGroups WHERE MasterDoorGroupName = ?",
                {"CAF\xC3\x89"}),
            1);
  EXPECT_THROW(site->Execute("INSERT INTO DoorGroups (DoorGroupID, DoorGroupName) VALUES (9, ?)",
                             {"\xC3\x89MILE"}),
               VbError);
  // Opening it again finds it current and changes nothing.
  const std::string after = Content(*site);
  site.reset();
  EXPECT_EQ(Content(*OpenSite("sqlite:" + path())), after);
}

TEST_F(VersionOneSite, NamesThatBecomeOneStopTheUpgradeAndNothingChanges) {
  std::string before;
  {
    auto old = OpenAsItIs();
    // Two names under SQLite's NOCASE, which folds ASCII letters only.
    old->Execute("INSERT INTO DoorGroups (DoorGroupID, DoorGroupName) VALUES (4, ?)",
                 {"\xC3\xA5SA"});
    before = Content(*old);
  }
  const std::string error = ErrorOf([&] { OpenSite("sqlite:" + path()); });
  EXPECT_NE(error.find("door groups \"\xC3\x85sa\" and \"\xC3\xA5SA\""), std::string::npos)
      << error;
  EXPECT_NE(error.find("version 2"), std::string::npos) << error;

  auto old = OpenAsItIs();
  EXPECT_EQ(SiteSchemaVersion(*old), 1);
  EXPECT_EQ(Content(*old), before);
  EXPECT_EQ(Text(*old, "PRAGMA journal_mode"), "delete");
  EXPECT_EQ(testing::CountRows(
                *old, "SELECT COUNT(*) AS n FROM sqlite_master WHERE sql LIKE '%UNICODE%'"),
            0);
}

class SchemaVersionTest : public testing::BackendTest {};

TEST_P(SchemaVersionTest, ANewSiteHasTheCurrentVersion) {
  EXPECT_EQ(SiteSchemaVersion(site().owner()), kSiteSchemaVersion);
  if (!OnPostgres()) {
    EXPECT_EQ(Text(site().owner(), "PRAGMA journal_mode"), "wal");
  }
  EXPECT_NO_THROW(UpgradeSite(site().owner()));
}

TEST_P(SchemaVersionTest, ANewerSiteIsRefusedNamingBothVersions) {
  site().owner().Execute("UPDATE SiteSchema SET Version = ?", {kSiteSchemaVersion + 1});
  const std::string error = ErrorOf([&] { OpenSite(site().connection_string()); });
  EXPECT_NE(error.find("schema version " + std::to_string(kSiteSchemaVersion + 1)),
            std::string::npos)
      << error;
  EXPECT_NE(error.find("versions up to " + std::to_string(kSiteSchemaVersion)), std::string::npos)
      << error;
  EXPECT_EQ(SiteSchemaVersion(site().owner()), kSiteSchemaVersion + 1);
}

// The application role (on a server, the site's own login) may change rows
// but not tables: it opens a site of this version only, and an older one is
// left to its owner to upgrade, with nothing changed.
TEST_P(SchemaVersionTest, TheApplicationRoleOpensOnlyASiteOfThisVersion) {
  const struct {
    long version;
    const char* says;  // nullptr: opens
  } cases[] = {
      {kSiteSchemaVersion, nullptr},
      {kSiteSchemaVersion - 1, "only as the database's owner"},
      {kSiteSchemaVersion + 1, "made by a newer version of this program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    site().owner().Execute("UPDATE SiteSchema SET Version = ?", {c.version});
    std::unique_ptr<db::Connection> conn;
    const std::string error =
        ErrorOf([&] { conn = OpenSite(site().connection_string(), testing::kTestRolePassword); });
    if (c.says == nullptr) {
      EXPECT_EQ(error, "");
      ASSERT_NE(conn, nullptr);
      EXPECT_TRUE(conn->InApplicationRole());
      EXPECT_EQ(SiteSchemaVersion(*conn), kSiteSchemaVersion);
    } else {
      EXPECT_NE(error.find(c.says), std::string::npos) << error;
      EXPECT_NE(error.find("nothing was changed"), std::string::npos) << error;
      if (OnPostgres() && c.version < kSiteSchemaVersion) {
        EXPECT_NE(error.find("mdg upgrade"), std::string::npos) << error;
      }
    }
    EXPECT_EQ(SiteSchemaVersion(site().owner()), c.version);
  }
  // A wrong password opens nothing, and says nothing of the right one.
  const std::string wrong = ErrorOf([&] { OpenSite(site().connection_string(), "wrong"); });
  EXPECT_NE(wrong, "");
  EXPECT_EQ(wrong.find(testing::kTestRolePassword), std::string::npos) << wrong;
}

// A PostgreSQL site of version 1 compared names with the collation
// `nocase`, the same rule under its old name; upgrading gives its columns
// the schema's name for it. Made here from a new site, as no file can keep
// a server's database.
TEST_P(SchemaVersionTest, AVersionOneServerSiteTakesTheCollationsNewName) {
  if (!OnPostgres()) GTEST_SKIP() << "the SQLite site of version 1 is a kept file (above)";
  db::Connection& c = site().owner();
  const auto columns_with = [&](const char* collation) {
    return testing::CountRows(c,
                              "SELECT COUNT(*) AS n FROM information_schema.columns"
                              " WHERE table_schema = current_schema() AND collation_name = ?",
                              {collation});
  };
  const long name_columns = columns_with("unicode_nocase");
  ASSERT_GT(name_columns, 20);
  c.Execute(
      "CREATE COLLATION nocase"
      " (provider = icu, locale = 'und-u-ks-level2', deterministic = false)");
  c.Execute("DROP VIEW view_hostuserfunctions");
  std::vector<std::pair<std::string, std::string>> names;
  const db::Recordset rs = c.Query(
      "SELECT table_name, column_name FROM information_schema.columns"
      " WHERE table_schema = current_schema() AND collation_name = 'unicode_nocase'");
  for (const db::Row& row : rs.Rows()) names.emplace_back(row[0].AsString(), row[1].AsString());
  for (const auto& [table, column] : names) {
    c.Execute("ALTER TABLE " + table + " ALTER COLUMN " + column + " TYPE TEXT COLLATE nocase");
  }
  c.Execute("DROP TABLE MasterDoorGroupCredentialLocks");  // version 4's
  c.Execute("DROP TABLE SiteSchema");
  c.Execute("DROP COLLATION unicode_nocase");
  c.Execute("INSERT INTO DoorGroups (DoorGroupID, DoorGroupName) VALUES (1, ?)", {"Caf\xC3\xA9"});
  ASSERT_EQ(SiteSchemaVersion(c), 1);

  UpgradeSite(c);

  EXPECT_EQ(SiteSchemaVersion(c), kSiteSchemaVersion);
  EXPECT_EQ(columns_with("unicode_nocase"), name_columns);
  EXPECT_EQ(columns_with("nocase"), 0);
  EXPECT_EQ(testing::CountRows(c, "SELECT COUNT(*) AS n FROM view_hostuserfunctions"), 0);
  EXPECT_THROW(c.Execute("INSERT INTO DoorGroups (DoorGroupID, DoorGroupName) VALUES (2, ?)",
                         {"CAF\xC3\x89"}),
               VbError);
}

// A version 2 server site gains the covering index and the group credential
// locks in the upgrade, and the workstations' login may use the locks. Made
// here from a new site put back as version 2 had it.
TEST_P(SchemaVersionTest, AVersionTwoServerSiteGainsTheCoveringIndexAndTheGroupLocks) {
  if (!OnPostgres()) GTEST_SKIP() << "the SQLite site of version 2 is a kept file (above)";
  db::Connection& c = site().owner();
  c.Execute(std::string("DROP INDEX ") + kFgCredentialIndex);
  c.Execute(std::string("CREATE INDEX ") + kFgCredentialIndex +
            " ON PanelFunctionGroupCredentials (CredentialID, ControllerID)");
  c.Execute(std::string("DROP TABLE ") + kGroupLocks);
  c.Execute("UPDATE SiteSchema SET Version = 2");
  c.Execute(
      "INSERT INTO MasterDoorGroups (MasterDoorGroupID, MasterDoorGroupName) VALUES (5, 'M')");

  UpgradeSite(c);

  EXPECT_EQ(SiteSchemaVersion(c), kSiteSchemaVersion);
  EXPECT_EQ(IndexColumns(c, kFgCredentialIndex), kFgCredentialColumns);
  site().OpenInRole()->Call("SL_MDG_LockMasterDoorGroupCredentials", {5, "alice", "WS1"});
  EXPECT_EQ(testing::CountRows(c, std::string("SELECT COUNT(*) AS n FROM ") + kGroupLocks), 1);
}

MDG_ON_BOTH_BACKENDS(SchemaVersionTest);

TEST(EmptyDatabase, IsNoSite) {
  const fs::path dir = testing::MakeTempDir("mdg-empty");
  const std::string error = ErrorOf([&] { OpenSite("sqlite:" + (dir / "site.db").string()); });
  EXPECT_NE(error.find("holds no site"), std::string::npos) << error;
  fs::remove_all(dir);
}

}  // namespace
}  // namespace mdg::database
