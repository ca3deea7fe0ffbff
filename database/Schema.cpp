#include "database/Schema.h"

#include <sodium.h>

#include "platform/db/Transaction.h"
#include "platform/errors/Error.h"

namespace mdg::database {

namespace {
constexpr std::string_view kRoleTable =
    "CREATE TABLE IF NOT EXISTS ApplicationRoles ("
    " RoleName TEXT NOT NULL PRIMARY KEY,"
    " PasswordHash TEXT NOT NULL)";
}  // namespace

void CreateSiteSchema(db::Connection& owner) {
  db::Transaction tx(owner);
  owner.Execute(kRoleTable);
  for (auto sql : SiteTableStatements()) owner.Execute(sql);
  for (auto sql : HostTableStatements()) owner.Execute(sql);
  tx.Commit();
}

void SetApplicationRolePassword(db::Connection& owner, std::string_view password, HashCost cost) {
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
