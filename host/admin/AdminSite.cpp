#include "AdminSite.h"

#include <cstdlib>
#include <filesystem>

#include "database/demo/DemoSite.h"
#include "host/client/SiteSetup.h"
#include "platform/db/Connection.h"
#include "platform/errors/Error.h"

namespace mdg::admin {

namespace {

namespace fs = std::filesystem;

constexpr unsigned kDemoSeed = 1;

}  // namespace

std::string DemoDatabaseFile() {
  return (fs::path(MDG_DEMO_DIR) / "site.db").string();
}

AdminSite PrepareSite(const AdminOptions& options) {
  AdminSite site;
  site.database_file = options.database_file;
  if (site.database_file.empty()) {
    site.database_file = DemoDatabaseFile();
    hostapp::UseSiteFolder(fs::path(site.database_file).parent_path());
  }
  site.settings = hostapp::HostSettings::FromEnvironment();
  if (options.customize) site.settings.enable_customize = true;
  if (!fs::exists(site.database_file)) {
    if (!options.database_file.empty()) {
      Raise(err::kAutomationError, "There is no site database " + site.database_file +
                                       " (mdg init --db FILE creates one)");
    }
    hostapp::CreateSite(site.database_file, site.settings, [](db::Connection& owner) {
      database::GenerateDemoSite(owner, kDemoSeed);
    });
  }
  site.operator_name = options.operator_name.empty() ? hostapp::FirstOperator(site.database_file)
                                                     : options.operator_name;
  return site;
}

}  // namespace mdg::admin
