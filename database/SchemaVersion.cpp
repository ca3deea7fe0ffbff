#include "database/SchemaVersion.h"

#include <regex>
#include <string>
#include <vector>

#include "database/Schema.h"
#include "database/ServerSite.h"
#include "database/Sessions.h"
#include "platform/db/Transaction.h"
#include "platform/errors/Error.h"
#include "platform/util/NameCompare.h"

namespace mdg::database {

namespace {

bool OnServer(const db::Connection& conn) {
  return conn.backend() == db::Backend::kPostgres;
}

long Count(db::Connection& conn, std::string_view sql, const db::Args& args) {
  return conn.Query(sql, args).Field("n").AsLong();
}

[[noreturn]] void RefuseVersion(long found) {
  if (found == 0) Raise(err::kDatabaseError, "The database holds no site");
  Raise(err::kDatabaseError,
        "The site database has schema version " + std::to_string(found) +
            ", made by a newer version of this program; this program knows versions up to " +
            std::to_string(kSiteSchemaVersion) +
            ". Open the site with the newer program; nothing was changed");
}

// The application role changes rows, never tables (on a server its login
// has no right to): the site's owner upgrades it.
[[noreturn]] void RefuseUpgradeInRole(const db::Connection& conn, long found) {
  Raise(err::kDatabaseError,
        "The site database has schema version " + std::to_string(found) +
            "; this program needs version " + std::to_string(kSiteSchemaVersion) +
            " and upgrades a site only as the database's owner, which this connection is not" +
            (OnServer(conn) ? " (it is the site's application role, whose login may change rows "
                              "but not tables). Open the site once with a connection string "
                              "naming the owner's login, the one that made the site (mdg upgrade "
                              "--db postgresql://OWNER@HOST/DATABASE)"
                            : ". Open the site file once as its owner") +
            "; nothing was changed");
}

// The first word after `prefix` in a schema statement ("CREATE VIEW x ...").
std::string NameAfter(std::string_view sql, const std::regex& prefix) {
  std::match_results<std::string_view::const_iterator> m;
  return std::regex_search(sql.begin(), sql.end(), m, prefix) ? m[2].str() : std::string();
}

std::vector<std::string_view> CurrentStatements() {
  std::vector<std::string_view> all = SiteTableStatements();
  for (auto sql : HostTableStatements()) all.push_back(sql);
  return all;
}

// A view stands in the way of changing the columns it reads; the step drops
// the site's views first and creates this program's afterwards.
const std::regex& ViewName() {
  static const std::regex kView(R"(CREATE VIEW (IF NOT EXISTS )?(\w+))");
  return kView;
}

void DropViews(db::Connection& owner) {
  for (auto sql : CurrentStatements()) {
    const std::string view = NameAfter(sql, ViewName());
    if (!view.empty()) owner.Execute("DROP VIEW IF EXISTS " + view);
  }
}

void CreateViews(db::Connection& owner) {
  for (auto sql : CurrentStatements()) {
    if (!NameAfter(sql, ViewName()).empty()) owner.Execute(sql);
  }
}

const std::regex& IndexName() {
  static const std::regex kIndex(R"(CREATE (?:UNIQUE )?INDEX (IF NOT EXISTS )?(\w+))");
  return kIndex;
}

// Indexes this program's schema has that the site lacks.
void CreateMissingIndexes(db::Connection& owner) {
  for (auto sql : CurrentStatements()) {
    const std::string index = NameAfter(sql, IndexName());
    if (!index.empty() && !HasIndex(owner, index)) owner.Execute(sql);
  }
}

// --- Version 2: one case rule for names ---------------------------------------

std::string WithNameCollation(std::string sql) {
  static constexpr std::string_view kOld = "COLLATE NOCASE";
  const std::string by = "COLLATE " + std::string(util::kNameCollation);
  for (std::size_t at = 0; (at = sql.find(kOld, at)) != std::string::npos; at += by.size()) {
    sql.replace(at, kOld.size(), by);
  }
  return sql;
}

// Names that were two under NOCASE and are one now ("Café" and "CAFÉ") cannot
// both stay; the operator decides which one is renamed.
void RefuseNamesThatBecomeOne(db::Connection& owner) {
  static constexpr struct {
    const char* table;
    const char* column;
    const char* what;
  } kUniqueNames[] = {
      {"DoorGroups", "DoorGroupName", "door groups"},
      {"MasterDoorGroups", "MasterDoorGroupName", "master door groups"},
      {"FunctionGroups", "FunctionGroupName", "function groups"},
      {"HostOperators", "OperatorName", "operators"},
  };
  for (const auto& u : kUniqueNames) {
    if (!HasTable(owner, u.table)) continue;
    const std::string column(u.column);
    db::Recordset rs = owner.Query(
        "SELECT MIN(" + column + ") AS a, MAX(" + column + ") AS b FROM " + u.table + " GROUP BY " +
        column + " COLLATE " + std::string(util::kNameCollation) + " HAVING COUNT(*) > 1 LIMIT 1");
    if (rs.IsEOF()) continue;
    Raise(err::kDatabaseError,
          "The site database cannot be upgraded to schema version 2: the " + std::string(u.what) +
              " \"" + rs["a"].AsString() + "\" and \"" + rs["b"].AsString() +
              "\" are one name now that names compare without regard to case in every "
              "alphabet. Rename one of them with the program that made the site, then open it "
              "again; nothing was changed");
  }
}

// SQLite cannot change a column's collation in place: each table with names
// is created anew under a temporary name, filled, and put in place of the old
// one, with the old one's indexes (the steps SQLite documents for a change
// ALTER TABLE cannot make; foreign keys are off meanwhile).
void RebuildNameTables(db::Connection& owner) {
  static const std::regex kPlainName(R"(\w+)");
  std::vector<std::pair<std::string, std::string>> tables;
  for (db::Recordset rs =
           owner.Query("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND sql LIKE ?",
                       {"%COLLATE NOCASE%"});
       !rs.IsEOF(); rs.MoveNext()) {
    tables.emplace_back(rs["name"].AsString(), rs["sql"].AsString());
  }
  for (const auto& [table, sql] : tables) {
    if (!std::regex_match(table, kPlainName)) {
      Raise(err::kDatabaseError, "The site database has a table named \"" + table +
                                     "\", which this program cannot upgrade");
    }
    std::vector<std::string> indexes;
    for (db::Recordset rs =
             owner.Query("SELECT sql FROM sqlite_master"
                         " WHERE type IN ('index', 'trigger') AND tbl_name = ? AND sql IS NOT NULL",
                         {table});
         !rs.IsEOF(); rs.MoveNext()) {
      indexes.push_back(rs["sql"].AsString());
    }
    const std::string renewed = "mdg_upgrade_" + table;
    owner.Execute("CREATE TABLE " + renewed + " " + WithNameCollation(sql.substr(sql.find('('))));
    owner.Execute("INSERT INTO " + renewed + " SELECT * FROM " + table);
    owner.Execute("DROP TABLE " + table);
    owner.Execute("ALTER TABLE " + renewed + " RENAME TO " + table);
    for (const std::string& index : indexes) owner.Execute(index);
  }
  if (!owner.Query("PRAGMA foreign_key_check").IsEOF()) {
    Raise(err::kDatabaseError,
          "The site database cannot be upgraded to schema version 2: it holds rows whose parent "
          "row is missing; nothing was changed");
  }
}

// PostgreSQL sites compared names with the ICU collation `nocase` already;
// their columns take the same rule under the name the schema now uses.
void RenameServerCollation(db::Connection& owner) {
  owner.Execute("CREATE COLLATION IF NOT EXISTS unicode_nocase FROM nocase");
  std::vector<std::pair<std::string, std::string>> columns;
  for (db::Recordset rs =
           owner.Query("SELECT table_name, column_name FROM information_schema.columns"
                       " WHERE table_schema = current_schema() AND collation_name = 'nocase'");
       !rs.IsEOF(); rs.MoveNext()) {
    columns.emplace_back(rs["table_name"].AsString(), rs["column_name"].AsString());
  }
  for (const auto& [table, column] : columns) {
    owner.Execute("ALTER TABLE \"" + table + "\" ALTER COLUMN \"" + column +
                  "\" TYPE TEXT COLLATE unicode_nocase");
  }
}

void UpgradeToVersion2(db::Connection& owner) {
  UpgradeForSessions(owner);  // a version 1 site may predate sessions
  DropViews(owner);
  if (OnServer(owner)) {
    RenameServerCollation(owner);
  } else {
    RefuseNamesThatBecomeOne(owner);
    RebuildNameTables(owner);
  }
  CreateViews(owner);
}

// --- Version 3: the function group credentials' covering index ---------------

// Puts the current schema's definition of an index in place of the one the
// site has under that name.
void RecreateIndex(db::Connection& owner, std::string_view index) {
  for (auto sql : CurrentStatements()) {
    if (NameAfter(sql, IndexName()) == index) {
      owner.Execute("DROP INDEX IF EXISTS " + std::string(index));
      owner.Execute(sql);
      return;
    }
  }
  Raise(err::kDatabaseError, "The schema has no index " + std::string(index));
}

void UpgradeToVersion3(db::Connection& owner) {
  RecreateIndex(owner, "IX_PanelFunctionGroupCredentials_Credential");
}

// --- Version 4: a lock on a master door group's credentials is one row ------

const std::regex& TableName() {
  static const std::regex kTable(R"(CREATE TABLE (IF NOT EXISTS )?(\w+))");
  return kTable;
}

// Creates a table of the current schema under that name; its indexes follow
// with the missing ones.
void CreateTable(db::Connection& owner, std::string_view table) {
  for (auto sql : CurrentStatements()) {
    if (NameAfter(sql, TableName()) == table) {
      ExecuteSchemaStatement(owner, sql);
      return;
    }
  }
  Raise(err::kDatabaseError, "The schema has no table " + std::string(table));
}

void UpgradeToVersion4(db::Connection& owner) {
  if (!HasTable(owner, "MasterDoorGroupCredentialLocks")) {
    CreateTable(owner, "MasterDoorGroupCredentialLocks");
  }
}

// -----------------------------------------------------------------------------

// Foreign keys off while tables are rebuilt (SQLite changes the setting only
// outside a transaction), and on again however the upgrade ends.
class ForeignKeysOff {
 public:
  explicit ForeignKeysOff(db::Connection& conn) : conn_(conn), sqlite_(!OnServer(conn)) {
    if (sqlite_) conn_.Execute("PRAGMA foreign_keys = OFF");
  }
  ~ForeignKeysOff() {
    if (!sqlite_) return;
    try {
      conn_.Execute("PRAGMA foreign_keys = ON");
    } catch (...) {
      // The connection is failing anyway; the next one turns them on again.
    }
  }
  ForeignKeysOff(const ForeignKeysOff&) = delete;
  ForeignKeysOff& operator=(const ForeignKeysOff&) = delete;

 private:
  db::Connection& conn_;
  bool sqlite_;
};

constexpr std::string_view kVersionTable =
    "CREATE TABLE IF NOT EXISTS SiteSchema ("
    " OneRow INTEGER NOT NULL DEFAULT 1 PRIMARY KEY CHECK (OneRow = 1),"
    " Version INTEGER NOT NULL)";

}  // namespace

bool HasTable(db::Connection& conn, std::string_view table) {
  return Count(conn,
               OnServer(conn) ? "SELECT COUNT(*) AS n FROM pg_tables"
                                " WHERE schemaname = current_schema() AND tablename = lower(?)"
                              : "SELECT COUNT(*) AS n FROM sqlite_master"
                                " WHERE type = 'table' AND name = ? COLLATE NOCASE",
               {std::string(table)}) > 0;
}

bool HasColumn(db::Connection& conn, std::string_view table, std::string_view column) {
  return Count(conn,
               OnServer(conn) ? "SELECT COUNT(*) AS n FROM information_schema.columns"
                                " WHERE table_schema = current_schema()"
                                " AND table_name = lower(?) AND column_name = lower(?)"
                              : "SELECT COUNT(*) AS n FROM pragma_table_info(?)"
                                " WHERE name = ? COLLATE NOCASE",
               {std::string(table), std::string(column)}) > 0;
}

bool HasIndex(db::Connection& conn, std::string_view index) {
  return Count(conn,
               OnServer(conn) ? "SELECT COUNT(*) AS n FROM pg_indexes"
                                " WHERE schemaname = current_schema() AND indexname = lower(?)"
                              : "SELECT COUNT(*) AS n FROM sqlite_master"
                                " WHERE type = 'index' AND name = ? COLLATE NOCASE",
               {std::string(index)}) > 0;
}

long SiteSchemaVersion(db::Connection& conn) {
  if (HasTable(conn, "SiteSchema")) {
    db::Recordset rs = conn.Query("SELECT Version FROM SiteSchema");
    if (rs.IsEOF()) Raise(err::kDatabaseError, "The site database's version is missing");
    return rs["Version"].AsLong();
  }
  return HasTable(conn, "MasterDoorGroups") ? 1 : 0;
}

void RecordSiteSchemaVersion(db::Connection& owner) {
  owner.Execute(kVersionTable);
  owner.Execute("DELETE FROM SiteSchema");
  owner.Execute("INSERT INTO SiteSchema (OneRow, Version) VALUES (1, ?)", {kSiteSchemaVersion});
}

void UseWriteAheadLog(db::Connection& owner) {
  if (OnServer(owner)) return;
  if (owner.Query("PRAGMA journal_mode").Field("journal_mode").AsString() == "wal") return;
  owner.Query("PRAGMA journal_mode = WAL");
}

void UpgradeSite(db::Connection& owner) {
  const long found = SiteSchemaVersion(owner);
  if (found < 1 || found > kSiteSchemaVersion) RefuseVersion(found);
  if (found < kSiteSchemaVersion) {
    ForeignKeysOff keys(owner);
    db::Transaction tx(owner);
    // Another workstation may have upgraded it while this one waited for
    // the write lock.
    const long now = SiteSchemaVersion(owner);
    if (now < 1 || now > kSiteSchemaVersion) RefuseVersion(now);
    if (now < kSiteSchemaVersion) {
      if (now < 2) UpgradeToVersion2(owner);
      if (now < 3) UpgradeToVersion3(owner);
      if (now < 4) UpgradeToVersion4(owner);
      CreateMissingIndexes(owner);
      RecordSiteSchemaVersion(owner);
      // The workstations' login reaches what the steps made, whoever the
      // owner's login that ran them.
      if (OnServer(owner)) GrantServerApplicationLogin(owner);
    }
    tx.Commit();
  }
  UseWriteAheadLog(owner);
}

std::unique_ptr<db::Connection> OpenSite(std::string_view connection_string,
                                         std::optional<std::string_view> role_password) {
  db::OpenOptions options;
  options.owner = !role_password;
  auto conn = db::Connection::Open(connection_string, options);
  if (!role_password) {
    UpgradeSite(*conn);
    return conn;
  }
  conn->EnterApplicationRole(kApplicationRole, *role_password);
  const long found = SiteSchemaVersion(*conn);
  if (found < 1 || found > kSiteSchemaVersion) RefuseVersion(found);
  if (found < kSiteSchemaVersion) RefuseUpgradeInRole(*conn, found);
  return conn;
}

}  // namespace mdg::database
