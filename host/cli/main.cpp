// mdg: the reference host's command-line tool.
//
//   mdg init --db FILE [--demo] [--seed N]   create a site database
//   mdg summary --db FILE [--operator NAME]  what the site holds, as the component reads it
//   mdg demo [--dir DIR]                     create the demo site once, then summarise it
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "SiteSummary.h"
#include "database/Catalog.h"
#include "database/demo/DemoSite.h"
#include "host/client/HostSettings.h"
#include "host/client/SiteSetup.h"
#include "platform/db/Connection.h"
#include "platform/errors/Error.h"

namespace {

namespace fs = std::filesystem;
using mdg::hostapp::HostSettings;

// The first operator of the site, for a summary that names none.
std::string FirstOperator(const std::string& database_file) {
  mdg::db::OpenOptions options;
  options.owner = true;
  auto conn = mdg::db::Connection::Open("sqlite:" + database_file, options);
  mdg::db::Recordset rs =
      conn->Query("SELECT OperatorName FROM HostOperators ORDER BY OperatorID LIMIT 1");
  if (rs.IsEOF()) mdg::Raise(mdg::err::kAutomationError, "The site has no operator");
  return rs["OperatorName"].AsString();
}

void Init(const std::string& db, bool demo, unsigned seed) {
  mdg::hostapp::CreateSite(db, HostSettings::FromEnvironment(), [&](mdg::db::Connection& owner) {
    if (demo) mdg::database::GenerateDemoSite(owner, seed);
  });
  std::cout << "Created the site database " << db << (demo ? " with the demo site" : "") << "\n";
}

// Keeps the demo's registry, key and log beside its database unless the
// environment says otherwise.
void UseDemoFolder(const fs::path& dir) {
  fs::create_directories(dir);
  setenv("MDG_REGISTRY_FILE", (dir / "registry.ini").c_str(), 0);
  setenv("MDG_ROLE_KEY_FILE", (dir / "role.key").c_str(), 0);
  setenv("MDG_LOG_DIR", dir.c_str(), 0);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"mdg: master door groups of an access-control site"};
  app.require_subcommand(1);

  std::string db;
  bool demo = false;
  unsigned seed = 1;
  auto* init = app.add_subcommand("init", "Create a site database for this workstation");
  init->add_option("--db", db, "The database file to create")->required();
  init->add_flag("--demo", demo, "Fill it with the demo site");
  init->add_option("--seed", seed, "Seed of the demo site")->capture_default_str();

  std::string operator_name;
  auto* summary = app.add_subcommand("summary", "What the site holds");
  summary->add_option("--db", db, "The site database file")->required()->check(CLI::ExistingFile);
  summary->add_option("--operator", operator_name, "The operator to log on as");

  std::string dir = "mdg-demo";
  auto* demo_cmd = app.add_subcommand("demo", "Create the demo site once, then summarise it");
  demo_cmd->add_option("--dir", dir, "Folder of the demo site")->capture_default_str();

  CLI11_PARSE(app, argc, argv);
  try {
    mdg::database::InstallCatalog();
    if (*init) {
      Init(db, demo, seed);
      return 0;
    }
    if (*demo_cmd) {
      const fs::path folder = fs::absolute(dir);
      UseDemoFolder(folder);
      db = (folder / "site.db").string();
      if (!fs::exists(db)) Init(db, true, seed);
    }
    if (operator_name.empty()) operator_name = FirstOperator(db);
    return mdg::cli::PrintSiteSummary(db, operator_name, std::cout);
  } catch (const mdg::VbError& e) {
    std::cerr << "mdg: " << e.description() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "mdg: " << e.what() << "\n";
  }
  return 1;
}
