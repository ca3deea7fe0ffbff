// How a site on a PostgreSQL server is named and how a component connection
// logs in to it.
//
// The application role of a site on a server is a login role of its own,
// one per site database (roles belong to the whole server, so two sites on
// one server need two). The connection string given to the tools names the
// server and the database and may name the operator's own login; a
// component connection keeps the server and the database and logs in as
// the site's role instead, with the password passed as a separate libpq
// parameter, never pasted into a string.
//
// A connection string may hold a password: no text made here holds it, and
// the site's name (used in messages and as the registry value's name) is
// made of the server's address and the database alone.
#pragma once

#include <string>
#include <string_view>

namespace mdg::db {

struct ServerAddress {
  std::string host;      // empty: libpq's default (the local socket)
  std::string port;      // empty: the default port
  std::string database;  // never empty
};

// The server and database a libpq URI or keyword string names; PGHOST,
// PGPORT and PGDATABASE stand in for what it leaves out. Raises an error
// for a malformed string or one that names no database; the error text
// never holds the string's password.
ServerAddress ParseServerAddress(std::string_view conninfo);

// "postgresql://HOST:PORT/DATABASE" (a socket folder's slashes written
// %2F): the same site however its connection string is written, without
// user or password.
std::string ServerSiteName(std::string_view conninfo);

// The login role that is the application role `role` on `database`:
// "<role> <database>", shortened to the server's 63 bytes with a digest of
// the database name when longer.
std::string ServerLoginRole(std::string_view role, std::string_view database);

// The text with every password the connection string holds replaced by
// "***" (for error texts that may quote a connection string).
std::string HidePasswords(std::string text, std::string_view conninfo);

}  // namespace mdg::db
