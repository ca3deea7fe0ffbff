/*
 * Settles which database file, settings and operator a log-on will use, and creates the default
 * site first when its file is missing. The steps build on each other: the file gives the settings,
 * and the settings are needed to check the client files and to find the first operator.
 */
#include "AdminSite.h"

#include <filesystem>

#include "database/demo/DemoSite.h"
#include "host/client/SiteLocation.h"
#include "host/client/SiteSetup.h"
#include "platform/db/Connection.h"
#include "platform/errors/Error.h"

namespace mdg::admin {

namespace {

namespace fs = std::filesystem;

constexpr unsigned kDemoSeed = 1;

}  // namespace

AdminSite PrepareSite(const AdminOptions& options) {
  AdminSite site;
  site.database_file = options.database_file;
  // Remembered before the default path is filled in, because only an unnamed site may be created;
  // a mistyped file name must raise instead.
  const bool default_site = site.database_file.empty();
  if (default_site) site.database_file = hostapp::DefaultSiteFile().string();
  if (!hostapp::IsServerSite(site.database_file) && !fs::exists(site.database_file)) {
    if (!default_site) {
      Raise(err::kAutomationError, "There is no site database " + site.database_file +
                                       " (mdg init --db FILE creates one)");
    }
    hostapp::CreateSite(
        site.database_file,
        hostapp::SettingsForSite(site.database_file, {}, hostapp::ClientFilesAt::kBeside),
        [](db::Connection& owner) { database::GenerateDemoSite(owner, kDemoSeed); });
  }
  site.settings = hostapp::SettingsForSite(site.database_file);
  // The option can only switch customisation on; false leaves the site's own setting as it is.
  if (options.customize) site.settings.enable_customize = true;
  try {
    hostapp::CheckClientFiles(site.settings);
  } catch (const VbError& e) {
    Raise(err::kAutomationError, "Cannot open the site " +
                                     hostapp::ShownSiteName(site.database_file) + ": " +
                                     e.description());
  }
  site.operator_name = options.operator_name.empty()
                           ? hostapp::FirstOperator(site.database_file, site.settings)
                           : options.operator_name;
  return site;
}

}  // namespace mdg::admin
