// The site database's schema: tables, indexes, the view and the application
// role's table.
//
// The schema is made of parts, each a list of portable statements (the SQL
// that SQLite and PostgreSQL share). CreateSiteSchema runs every part, in
// order, on a connection opened as the database owner.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Connection.h"

namespace mdg::database {

// The site's own tables (controllers, door groups, master door groups,
// credentials, function groups, transaction tables, database locks, ...).
std::vector<std::string_view> SiteTableStatements();
// The reference host's tables (operators and rights, error log, audit trail,
// host transactions, component locks).
std::vector<std::string_view> HostTableStatements();

// Runs one statement of a schema part as the owner's database needs it (on
// a server: 64-bit integers, and a trigger that gives a row key its next
// value).
void ExecuteSchemaStatement(db::Connection& owner, std::string_view ddl);

// The application role every component connection must enter.
inline constexpr std::string_view kApplicationRole = "Quorvane Users";

// Creates every table, index and view and records the schema's version, in
// one transaction (on a server the application role is a login role, not a
// table: ServerSite.h). An SQLite site writes ahead (UseWriteAheadLog);
// inside a caller's transaction SQLite cannot switch, and the caller calls
// UseWriteAheadLog after its commit. REQUIRES: an owner connection on an
// empty database.
void CreateSiteSchema(db::Connection& owner);

// Stores the role's password as a salted hash (on a server: sets the site's
// login role and its password, ServerSite.h). Fast hashing is for test
// fixtures only; real sites use the interactive cost.
enum class HashCost { kInteractive, kTestOnly };
void SetApplicationRolePassword(db::Connection& owner, std::string_view password,
                                HashCost cost = HashCost::kInteractive);

}  // namespace mdg::database
