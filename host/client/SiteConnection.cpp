/*
 * Opens the host's site in one of two ways, chosen by the backend the connection string names. A
 * server site first needs the application role's password, fetched and deciphered through
 * CommonLibrary; a site file only has to exist. Both ways end in database::OpenSite, and failures
 * reach the caller as exceptions.
 */
#include "host/client/SiteConnection.h"

#include <sodium.h>

#include <filesystem>

#include "database/SchemaVersion.h"
#include "host/client/CommonLibrary.h"
#include "host/client/HostErrors.h"
#include "platform/db/ConnectionString.h"
#include "platform/errors/Error.h"

namespace mdg::hostapp {

std::unique_ptr<db::Connection> OpenSiteConnection(const std::string& connection_string,
                                                   const HostSettings& settings) {
  const db::ConnectionTarget target = db::ParseConnectionString(connection_string);
  if (target.backend == db::Backend::kPostgres) {
    CommonLibrary library = CommonLibrary::FromSettings(settings);
    std::string password =
        library.DecryptApplicationRole(library.ReadRegValue(kApplicationRoleRegistryPath));
    // The password is wiped whether the login succeeds or throws, so both branches must keep the
    // call.
    try {
      auto conn = database::OpenSite(connection_string, password);
      sodium_memzero(password.data(), password.size());
      return conn;
    } catch (...) {
      sodium_memzero(password.data(), password.size());
      throw;
    }
  }
  // The owner's connection would create a missing file; the host must not
  // log on to an empty database by mistake.
  std::error_code ec;
  // With an error code passed in, a path that cannot be examined also ends as kNoDatabase, not as
  // a filesystem exception.
  if (!std::filesystem::is_regular_file(target.target, ec)) {
    Raise(hosterr::kNoDatabase, "The site database \"" + target.target + "\" does not exist");
  }
  return database::OpenSite(connection_string);
}

}  // namespace mdg::hostapp
