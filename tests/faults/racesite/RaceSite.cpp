// Makes the site that workstation_race.sh races on: the demo site with its
// client files beside it, as `mdg demo --dir FOLDER` makes it, but with the
// cheap password hash. Every command of the race logs on; the race is about
// the site's locks and zones, and the interactive hash would spend most of
// each round on logging on.
//   race_site FOLDER
#include <exception>
#include <filesystem>
#include <iostream>

#include "database/Catalog.h"
#include "database/demo/DemoSite.h"
#include "host/client/SiteLocation.h"
#include "host/client/SiteSetup.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: race_site FOLDER\n";
    return 2;
  }
  try {
    namespace hostapp = mdg::hostapp;
    const auto site = std::filesystem::absolute(std::filesystem::path(argv[1]) / "site.db");
    mdg::database::InstallCatalog();
    hostapp::CreateSite(
        site, hostapp::SettingsForSite(site, {}, hostapp::ClientFilesAt::kBeside),
        [](mdg::db::Connection& owner) { mdg::database::GenerateDemoSite(owner, 1); },
        mdg::database::HashCost::kTestOnly);
  } catch (const std::exception& e) {
    std::cerr << "race_site: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
