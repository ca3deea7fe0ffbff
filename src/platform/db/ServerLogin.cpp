/*
 * Reads the server's address out of a libpq connection string and derives the names a site is
 * known by. ParseServerAddress lets libpq parse the string, fills gaps from the environment and
 * insists on a database; ServerSiteName builds on its result, while ServerLoginRole works from
 * plain names. When libpq refuses the string, its message goes through HidePasswords, which
 * searches the raw string itself because there are no parsed options to take a password from.
 */
#include "platform/db/ServerLogin.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/db/LibPq.h"
#include "platform/errors/Error.h"

namespace mdg::db {

namespace {

// The server's limit on a name (NAMEDATALEN - 1 bytes).
constexpr std::size_t kMaxNameBytes = 63;

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? v : "";
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes %XX with hex digits of either case, so "a%2Fb" gives "a/b". A '%' without two hex digits
// after it is kept as it stands, so malformed text passes through without an error.
std::string PercentDecoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Every text that may be a password in the string, read leniently so that
// a string libpq refuses is hidden too: a URI's "user:password@", and the
// value after each "password =" (a keyword or a URI parameter).
std::vector<std::string> PasswordsIn(std::string_view s) {
  std::vector<std::string> found;
  if (const auto scheme = s.find("://"); scheme != std::string_view::npos) {
    const std::string_view rest = s.substr(scheme + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?"));
    // The last '@' ends the user part, so a password with an unescaped '@' is taken whole:
    // "u:a@b@host" yields "a@b".
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
      const std::string_view userinfo = authority.substr(0, at);
      if (const auto colon = userinfo.find(':'); colon != std::string_view::npos) {
        found.emplace_back(userinfo.substr(colon + 1));
      }
    }
  }
  constexpr std::string_view kKey = "password";
  for (std::size_t at = s.find(kKey); at != std::string_view::npos; at = s.find(kKey, at + 1)) {
    std::size_t i = at + kKey.size();
    while (i < s.size() && s[i] == ' ') ++i;
    if (i >= s.size() || s[i] != '=') continue;
    ++i;
    while (i < s.size() && s[i] == ' ') ++i;
    std::string value;
    if (i < s.size() && s[i] == '\'') {
      for (++i; i < s.size() && s[i] != '\''; ++i) {
        // Inside quotes a backslash makes the next character literal, so an escaped quote does not
        // end the value.
        if (s[i] == '\\' && i + 1 < s.size()) ++i;
        value += s[i];
      }
    } else {
      while (i < s.size() && s[i] != ' ' && s[i] != '&') value += s[i++];
    }
    found.push_back(value);
  }
  std::vector<std::string> all;
  for (const std::string& p : found) {
    // An empty password must not reach HidePasswords, where find would match it at every position.
    if (p.empty()) continue;
    all.push_back(p);
    // A message may quote the password percent-encoded or decoded, so both forms are searched for.
    if (const std::string decoded = PercentDecoded(p); decoded != p) all.push_back(decoded);
  }
  return all;
}

struct OptionsDeleter {
  void operator()(PQconninfoOption* o) const { Pq().PQconninfoFree(o); }
};

std::string PercentEncodedSlashes(const std::string& host) {
  std::string out;
  for (char c : host) out += c == '/' ? std::string("%2F") : std::string(1, c);
  return out;
}

}  // namespace

ServerAddress ParseServerAddress(std::string_view conninfo) {
  char* error = nullptr;
  const std::string text(conninfo);
  std::unique_ptr<PQconninfoOption, OptionsDeleter> options(
      Pq().PQconninfoParse(text.c_str(), &error));
  // Null options mean failure; libpq leaves the error null as well when it ran out of memory.
  if (!options) {
    std::string why = error != nullptr ? error : "out of memory";
    Pq().PQfreemem(error);
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    Raise(err::kDatabaseError,
          "The connection string is not valid: " + HidePasswords(why, conninfo));
  }
  ServerAddress address;
  for (const PQconninfoOption* o = options.get(); o->keyword != nullptr; ++o) {
    const std::string_view key = o->keyword;
    const std::string value = o->val != nullptr ? o->val : "";
    if (key == "host") address.host = value;
    if (key == "port") address.port = value;
    if (key == "dbname") address.database = value;
  }
  // PQconninfoParse reports only what the string itself sets, so the environment variables are
  // read here.
  if (address.host.empty()) address.host = Env("PGHOST");
  if (address.port.empty()) address.port = Env("PGPORT");
  if (address.database.empty()) address.database = Env("PGDATABASE");
  if (address.database.empty()) {
    Raise(err::kDatabaseError,
          "The connection string names no database: give it as dbname=NAME or "
          "postgresql://HOST/NAME");
  }
  return address;
}

std::string ServerSiteName(std::string_view conninfo) {
  const ServerAddress a = ParseServerAddress(conninfo);
  return "postgresql://" + PercentEncodedSlashes(a.host) + (a.port.empty() ? "" : ":" + a.port) +
         "/" + a.database;
}

std::string ServerLoginRole(std::string_view role, std::string_view database) {
  std::string name = std::string(role) + " " + std::string(database);
  if (name.size() <= kMaxNameBytes) return name;
  // The digest covers the whole database name, so long names that differ only in the part cut away
  // can still be told apart.
  std::uint64_t digest = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : database) {
    digest ^= c;
    digest *= 1099511628211ull;
  }
  char hex[18];
  std::snprintf(hex, sizeof hex, "~%016llx", static_cast<unsigned long long>(digest));
  // '~' and 16 hex digits take 17 bytes, which leaves 46 for the start of the name: a 10-byte role
  // and a 60-byte database make 71 bytes, cut to 46 + 17 = 63.
  std::size_t keep = kMaxNameBytes - (sizeof hex - 1);
  // Never cut a UTF-8 character in two.
  while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return name.substr(0, keep) + hex;
}

std::string HidePasswords(std::string text, std::string_view conninfo) {
  for (const std::string& password : PasswordsIn(conninfo)) {
    // The search resumes after the three stars, so a password such as "*" cannot match its own
    // replacement and loop forever.
    for (std::size_t at = text.find(password); at != std::string::npos;
         at = text.find(password, at + 3)) {
      text.replace(at, password.size(), "***");
    }
  }
  return text;
}

}  // namespace mdg::db
