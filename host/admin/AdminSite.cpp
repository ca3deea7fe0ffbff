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

// The demo's registry, key and log stay beside its database unless the
// environment says otherwise.
void UseDemoFolder(const fs::path& dir) {
  fs::create_directories(dir);
  setenv("MDG_REGISTRY_FILE", (dir / "registry.ini").c_str(), 0);
  setenv("MDG_ROLE_KEY_FILE", (dir / "role.key").c_str(), 0);
  setenv("MDG_LOG_DIR", dir.c_str(), 0);
}

std::string FirstOperator(const std::string& database_file) {
  db::OpenOptions options;
  options.owner = true;
  auto conn = db::Connection::Open("sqlite:" + database_file, options);
  db::Recordset rs =
      conn->Query("SELECT OperatorName FROM HostOperators ORDER BY OperatorID LIMIT 1");
  if (rs.IsEOF()) Raise(err::kAutomationError, "The site has no operator");
  return rs["OperatorName"].AsString();
}

}  // namespace

std::string DemoDatabaseFile() {
  return (fs::path(MDG_DEMO_DIR) / "site.db").string();
}

AdminSite PrepareSite(const AdminOptions& options) {
  AdminSite site;
  site.database_file = options.database_file;
  if (site.database_file.empty()) {
    site.database_file = DemoDatabaseFile();
    UseDemoFolder(fs::path(site.database_file).parent_path());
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
  site.operator_name =
      options.operator_name.empty() ? FirstOperator(site.database_file) : options.operator_name;
  return site;
}

}  // namespace mdg::admin
