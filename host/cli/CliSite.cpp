#include "CliSite.h"

#include <cstdlib>

#include "host/client/SiteSetup.h"
#include "platform/errors/Error.h"

namespace mdg::cli {

namespace fs = std::filesystem;

std::string DemoDatabaseFile() {
  return (fs::path(MDG_DEMO_DIR) / "site.db").string();
}

std::string ResolveDatabaseFile(const std::string& named) {
  if (!named.empty()) {
    if (!fs::exists(named)) {
      throw UsageError("There is no site database " + named + " (mdg init --db FILE creates one)");
    }
    return named;
  }
  const fs::path demo = DemoDatabaseFile();
  if (!fs::exists(demo)) {
    throw UsageError("No --db given and there is no demo site at " + demo.string() +
                     " (mdg demo --dir " + demo.parent_path().string() + " creates it)");
  }
  hostapp::UseSiteFolder(demo.parent_path());
  return demo.string();
}

Site ResolveSite(const SiteOptions& options) {
  Site site;
  site.database_file = ResolveDatabaseFile(options.database_file);
  site.settings = hostapp::HostSettings::FromEnvironment();
  site.operator_name = options.operator_name.empty() ? hostapp::FirstOperator(site.database_file)
                                                     : options.operator_name;
  return site;
}

}  // namespace mdg::cli
