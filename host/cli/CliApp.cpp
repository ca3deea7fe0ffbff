#include "CliApp.h"

#include <CLI/CLI.hpp>

#include <optional>
#include <ostream>

#include "CliOptions.h"
#include "Commands.h"
#include "NameRules.h"
#include "QueueReport.h"
#include "ReportCommands.h"
#include "SiteCommands.h"
#include "SiteSummary.h"
#include "database/Catalog.h"
#include "platform/errors/Error.h"

#ifndef MDG_VERSION
#define MDG_VERSION "0"
#endif

namespace mdg::cli {

namespace {

std::optional<bool> Choice(bool on, bool off) {
  if (on) return true;
  if (off) return false;
  return std::nullopt;
}

int RunRequest(const Commands& c, const Options& o, const Terminal& terminal) {
  // A name the dialog's text box would change is refused before anything
  // runs, as the dialog refuses a name it cannot save.
  if ((c.Ran("new") || c.Ran("edit") || c.Ran("save-as")) && !o.name.empty()) {
    if (const auto refusal = NameRefusal(o.name)) {
      terminal.err << "mdg: --name: " << *refusal << "; nothing was changed\n";
      return kExitFailure;
    }
  }
  const Site site = ResolveSite(o.site);
  if (c.Ran("summary")) return PrintSiteSummary(site, terminal.out);

  const SessionOutput output{
      o.yes ? ui::AnswerMode::kYes : (o.no ? ui::AnswerMode::kNo : ui::AnswerMode::kAsk), o.quiet};
  CliSession session(site, terminal, output, SaveAsAnswer{o.name});
  if (c.Ran("new") || c.Ran("edit")) {
    MainViewEdit edit;
    if (c.Ran("new") || !o.name.empty()) edit.name = o.name;
    edit.tag = Choice(o.tag, o.no_tag);
    edit.alert = Choice(o.alert, o.no_alert);
    edit.add = o.add;
    edit.remove = o.remove;
    return EditMasterDoorGroup(session, c.Ran("new") ? 0 : o.id, edit);
  }
  if (c.Ran("delete")) return DeleteMasterDoorGroup(session, o.id);
  if (c.Ran("save-as")) return SaveMasterDoorGroupAs(session, o.id);
  if (c.Ran("dg-check")) {
    return CheckDoorGroupChange(session, o.door_group, o.contain, o.new_controllers, o.zones);
  }
  return UpdateAfterDoorGroupChange(session, o.door_group, o.name, o.deleted);
}

// `mdg help [COMMAND]`, read before the parser, which would take a command
// named after help as a command to run.
int ShowHelp(const CLI::App& app, int argc, const char* const* argv, const Terminal& terminal) {
  if (argc < 3) {
    terminal.out << app.help();
    return kExitSuccess;
  }
  const std::string topic = argv[2];
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->get_name() == topic && argc == 3) {
      terminal.out << command->help();
      return kExitSuccess;
    }
  }
  terminal.err << "mdg: there is no command \"" << topic << "\" (mdg help lists the commands)\n";
  return kExitUsage;
}

int Run(const Commands& c, const Options& o, const Terminal& terminal) {
  database::InstallCatalog();
  if (c.Ran("init")) return InitSite(o, terminal);
  if (c.Ran("demo")) return MakeDemoSite(o, terminal);
  if (c.Ran("rolekey")) return StoreRoleKey(o, terminal);
  if (c.Ran("operator")) return ManageOperators(c, o, terminal);
  if (c.Ran("list") || c.Ran("show") || c.Ran("capacity")) return Report(c, o, terminal);
  if (c.Ran("queue")) {
    PrintTransactionQueue(ResolveDatabaseFile(o.site.database_file), terminal.out);
    return kExitSuccess;
  }
  return RunRequest(c, o, terminal);
}

// The first word that is not an option must name a command.
std::optional<std::string> UnknownCommand(const CLI::App& app, int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (!word.empty() && word.front() == '-') continue;
    for (const CLI::App* command : app.get_subcommands({})) {
      if (command->get_name() == word) return std::nullopt;
    }
    return word;
  }
  return std::nullopt;
}

}  // namespace

int RunCli(int argc, const char* const* argv, const Terminal& terminal) {
  CLI::App app{"mdg: master door groups of an access-control site", "mdg"};
  app.set_version_flag("--version", std::string("mdg ") + MDG_VERSION);
  app.footer(
      "mdg help COMMAND shows a command's options. Exit codes: 0 done, 1 refused, "
      "failed or cancelled, 2 a command line or site that cannot be used.");
  Options options;
  const Commands commands = Define(app, options);
  if (argc >= 2 && std::string(argv[1]) == "help") return ShowHelp(app, argc, argv, terminal);
  if (const auto unknown = UnknownCommand(app, argc, argv)) {
    terminal.err << "mdg: unknown command \"" << *unknown << "\" (mdg help lists the commands)\n";
    return kExitUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e, terminal.out, terminal.err);
    return code == 0 ? kExitSuccess : kExitUsage;
  }
  if (commands.Chosen() == nullptr) {
    terminal.err << "mdg: a command is required\n" << app.help();
    return kExitUsage;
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
