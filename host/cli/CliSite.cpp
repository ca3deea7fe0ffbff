/*
 * Turns the site options into a database name and checked settings, or into an open connection.
 * Both routes start with ResolveDatabaseFile, which settles the name. CheckedSite then loads the
 * client settings that belong to it and tests them, before a caller gets a Site or a server is
 * opened.
 */
#include "CliSite.h"

#include "host/client/SiteConnection.h"
#include "host/client/SiteSetup.h"
#include "platform/errors/Error.h"

namespace mdg::cli {

namespace fs = std::filesystem;

std::string ResolveDatabaseFile(const std::string& named) {
  // A connection string is no path, so it must leave before the existence test below, which would
  // reject it.
  if (hostapp::IsServerSite(named)) return named;
  if (!named.empty()) {
    if (!fs::exists(named)) {
      throw UsageError("There is no site database " + named + " (mdg init --db FILE creates one)");
    }
    return named;
  }
  const fs::path site = hostapp::DefaultSiteFile();
  if (hostapp::IsServerSite(site.string())) return site.string();
  if (!fs::exists(site)) {
    throw UsageError("There is no site database " + site.string() +
                     " (the default site: mdg demo creates it there; --db or MDG_DB names "
                     "another)");
  }
  return site.string();
}

namespace {

Site CheckedSite(const SiteOptions& options) {
  Site site;
  site.database_file = ResolveDatabaseFile(options.database_file);
  site.settings = hostapp::SettingsForSite(site.database_file, options.client_files);
  // Only a VbError from the check becomes a UsageError; what SettingsForSite raises above passes
  // through unchanged.
  try {
    hostapp::CheckClientFiles(site.settings);
  } catch (const VbError& e) {
    throw UsageError("Cannot open the site " + site.shown_name() + ": " + e.description());
  }
  return site;
}

}  // namespace

Site ResolveSite(const SiteOptions& options) {
  Site site = CheckedSite(options);
  // Empty: the session logs the site's first operator on, on its own
  // connection.
  site.operator_name = options.operator_name;
  return site;
}

std::unique_ptr<db::Connection> OpenNamedSite(const SiteOptions& options) {
  const std::string database = ResolveDatabaseFile(options.database_file);
  // A site file is opened as its owner: its client files are not needed.
  if (!hostapp::IsServerSite(database)) {
    return hostapp::OpenSiteConnection(hostapp::SiteConnectionString(database), {});
  }
  // Resolves the same options again, this time with the settings a server connection is opened
  // with.
  const Site site = CheckedSite(options);
  return hostapp::OpenSiteConnection(site.connection_string(), site.settings);
}

}  // namespace mdg::cli
