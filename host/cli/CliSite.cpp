#include "CliSite.h"

#include "host/client/SiteSetup.h"
#include "platform/errors/Error.h"

namespace mdg::cli {

namespace fs = std::filesystem;

std::string ResolveDatabaseFile(const std::string& named) {
  if (!named.empty()) {
    if (!fs::exists(named)) {
      throw UsageError("There is no site database " + named + " (mdg init --db FILE creates one)");
    }
    return named;
  }
  const fs::path site = hostapp::DefaultSiteFile();
  if (!fs::exists(site)) {
    throw UsageError("There is no site database " + site.string() +
                     " (the default site: mdg demo creates it there; --db or MDG_DB names "
                     "another)");
  }
  return site.string();
}

Site ResolveSite(const SiteOptions& options) {
  Site site;
  site.database_file = ResolveDatabaseFile(options.database_file);
  site.settings = hostapp::SettingsForSite(site.database_file, options.client_files);
  try {
    hostapp::CheckClientFiles(site.settings);
  } catch (const VbError& e) {
    throw UsageError("Cannot open the site " + site.database_file + ": " + e.description());
  }
  site.operator_name = options.operator_name.empty() ? hostapp::FirstOperator(site.database_file)
                                                     : options.operator_name;
  return site;
}

}  // namespace mdg::cli
