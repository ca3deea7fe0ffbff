// Which database a connection string names.
//
//   sqlite:PATH, or a bare PATH          -> SQLite, the file at PATH
//   postgresql://..., postgres://...      -> PostgreSQL (a libpq URI)
//   host=... dbname=... (keyword=value)  -> PostgreSQL (a libpq keyword string)
//
// A relative file path that itself looks like "word=..." must be written with
// the sqlite: prefix.
#pragma once

#include <string>
#include <string_view>

#include "platform/db/Driver.h"

namespace mdg::db {

struct ConnectionTarget {
  Backend backend;
  // The file path (SQLite) or the libpq connection string (PostgreSQL).
  std::string target;
};

// Raises an error for an empty string or an empty path.
ConnectionTarget ParseConnectionString(std::string_view text);

}  // namespace mdg::db
