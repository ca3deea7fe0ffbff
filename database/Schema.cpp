#include "database/Schema.h"

#include <sodium.h>

#include <cctype>
#include <regex>
#include <string>

#include "database/SchemaVersion.h"
#include "database/ServerSite.h"
#include "platform/db/Transaction.h"
#include "platform/errors/Error.h"

namespace mdg::database {

namespace {
// Names are declared COLLATE UNICODE_NOCASE. SQLite connections register
// it (util::CompareNames); on PostgreSQL it names this case-insensitive ICU
// collation (unquoted names fold to lower case), which folds every letter.
constexpr std::string_view kServerNoCase =
    "CREATE COLLATION IF NOT EXISTS unicode_nocase"
    " (provider = icu, locale = 'und-u-ks-level2', deterministic = false)";

// What the tables need on PostgreSQL, kept here so that the tables are
// written once:
// - SQLite's INTEGER holds 64 bits, PostgreSQL's 32: the server's columns
//   are BIGINT (counts, process start ticks and times need 64 bits);
// - an INTEGER PRIMARY KEY on SQLite takes the next key after the highest
//   when a row is inserted without one; on the server a trigger does the
//   same (writers hold the site's write lock, so two never take one key).
constexpr std::string_view kServerNextKey = R"(
CREATE OR REPLACE FUNCTION mdg_next_key() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE next_key BIGINT;
BEGIN
  IF to_jsonb(NEW) ->> TG_ARGV[0] IS NULL THEN
    EXECUTE format('SELECT COALESCE(MAX(%I), 0) + 1 FROM %I.%I',
                   TG_ARGV[0], TG_TABLE_SCHEMA, TG_TABLE_NAME) INTO next_key;
    NEW := jsonb_populate_record(NEW, jsonb_build_object(TG_ARGV[0], next_key));
  END IF;
  RETURN NEW;
END $$)";

// Replaces the whole word `word` in `text`.
void ReplaceWord(std::string& text, std::string_view word, std::string_view by) {
  const auto is_name_char = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
  };
  std::size_t at = 0;
  while ((at = text.find(word, at)) != std::string::npos) {
    const bool starts = at == 0 || !is_name_char(text[at - 1]);
    const bool ends = at + word.size() == text.size() || !is_name_char(text[at + word.size()]);
    if (starts && ends) {
      text.replace(at, word.size(), by);
      at += by.size();
    } else {
      at += word.size();
    }
  }
}

}  // namespace

void ExecuteSchemaStatement(db::Connection& owner, std::string_view ddl) {
  if (owner.backend() != db::Backend::kPostgres) {
    owner.Execute(ddl);
    return;
  }
  static const std::regex kTable(R"(CREATE TABLE (IF NOT EXISTS )?(\w+))");
  static const std::regex kRowKey(R"((\w+) INTEGER NOT NULL PRIMARY KEY)");
  const std::string text(ddl);
  std::string server = text;
  ReplaceWord(server, "INTEGER", "BIGINT");
  owner.Execute(server);
  std::smatch table, key;
  if (std::regex_search(text, table, kTable) && std::regex_search(text, key, kRowKey)) {
    std::string column = key[1];
    for (char& c : column) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    owner.Execute("CREATE TRIGGER " + table[2].str() + "_NextKey BEFORE INSERT ON " +
                  table[2].str() + " FOR EACH ROW EXECUTE FUNCTION mdg_next_key('" + column + "')");
  }
}

namespace {
constexpr std::string_view kRoleTable =
    "CREATE TABLE IF NOT EXISTS ApplicationRoles ("
    " RoleName TEXT NOT NULL PRIMARY KEY,"
    " PasswordHash TEXT NOT NULL)";
}  // namespace

void CreateSiteSchema(db::Connection& owner) {
  db::Transaction tx(owner);
  if (owner.backend() == db::Backend::kPostgres) {
    owner.Execute(kServerNoCase);
    owner.Execute(kServerNextKey);
  }
  // A server keeps the role as a login role (ServerSite.h).
  if (owner.backend() != db::Backend::kPostgres) owner.Execute(kRoleTable);
  for (auto sql : SiteTableStatements()) ExecuteSchemaStatement(owner, sql);
  for (auto sql : HostTableStatements()) ExecuteSchemaStatement(owner, sql);
  RecordSiteSchemaVersion(owner);
  tx.Commit();
  // SQLite changes the journal mode outside a transaction only; a caller
  // that makes the whole site in one does it after its commit.
  if (!owner.InTransaction()) UseWriteAheadLog(owner);
}

void SetApplicationRolePassword(db::Connection& owner, std::string_view password, HashCost cost) {
  if (owner.backend() == db::Backend::kPostgres) {
    SetServerApplicationLogin(owner, password);
    return;
  }
  if (sodium_init() < 0) Raise(err::kAutomationError, "The cipher library cannot start");
  char hash[crypto_pwhash_STRBYTES];
  const auto ops =
      cost == HashCost::kTestOnly ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
  const auto mem =
      cost == HashCost::kTestOnly ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
  if (crypto_pwhash_str(hash, password.data(), password.size(), ops, mem) != 0) {
    Raise(7, "Out of memory while hashing the application role's password");
  }
  owner.Execute(kRoleTable);
  owner.Execute("DELETE FROM ApplicationRoles WHERE RoleName = ?", {db::Value(kApplicationRole)});
  owner.Execute("INSERT INTO ApplicationRoles (RoleName, PasswordHash) VALUES (?, ?)",
                {db::Value(kApplicationRole), db::Value(std::string(hash))});
}

}  // namespace mdg::database
