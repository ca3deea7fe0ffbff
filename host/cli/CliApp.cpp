#include "CliApp.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <optional>
#include <ostream>

#include "CliSite.h"
#include "Commands.h"
#include "QueueReport.h"
#include "SiteSummary.h"
#include "database/Catalog.h"
#include "database/demo/DemoSite.h"
#include "host/client/SiteSetup.h"
#include "platform/errors/Error.h"

namespace mdg::cli {

namespace {

namespace fs = std::filesystem;

struct Options {
  bool yes = false;
  bool no = false;
  SiteOptions site;
  // init, demo
  std::string new_database;
  bool fill_demo = false;
  unsigned seed = 1;
  std::string demo_dir = "mdg-demo";
  // the requests
  Long id = 0;
  std::string name;
  bool tag = false, no_tag = false, alert = false, no_alert = false;
  std::vector<Long> add, remove;
  Long door_group = 0;
  std::vector<Long> contain, new_controllers, zones;
  bool deleted = false;
};

// Which subcommand the command line named.
struct Commands {
  CLI::App* init;
  CLI::App* demo;
  CLI::App* summary;
  CLI::App* create;
  CLI::App* edit;
  CLI::App* remove;
  CLI::App* save_as;
  CLI::App* dg_check;
  CLI::App* dg_update;
  CLI::App* queue;
};

void AddDatabaseOption(CLI::App* command, Options& o) {
  command->add_option("--db", o.site.database_file,
                      "The site database file (default: the demo site in the build folder)");
}

void AddSiteOptions(CLI::App* command, Options& o) {
  AddDatabaseOption(command, o);
  command->add_option("--operator", o.site.operator_name,
                      "The operator to log on as (default: the site's first operator)");
}

void AddIdList(CLI::App* command, const std::string& name, std::vector<Long>& ids,
               const std::string& what) {
  command->add_option(name, ids, what + ", separated by commas")
      ->delimiter(',')
      ->check(CLI::PositiveNumber);
}

void AddFlagPair(CLI::App* command, const std::string& flag, bool& on, bool& off,
                 const std::string& what) {
  auto* set = command->add_flag("--" + flag, on, "Set " + what);
  command->add_flag("--no-" + flag, off, "Clear " + what)->excludes(set);
}

Commands Define(CLI::App& app, Options& o) {
  app.require_subcommand(1);
  // --yes and --no may also follow the subcommand.
  app.fallthrough();
  auto* yes = app.add_flag("--yes", o.yes, "Answer every question Yes (or OK)");
  app.add_flag("--no", o.no, "Answer every question No (or Cancel)")->excludes(yes);

  Commands c{};
  c.init = app.add_subcommand("init", "Create a site database for this workstation");
  c.init->add_option("--db", o.new_database, "The database file to create")->required();
  c.init->add_flag("--demo", o.fill_demo, "Fill it with the demo site");
  c.init->add_option("--seed", o.seed, "Seed of the demo site")->capture_default_str();

  c.demo = app.add_subcommand("demo", "Create the demo site once, then summarise it");
  c.demo->add_option("--dir", o.demo_dir, "Folder of the demo site")->capture_default_str();

  c.summary = app.add_subcommand("summary", "What the site holds");
  AddSiteOptions(c.summary, o);

  c.create = app.add_subcommand("new", "Create a master door group in the properties dialog");
  AddSiteOptions(c.create, o);
  c.create->add_option("--name", o.name, "Its name")->required();
  c.create->add_flag("--tag", o.tag, "Set its Tag flag");
  c.create->add_flag("--alert", o.alert, "Set its Alert flag");
  AddIdList(c.create, "--add", o.add, "Door group IDs it contains");

  c.edit = app.add_subcommand("edit", "Change a master door group in the properties dialog");
  AddSiteOptions(c.edit, o);
  c.edit->add_option("--id", o.id, "The master door group")->required()->check(CLI::PositiveNumber);
  c.edit->add_option("--name", o.name, "Its new name");
  AddFlagPair(c.edit, "tag", o.tag, o.no_tag, "its Tag flag");
  AddFlagPair(c.edit, "alert", o.alert, o.no_alert, "its Alert flag");
  AddIdList(c.edit, "--add", o.add, "Door group IDs to add");
  AddIdList(c.edit, "--remove", o.remove, "Door group IDs to remove");

  c.remove = app.add_subcommand("delete", "Delete a master door group");
  AddSiteOptions(c.remove, o);
  c.remove->add_option("--id", o.id, "The master door group")
      ->required()
      ->check(CLI::PositiveNumber);

  c.save_as = app.add_subcommand("save-as", "Copy a master door group under a new name");
  AddSiteOptions(c.save_as, o);
  c.save_as->add_option("--id", o.id, "The master door group to copy")
      ->required()
      ->check(CLI::PositiveNumber);
  c.save_as->add_option("--name", o.name, "The copy's name (default: ask)");

  c.dg_check = app.add_subcommand("dg-check", "Check a change of a door group's controllers");
  AddSiteOptions(c.dg_check, o);
  c.dg_check->add_option("--dg", o.door_group, "The door group")
      ->required()
      ->check(CLI::PositiveNumber);
  AddIdList(c.dg_check, "--contain", o.contain, "Controller IDs the door group will hold");
  AddIdList(c.dg_check, "--new", o.new_controllers, "Controller IDs the door group gains");
  AddIdList(c.dg_check, "--zones", o.zones,
            "Standard access zone IDs the door group will hold (checks door by door)");

  c.dg_update = app.add_subcommand(
      "dg-update", "Carry a changed (or deleted) door group into its master door groups");
  AddSiteOptions(c.dg_update, o);
  c.dg_update->add_option("--dg", o.door_group, "The door group")
      ->required()
      ->check(CLI::PositiveNumber);
  c.dg_update->add_option("--name", o.name, "The door group's name")->required();
  c.dg_update->add_flag("--deleted", o.deleted, "The door group was deleted");

  c.queue = app.add_subcommand("queue", "The controller commands waiting for download");
  AddDatabaseOption(c.queue, o);
  return c;
}

std::optional<bool> Choice(bool on, bool off) {
  if (on) return true;
  if (off) return false;
  return std::nullopt;
}

void CreateSite(const std::string& database_file, bool demo, unsigned seed, std::ostream& out) {
  hostapp::CreateSite(database_file, hostapp::HostSettings::FromEnvironment(),
                      [&](db::Connection& owner) {
                        if (demo) database::GenerateDemoSite(owner, seed);
                      });
  out << "Created the site database " << database_file << (demo ? " with the demo site" : "")
      << "\n";
}

int RunRequest(const Commands& c, const Options& o, const Terminal& terminal) {
  const ui::AnswerMode mode =
      o.yes ? ui::AnswerMode::kYes : (o.no ? ui::AnswerMode::kNo : ui::AnswerMode::kAsk);
  const Site site = ResolveSite(o.site);
  if (*c.summary) return PrintSiteSummary(site.database_file, site.operator_name, terminal.out);

  CliSession session(site, terminal, mode, SaveAsAnswer{o.name});
  if (*c.create || *c.edit) {
    MainViewEdit edit;
    if (*c.create || !o.name.empty()) edit.name = o.name;
    edit.tag = Choice(o.tag, o.no_tag);
    edit.alert = Choice(o.alert, o.no_alert);
    edit.add = o.add;
    edit.remove = o.remove;
    return EditMasterDoorGroup(session, *c.create ? 0 : o.id, edit);
  }
  if (*c.remove) return DeleteMasterDoorGroup(session, o.id);
  if (*c.save_as) return SaveMasterDoorGroupAs(session, o.id);
  if (*c.dg_check) {
    return CheckDoorGroupChange(session, o.door_group, o.contain, o.new_controllers, o.zones);
  }
  return UpdateAfterDoorGroupChange(session, o.door_group, o.name, o.deleted);
}

int Run(const Commands& c, Options& o, const Terminal& terminal) {
  database::InstallCatalog();
  if (*c.init) {
    CreateSite(o.new_database, o.fill_demo, o.seed, terminal.out);
    return kExitSuccess;
  }
  if (*c.demo) {
    const fs::path folder = fs::absolute(o.demo_dir);
    hostapp::UseSiteFolder(folder);
    o.site.database_file = (folder / "site.db").string();
    if (!fs::exists(o.site.database_file)) {
      CreateSite(o.site.database_file, true, o.seed, terminal.out);
    }
    const Site site = ResolveSite(o.site);
    return PrintSiteSummary(site.database_file, site.operator_name, terminal.out);
  }
  if (*c.queue) {
    PrintTransactionQueue(ResolveDatabaseFile(o.site.database_file), terminal.out);
    return kExitSuccess;
  }
  return RunRequest(c, o, terminal);
}

}  // namespace

int RunCli(int argc, const char* const* argv, const Terminal& terminal) {
  CLI::App app{"mdg: master door groups of an access-control site"};
  Options options;
  const Commands commands = Define(app, options);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e, terminal.out, terminal.err);
    return code == 0 ? kExitSuccess : kExitUsage;
  }
  try {
    return Run(commands, options, terminal);
  } catch (const UsageError& e) {
    terminal.err << "mdg: " << e.what() << "\n";
    return kExitUsage;
  } catch (const VbError& e) {
    terminal.err << "mdg: " << e.description() << "\n";
  } catch (const std::exception& e) {
    terminal.err << "mdg: " << e.what() << "\n";
  }
  return kExitFailure;
}

}  // namespace mdg::cli
