#include "CliSite.h"

#include <cstdlib>

#include "platform/db/Connection.h"
#include "platform/errors/Error.h"

namespace mdg::cli {

namespace fs = std::filesystem;

std::string DemoDatabaseFile() {
  return (fs::path(MDG_DEMO_DIR) / "site.db").string();
}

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
  UseDemoFolder(demo.parent_path());
  return demo.string();
}

Site ResolveSite(const SiteOptions& options) {
  Site site;
  site.database_file = ResolveDatabaseFile(options.database_file);
  site.settings = hostapp::HostSettings::FromEnvironment();
  site.operator_name =
      options.operator_name.empty() ? FirstOperator(site.database_file) : options.operator_name;
  return site;
}

}  // namespace mdg::cli
