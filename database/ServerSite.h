// What a site on a PostgreSQL server has besides its tables: the login role
// that is its application role.
//
// On SQLite the application role is a row holding the password's hash, and
// the component's connection proves it knows the password before the
// connection runs anything. A server checks passwords itself, so there the
// role is a login role of the site's own (its name is the role's and the
// database's, db::ServerLoginRole) with a SCRAM-SHA-256 password: it may
// read and write the site's tables and nothing else, and no other login
// but the database's owner has any right on them. The password is made into
// the server's verifier on this side, so no statement, server log or error
// text holds it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Connection.h"

namespace mdg::database {

// The site's login role on the owner connection's database.
std::string ServerApplicationLogin(db::Connection& owner);

// Creates the site's login role when missing (one left by an earlier site of
// the same database name is taken over), sets its password, gives it its
// rights on the site's tables (and on those the owner creates later) and
// takes every right on them from everyone else. REQUIRES: the owner's connection to a server, after
// the schema.
void SetServerApplicationLogin(db::Connection& owner, std::string_view password);

// Gives the site's login role, when there is one, its rights on every table
// of the site again and takes them from everyone else: after an upgrade, on
// the tables and views a step made anew (the default rights cover only
// those made by the login that set them). REQUIRES: the owner's connection
// to a server.
void GrantServerApplicationLogin(db::Connection& owner);

// The tables of the owner connection's schema, by name: a database that
// holds any is not an empty database.
std::vector<std::string> ServerTables(db::Connection& owner);

}  // namespace mdg::database
