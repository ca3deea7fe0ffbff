/*
 * Turns the options into a working session in a fixed order: settle the site, build the host
 * client, publish the common library factory, then open the window's connection. The retry loop
 * runs that whole sequence afresh on each pass, so a failure part way leaves the caller no
 * half-filled session.
 */
#include "AdminLogOn.h"

#include <exception>

#include "host/client/CommonLibrary.h"
#include "host/client/SiteLocation.h"
#include "platform/errors/Error.h"
#include "services/ComponentState.h"
#include "services/DatabaseConnection.h"

namespace mdg::admin {

AdminSession LogOn(const AdminOptions& options) {
  AdminSession session;
  session.site = PrepareSite(options);
  const AdminSite& site = session.site;
  const std::string connection_string = hostapp::SiteConnectionString(site.database_file);
  session.host_client =
      std::make_shared<hostapp::HostClient>(connection_string, site.operator_name, site.settings);
  const hostapp::HostSettings settings = site.settings;
  // Set before the connection below is opened, because the role password comes from this library.
  // The settings are captured by copy, since the factory outlives this call.
  State().CommonLibrary = [settings] {
    return std::make_unique<hostapp::CommonLibrary>(hostapp::CommonLibrary::FromSettings(settings));
  };
  session.site_connection = OpenDatabaseConnection(connection_string);
  return session;
}

std::optional<AdminSession> LogOnOrAsk(AdminOptions options, const LogOnQuestion& ask) {
  for (;;) {
    std::string why;
    try {
      return LogOn(options);
    } catch (const std::exception& e) {
      why = e.what();
    }
    const LogOnAnswer answer = ask(why);
    switch (answer.choice) {
      case LogOnAnswer::Choice::kRetry:
        break;
      case LogOnAnswer::Choice::kOpenSite:
        // Later retries keep this file, while the operator name stays as first given.
        options.database_file = answer.database_file;
        break;
      case LogOnAnswer::Choice::kQuit:
        return std::nullopt;
    }
  }
}

}  // namespace mdg::admin
