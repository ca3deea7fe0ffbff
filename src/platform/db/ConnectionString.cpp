/*
 * Sorts a connection string by its form alone, opening nothing: server forms are tested first and
 * passed on whole, and whatever remains is taken as an SQLite path.
 */
#include "platform/db/ConnectionString.h"

#include <cctype>

#include "platform/errors/Error.h"

namespace mdg::db {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// "keyword = value ...": a letter or underscore run, blanks, then '='.
bool IsKeywordString(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  const std::size_t start = i;
  while (i < text.size() && (std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '_')) {
    ++i;
  }
  if (i == start) return false;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  // Only the first word counts: "host = x" matches, while in "sqlite:a=b" the run stops at the
  // colon, so the prefix keeps such a path from being taken for a server.
  return i < text.size() && text[i] == '=';
}

}  // namespace

ConnectionTarget ParseConnectionString(std::string_view text) {
  constexpr std::string_view kSqlite = "sqlite:";
  if (StartsWith(text, "postgresql://") || StartsWith(text, "postgres://") ||
      IsKeywordString(text)) {
    return {Backend::kPostgres, std::string(text)};
  }
  // Stripped before the empty check, so a lone "sqlite:" is refused like an empty string.
  if (StartsWith(text, kSqlite)) text.remove_prefix(kSqlite.size());
  if (text.empty()) {
    Raise(err::kDatabaseError,
          "The connection string is not valid: expected \"sqlite:\" followed by a file path, "
          "or a PostgreSQL connection string (postgresql://...)");
  }
  return {Backend::kSqlite, std::string(text)};
}

}  // namespace mdg::db
