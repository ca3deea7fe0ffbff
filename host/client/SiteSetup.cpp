#include "host/client/SiteSetup.h"

#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "database/Schema.h"
#include "database/SchemaVersion.h"
#include "database/ServerSite.h"
#include "host/client/CommonLibrary.h"
#include "host/client/RegistryFile.h"
#include "host/client/RoleCipher.h"
#include "host/client/SiteConnection.h"
#include "host/client/SiteLocation.h"
#include "host/client/SiteOperators.h"
#include "platform/db/Transaction.h"
#include "platform/errors/Error.h"

namespace mdg::hostapp {

namespace {

// 24 random bytes as 48 hexadecimal digits.
std::string NewPassword() {
  if (sodium_init() < 0) Raise(err::kAutomationError, "The cipher library cannot start");
  unsigned char bytes[24];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  sodium_memzero(bytes, sizeof bytes);
  return hex;
}

// mdg init makes a site on an empty database only: it must not mix a new
// site into another one, nor into anything else the database holds.
void RequireEmptyDatabase(db::Connection& owner, const std::string& site) {
  const std::vector<std::string> tables = database::ServerTables(owner);
  if (tables.empty()) return;
  const bool a_site = std::find(tables.begin(), tables.end(), "hostoperators") != tables.end();
  Raise(err::kAutomationError,
        "The database " + ShownSiteName(site) +
            (a_site ? " already holds a site"
                    : " is not empty (it holds " + std::to_string(tables.size()) +
                          " tables, the first " + tables.front() + ")") +
            "; a site is made on an empty database only; nothing was changed");
}

}  // namespace

std::string FirstOperator(const std::string& site, const HostSettings& settings) {
  return FirstOperatorOf(*OpenSiteConnection(SiteConnectionString(site), settings)).name;
}

void CreateSite(const std::filesystem::path& site_path, const HostSettings& settings,
                const std::function<void(db::Connection& owner)>& fill, database::HashCost cost) {
  const std::string site = site_path.string();
  const bool on_server = IsServerSite(site);
  const std::string database_file = on_server ? std::string() : site;
  if (!on_server && std::filesystem::exists(database_file)) {
    Raise(err::kAutomationError,
          "The site database " + database_file + " already exists; nothing was changed");
  }
  if (!on_server && std::filesystem::path(database_file).has_parent_path()) {
    std::filesystem::create_directories(std::filesystem::path(database_file).parent_path());
  }
  try {
    db::OpenOptions options;
    options.owner = true;
    auto owner = db::Connection::Open(SiteConnectionString(site), options);
    if (on_server) RequireEmptyDatabase(*owner, site);
    // One transaction: a site that cannot be made whole leaves the database
    // as empty as it was (on a server, the login role included).
    db::Transaction tx(*owner);
    database::CreateSiteSchema(*owner);
    if (fill) fill(*owner);
    std::string password = NewPassword();
    database::SetApplicationRolePassword(*owner, password, cost);
    RoleCipher::CreateKeyFileIfMissing(settings.role_key_file);
    const std::string value = RoleCipher(settings.role_key_file).Encipher(password);
    sodium_memzero(password.data(), password.size());
    RegistryFile(settings.registry_file)
        .Write(SiteValuePath(kApplicationRoleRegistryPath, SiteName(site)), value);
    tx.Commit();
    // SQLite switches to write-ahead logging outside a transaction only.
    database::UseWriteAheadLog(*owner);
  } catch (...) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
      if (!on_server) std::filesystem::remove(database_file + suffix, ec);
    }
    throw;
  }
}

}  // namespace mdg::hostapp
