/*
 * Takes one mdg command line from its words to an exit code. RunCli settles help, the bare
 * completion and man commands and unknown words itself, then has CLI11 fill the Options and passes
 * them to RunCaught, which turns exceptions into a code and an error text. Run picks the handler,
 * and requests that drive the component go through RunRequest and a CliSession. The Json pointer
 * handed down the whole way selects the form of the answer: null means text, otherwise the
 * handlers fill the object and RunCli prints it at the end.
 */
#include "CliApp.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <optional>
#include <ostream>
#include <sstream>

#include "CliOptions.h"
#include "Commands.h"
#include "DryRun.h"
#include "HelpExports.h"
#include "NameRules.h"
#include "QueueReport.h"
#include "ReportCommands.h"
#include "SiteCommands.h"
#include "SiteSummary.h"
#include "SiteVerify.h"
#include "database/Catalog.h"
#include "host/client/SiteConnection.h"
#include "platform/errors/Error.h"

#ifndef MDG_VERSION
// Stands in when the build defines no version; --version then prints "mdg 0".
#define MDG_VERSION "0"
#endif

namespace mdg::cli {

namespace {

// Folds a pair such as --tag and --no-tag into three states. Neither flag gives nullopt, which
// leaves that field of the edit unset; the parser refuses both together.
std::optional<bool> Choice(bool on, bool off) {
  if (on) return true;
  if (off) return false;
  return std::nullopt;
}

// The commands for which RunRequest compares the site before and after, and makes a private copy
// for --dry-run. dg-check drives the component too but is not among them.
bool Changes(const Commands& c) {
  return c.Ran("new") || c.Ran("edit") || c.Ran("delete") || c.Ran("save-as") || c.Ran("dg-update");
}

int RunOnComponent(const Commands& c, const Options& o, CliSession& session) {
  if (c.Ran("new") || c.Ran("edit")) {
    MainViewEdit edit;
    // A new group passes its name on whatever it is, while edit passes one only if it is not
    // empty, so a missing --name is not taken for a request to clear the name.
    if (c.Ran("new") || !o.name.empty()) edit.name = o.name;
    edit.tag = Choice(o.tag, o.no_tag);
    edit.alert = Choice(o.alert, o.no_alert);
    edit.add = o.add;
    edit.remove = o.remove;
    // IDs on the command line start at 1, which leaves 0 free to mean a group that does not exist
    // yet.
    return EditMasterDoorGroup(session, c.Ran("new") ? 0 : o.id, edit);
  }
  if (c.Ran("delete")) return DeleteMasterDoorGroup(session, o.id);
  if (c.Ran("save-as")) return SaveMasterDoorGroupAs(session, o.id);
  if (c.Ran("dg-check")) {
    return CheckDoorGroupChange(session, o.door_group, o.contain, o.new_controllers, o.zones);
  }
  return UpdateAfterDoorGroupChange(session, o.door_group, o.name, o.deleted);
}

std::unique_ptr<db::Connection> OpenSite(const Site& site) {
  return hostapp::OpenSiteConnection(site.connection_string(), site.settings);
}

int RunRequest(const Commands& c, const Options& o, const Terminal& terminal, Json* answer) {
  // A name the dialog's text box would change is refused before anything
  // runs, as the dialog refuses a name it cannot save.
  if ((c.Ran("new") || c.Ran("edit") || c.Ran("save-as")) && !o.name.empty()) {
    if (const auto refusal = NameRefusal(o.name)) {
      throw RefusedError("--name: " + *refusal + "; nothing was changed");
    }
  }
  const Site site = ResolveSite(o.site);
  if (c.Ran("summary")) return PrintSiteSummary(site, terminal.out);

  Transcript transcript;
  const SessionOutput output{
      o.yes ? ui::AnswerMode::kYes : (o.no ? ui::AnswerMode::kNo : ui::AnswerMode::kAsk), o.quiet,
      answer != nullptr ? &transcript : nullptr};
  std::optional<DryRunSite> dry_run;
  if (o.dry_run && Changes(c)) dry_run.emplace(site);
  // From here on the code opens working, not site. Opening site instead would let a dry run reach
  // the real database.
  const Site& working = dry_run ? dry_run->site() : site;
  const bool changes = (answer != nullptr || dry_run) && Changes(c);
  // The connection is a temporary that closes at the end of this statement, before the session
  // opens its own.
  const Json before = changes ? QueuedCommands(*OpenSite(working)) : Json();
  const Json zones_before = dry_run ? ZoneRows(*OpenSite(working)) : Json();
  int code = kExitFailure;
  {
    // The block ends the session before the site is opened again below, so both pictures of the
    // queue are taken with no session of this request open.
    CliSession session(working, terminal, output, SaveAsAnswer{o.name});
    code = RunOnComponent(c, o, session);
  }
  Json queued, zones;
  if (changes) {
    auto after = OpenSite(working);
    queued = CommandsAdded(before, QueuedCommands(*after));
    if (dry_run) zones = ZonesChanged(zones_before, ZoneRows(*after));
  }
  if (answer != nullptr) {
    (*answer)["events"] = transcript.events();
    // Keys appear only where they apply: dg-check answers with events but no queued, and zones
    // comes only with a dry run.
    if (changes) (*answer)["queued"] = queued;
    if (dry_run) {
      (*answer)["dry_run"] = true;
      (*answer)["zones"] = zones;
    }
  } else if (dry_run) {
    PrintDryRun(zones, queued, terminal.out);
  }
  return code;
}

// `mdg help [COMMAND]`, read before the parser, which would take a command
// named after help as a command to run.
int ShowHelp(const CLI::App& app, int argc, const char* const* argv, const Terminal& terminal) {
  if (argc < 3) {
    terminal.out << app.help();
    return kExitSuccess;
  }
  const std::string topic = argv[2];
  // The empty filter makes CLI11 return all subcommands of the app. The call without an argument
  // returns only parsed ones, and nothing has been parsed yet.
  for (const CLI::App* command : app.get_subcommands({})) {
    if (command->get_name() == topic && argc == 3) {
      terminal.out << command->help();
      return kExitSuccess;
    }
  }
  terminal.err << "mdg: there is no command \"" << topic << "\" (mdg help lists the commands)\n";
  return kExitUsage;
}

int Run(const Commands& c, const Options& o, const Terminal& terminal, Json* answer) {
  database::InstallCatalog();
  if (c.Ran("init")) return InitSite(o, terminal);
  if (c.Ran("demo")) return MakeDemoSite(o, terminal);
  if (c.Ran("rolekey")) return StoreRoleKey(o, terminal);
  if (c.Ran("upgrade")) return UpgradeSite(o, terminal, answer);
  if (c.Ran("operator")) return ManageOperators(c, o, terminal);
  if (c.Ran("import")) return Import(o, terminal, answer);
  if (c.Ran("list") || c.Ran("show") || c.Ran("capacity")) {
    return Report(c, o, terminal, answer);
  }
  if (c.Ran("queue")) {
    // Needs only a connection, so no CliSession is made and no operator is asked for.
    const auto owner = OpenNamedSite(o.site);
    if (answer != nullptr) {
      (*answer)["queued"] = QueuedCommands(*owner);
    } else {
      PrintQueuedCommands(*owner, terminal.out);
    }
    return kExitSuccess;
  }
  if (c.Ran("verify")) {
    return VerifySite(o.site, terminal.out, answer);
  }
  return RunRequest(c, o, terminal, answer);
}

// The code and the text are separate because a handler can return a failing code without throwing;
// RunCli then adds no error line.
struct RunOutcome {
  int code;
  std::string error;  // empty: none
};

// Only UsageError gives kExitUsage; the other exceptions caught here give kExitFailure. Handlers
// are tried in order, so the general std::exception has to stay last.
RunOutcome RunCaught(const Commands& c, const Options& o, const Terminal& terminal, Json* answer) {
  try {
    return {Run(c, o, terminal, answer), {}};
  } catch (const UsageError& e) {
    return {kExitUsage, e.what()};
  } catch (const RefusedError& e) {
    return {kExitFailure, e.what()};
  } catch (const VbError& e) {
    return {kExitFailure, e.description()};
  } catch (const std::exception& e) {
    return {kExitFailure, e.what()};
  }
}

// "operator add" for a nested command.
std::string CommandName(const Commands& c) {
  // For "mdg operator add" both the parent and the nested command count as parsed. The longer key
  // wins: "operator add" has 12 characters, "operator" 8.
  std::string name;
  for (const auto& [key, command] : c.by_name) {
    if (command->parsed() && key.size() > name.size()) name = key;
  }
  return name;
}

Json Lines(const std::string& text) {
  Json lines = Json::array();
  std::istringstream in(text);
  // getline drops the line ends, and a final one adds no empty element: "a\n\nb\n" gives "a", ""
  // and "b".
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first word that is not an option must name a command.
std::optional<std::string> UnknownCommand(const CLI::App& app, int argc, const char* const* argv) {
  // Later words may be option values or arguments, so they are left to the parser. With no plain
  // word at all, as in "mdg --version", the result is nullopt and parsing goes on.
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
  CLI::App app{"master door groups of an access-control site", "mdg"};
  app.set_version_flag("--version", std::string("mdg ") + MDG_VERSION);
  app.footer(
      "mdg help COMMAND shows a command's options. Exit codes: 0 done, 1 refused, "
      "failed or cancelled, 2 a command line or site that cannot be used.");
  Options options;
  const Commands commands = Define(app, options);
  const std::string first = argc >= 2 ? argv[1] : "";
  if (first == "help") return ShowHelp(app, argc, argv, terminal);
  if ((first == "completion" || first == "man") && argc == 2) {
    (first == "man" ? PrintManPage : PrintBashCompletion)(app, terminal.out);
    return kExitSuccess;
  }
  if (const auto unknown = UnknownCommand(app, argc, argv)) {
    terminal.err << "mdg: unknown command \"" << *unknown << "\" (mdg help lists the commands)\n";
    return kExitUsage;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help and --version as exceptions too; exit prints their text and returns 0.
    // Its various nonzero codes for real errors all become kExitUsage.
    const int code = app.exit(e, terminal.out, terminal.err);
    return code == 0 ? kExitSuccess : kExitUsage;
  }
  // The app does not require a subcommand, so a bare "mdg" parses without error and is refused
  // here.
  if (commands.Chosen() == nullptr) {
    terminal.err << "mdg: a command is required\n" << app.help();
    return kExitUsage;
  }
  if (!options.json) {
    const RunOutcome outcome = RunCaught(commands, options, terminal, nullptr);
    if (!outcome.error.empty()) terminal.err << "mdg: " << outcome.error << "\n";
    return outcome.code;
  }
  // What the command prints besides its answer goes into the answer, as
  // lines.
  std::ostringstream printed;
  const Terminal inner{terminal.in, printed, terminal.err, terminal.program};
  Json answer{{"command", CommandName(commands)}};
  const RunOutcome outcome = RunCaught(commands, options, inner, &answer);
  // Set after the run whether or not it threw, so a failed command still prints a whole object,
  // including the keys filled before the failure.
  answer["exit_code"] = outcome.code;
  if (!outcome.error.empty()) answer["error"] = outcome.error;
  if (!printed.str().empty()) answer["output"] = Lines(printed.str());
  terminal.out << answer.dump(2) << "\n";
  if (!outcome.error.empty()) terminal.err << "mdg: " << outcome.error << "\n";
  return outcome.code;
}

}  // namespace mdg::cli
