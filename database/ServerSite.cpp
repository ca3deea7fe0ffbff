/*
 * Creates the PostgreSQL login that works on the site's tables, gives it its rights, and lists the
 * tables of the current schema. Setting the login derives its name from the database, creates the
 * role if needed, stores a password verifier and a search path and then applies the rights, all in
 * one transaction. Granting again repeats the rights step alone and does nothing when the role is
 * absent. Database and schema are read from the connection, so its search path decides which
 * schema is affected.
 */
#include "database/ServerSite.h"

#include "database/Schema.h"
#include "platform/db/ServerLogin.h"
#include "platform/db/Transaction.h"

namespace mdg::database {

namespace {

// Names and the verifier enter the statements that take no parameters
// (role and grant statements) quoted the server's way.
std::string Quoted(std::string_view text, char quote) {
  std::string out(1, quote);
  // A quote inside the text is doubled, so the name a"b becomes "a""b" and does not end early.
  for (char c : text) {
    if (c == quote) out += quote;
    out += c;
  }
  return out + quote;
}

std::string Schema(db::Connection& owner) {
  return owner.Query("SELECT current_schema() AS s").Field("s").AsString();
}

bool LoginExists(db::Connection& owner, const std::string& login) {
  return !owner.Query("SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = ?", {db::Value(login)})
              .IsEOF();
}

void Grant(db::Connection& owner, const std::string& login) {
  const std::string role = Quoted(login, '"');
  const std::string schema = Quoted(Schema(owner), '"');
  owner.Execute("REVOKE ALL ON ALL TABLES IN SCHEMA " + schema + " FROM PUBLIC");
  // Rights on tables are of no use to the role without USAGE on the schema that holds them.
  owner.Execute("GRANT USAGE ON SCHEMA " + schema + " TO " + role);
  owner.Execute("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA " + schema + " TO " +
                role);
  // Tables the owner adds later (a newer version's) are the role's too.
  owner.Execute("ALTER DEFAULT PRIVILEGES IN SCHEMA " + schema +
                " GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO " + role);
}

}  // namespace

std::string ServerApplicationLogin(db::Connection& owner) {
  const std::string database = owner.Query("SELECT current_database() AS d").Field("d").AsString();
  return db::ServerLoginRole(kApplicationRole, database);
}

void SetServerApplicationLogin(db::Connection& owner, std::string_view password) {
  const std::string login = ServerApplicationLogin(owner);
  const std::string role = Quoted(login, '"');
  db::Transaction tx(owner);
  // CREATE ROLE has no IF NOT EXISTS form, so the catalog is asked first. NOINHERIT keeps the role
  // from automatically using the rights of roles it is made a member of.
  if (!LoginExists(owner, login)) owner.Execute("CREATE ROLE " + role + " LOGIN NOINHERIT");
  // Runs for a new and an existing role alike, so a role taken over loses its old password.
  owner.Execute("ALTER ROLE " + role + " PASSWORD " +
                Quoted(owner.PasswordVerifier(login, password), '\''));
  // The site's tables are found however the login's own search path is set.
  owner.Execute("ALTER ROLE " + role + " SET search_path = " + Quoted(Schema(owner), '"'));
  Grant(owner, login);
  tx.Commit();
}

void GrantServerApplicationLogin(db::Connection& owner) {
  const std::string login = ServerApplicationLogin(owner);
  if (LoginExists(owner, login)) Grant(owner, login);
}

// The kinds r, v and p are ordinary tables, views and partitioned tables, so a schema with nothing
// but views still yields names.
std::vector<std::string> ServerTables(db::Connection& owner) {
  db::Recordset rs = owner.Query(
      "SELECT c.relname AS name FROM pg_catalog.pg_class c"
      " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
      " WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'v', 'p')"
      " ORDER BY c.relname");
  std::vector<std::string> names;
  for (; !rs.IsEOF(); rs.MoveNext()) names.push_back(rs.Field("name").AsString());
  return names;
}

}  // namespace mdg::database
