/*
 * Declares the whole command line of mdg and tells afterwards which command was given. Define adds
 * the commands and their options to the CLI11 app, binds the options to fields of one shared
 * Options object and files each command under a key in by_name. Once the caller has parsed the
 * arguments, Ran and Chosen read the parsed state through those pointers; the app owns the
 * commands, so it has to outlive the Commands object. Several commands share fields such as id and
 * name, so what a field means depends on the command that ran.
 */
#include "CliOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>

namespace mdg::cli {

namespace {

// 2^31 - 1, the largest signed 32-bit integer. IdCheck refuses anything above it while the value
// is still text.
constexpr long long kLargestId = 2147483647;

// A decimal whole number from low to high, digits only.
CLI::Validator WholeNumber(long long low, long long high, const std::string& what) {
  // CLI11 takes an empty result as acceptance and any other text as the error message. The lambda
  // captures by value because it runs during the parse, when the arguments of this call are gone.
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        long long value = 0;
        const char* end = text.data() + text.size();
        // from_chars skips no spaces and reports overflow through ec. It stops without an error at
        // the first character that is not a digit, so "12x" is caught only by comparing at with
        // end.
        const auto [at, ec] = std::from_chars(text.data(), end, value);
        // from_chars takes a minus sign, so "-0" would otherwise pass as a seed, whose range
        // starts at 0. The empty test comes first because front() needs a character.
        const bool digits_only = !text.empty() && text.front() != '-' && text.front() != '+';
        if (digits_only && ec == std::errc() && at == end && value >= low && value <= high) {
          return {};
        }
        // For an ID of 0 this reads: "0" is not an ID (a whole number from 1 to 2147483647).
        return "\"" + text + "\" is not " + what + " (a whole number from " + std::to_string(low) +
               " to " + std::to_string(high) + ")";
      },
      "", "");
}

const CLI::Validator& IdCheck() {
  static const CLI::Validator check = WholeNumber(1, kLargestId, "an ID");
  return check;
}

void AddAnswers(CLI::App* command, Options& o) {
  auto* yes = command->add_flag("--yes", o.yes, "Answer every question Yes (or OK)");
  // In CLI11 an exclusion works in both directions, so --yes with --no is a parse error in either
  // order and RunRequest has at most one of them to deal with.
  command->add_flag("--no", o.no, "Answer every question No (or Cancel)")->excludes(yes);
  command->add_flag("-q,--quiet", o.quiet,
                    "Do not print the dialogs (with --yes or --no): only notifications, "
                    "refusals and errors");
  command->add_flag("--json", o.json,
                    "Print one JSON object: the exit code, and what the command shows, "
                    "receives and queues");
}

// The commands given this flag are the ones Changes() in CliApp.cpp names: new, edit, delete,
// save-as and dg-update. RunRequest makes the private copy only when both the flag and Changes()
// hold, so the two lists must stay in step; a command with the flag alone would run on the site
// itself.
void AddDryRun(CLI::App* command, Options& o) {
  command->add_flag("--dry-run", o.dry_run,
                    "Run the whole request on a private copy of the site and show the zone "
                    "changes and controller commands it would make; nothing is kept");
}

// The set for commands that open a site without naming an operator. AddSiteOptions builds on it
// for those that take --operator.
void AddDatabaseOptions(CLI::App* command, Options& o) {
  command->add_option("--db", o.site.database_file,
                      "The site: its database file, or a PostgreSQL connection string "
                      "(postgresql://HOST/DATABASE) (default: $MDG_DB, the db line of "
                      "~/.config/mdg/mdg.conf, else the demo site in the build folder)");
  command->add_option("--registry", o.site.client_files.registry_file,
                      "The registry file with the site's application role password (default: "
                      "$MDG_REGISTRY_FILE, registry.ini beside the database, else "
                      "~/.config/mdg/registry.ini)");
  command->add_option("--key", o.site.client_files.role_key_file,
                      "The key file that deciphers it (default: $MDG_ROLE_KEY_FILE, role.key "
                      "beside the database, else ~/.config/mdg/role.key)");
}

void AddSiteOptions(CLI::App* command, Options& o) {
  AddDatabaseOptions(command, o);
  command->add_option("--operator", o.site.operator_name,
                      "The operator to log on as (default: the site's first operator)");
}

// Being required and at least 1, an ID added here never reaches a handler as 0, the value
// RunOnComponent passes for a new group.
void AddId(CLI::App* command, const std::string& name, Long& id, const std::string& what) {
  command->add_option(name, id, what)->required()->check(IdCheck())->type_name("ID");
}

void AddIdList(CLI::App* command, const std::string& name, std::vector<Long>& ids,
               const std::string& what) {
  // The text is split at the commas before it is checked, so each ID is judged alone: "3,7" gives
  // 3 and 7, while "3,x" is refused because of "x".
  command->add_option(name, ids, what + ", separated by commas")
      ->delimiter(',')
      ->check(IdCheck())
      ->type_name("ID,..");
}

void AddFlagPair(CLI::App* command, const std::string& flag, bool& on, bool& off,
                 const std::string& what) {
  auto* set = command->add_flag("--" + flag, on, "Set " + what);
  command->add_flag("--no-" + flag, off, "Clear " + what)->excludes(set);
}

CLI::App* Add(CLI::App& app, Commands& c, Options& o, const std::string& name,
              const std::string& what) {
  CLI::App* command = app.add_subcommand(name, what);
  AddAnswers(command, o);
  // The name is also the key that Ran() looks up, so renaming a command means changing its Ran()
  // calls as well.
  c.by_name[name] = command;
  return command;
}

}  // namespace

bool Commands::Ran(const std::string& name) const {
  // at() throws for a name Define did not file, so a misspelt command name fails at once instead
  // of reading as "not given".
  return by_name.at(name)->parsed();
}

// Enough to tell whether any command was parsed. With "operator add" two entries match and the
// first one found is returned, which is why CommandName in CliApp.cpp searches for itself.
const CLI::App* Commands::Chosen() const {
  for (const auto& [name, command] : by_name) {
    if (command->parsed()) return command;
  }
  return nullptr;
}

// The app keeps references to the fields of o, so o must stay alive and in place until the parse
// is done. Nothing is stored in those fields before then.
Commands Define(CLI::App& app, Options& o) {
  Commands c;
  CLI::App* init = Add(app, c, o, "init", "Create a site database for this workstation");
  // Binds the same fields as AddDatabaseOptions but makes --db required: a site about to be
  // created has no default to fall back on.
  init->add_option("--db", o.site.database_file,
                   "The database file to create, or an empty PostgreSQL database "
                   "(postgresql://USER@HOST/DATABASE, as a login that may create roles)")
      ->required();
  init->add_option("--registry", o.site.client_files.registry_file,
                   "The registry file to keep its password in (default: $MDG_REGISTRY_FILE, "
                   "else ~/.config/mdg/registry.ini)");
  init->add_option("--key", o.site.client_files.role_key_file,
                   "The key file to encipher it with, created when missing (default: "
                   "$MDG_ROLE_KEY_FILE, else ~/.config/mdg/role.key)");
  init->add_option("--operator", o.site.operator_name,
                   "The first operator, with every right (default: your login name; the demo "
                   "site has its own)");
  init->add_flag("--demo", o.fill_demo, "Fill it with the demo site");
  // capture_default_str copies the seed's present value into the help text, which works because
  // nothing has been parsed yet. The range is that of an unsigned 32-bit integer, up to 2^32 - 1.
  init->add_option("--seed", o.seed, "Seed of the demo site")
      ->capture_default_str()
      ->check(WholeNumber(0, 4294967295LL, "a seed"));

  CLI::App* demo = Add(app, c, o, "demo", "Create the demo site once, then summarise it");
  demo->add_option("--dir", o.demo_dir,
                   "Folder of the demo site (default: the default site's, see --db of the "
                   "other commands); it keeps its registry and key files beside it");

  CLI::App* summary = Add(app, c, o, "summary", "What the site holds");
  AddSiteOptions(summary, o);

  CLI::App* create = Add(app, c, o, "new", "Create a master door group in the properties dialog");
  AddSiteOptions(create, o);
  // Required here, but optional for edit and save-as, where leaving it out has a meaning of its
  // own.
  create->add_option("--name", o.name, "Its name")->required();
  create->add_flag("--tag", o.tag, "Set its Tag flag");
  create->add_flag("--alert", o.alert, "Set its Alert flag");
  AddIdList(create, "--add", o.add, "Door group IDs it contains");
  AddDryRun(create, o);

  CLI::App* edit = Add(app, c, o, "edit", "Change a master door group in the properties dialog");
  AddSiteOptions(edit, o);
  AddId(edit, "--id", o.id, "The master door group");
  edit->add_option("--name", o.name, "Its new name");
  AddFlagPair(edit, "tag", o.tag, o.no_tag, "its Tag flag");
  AddFlagPair(edit, "alert", o.alert, o.no_alert, "its Alert flag");
  AddIdList(edit, "--add", o.add, "Door group IDs to add");
  AddIdList(edit, "--remove", o.remove, "Door group IDs to remove");
  AddDryRun(edit, o);

  CLI::App* remove = Add(app, c, o, "delete", "Delete a master door group");
  AddSiteOptions(remove, o);
  AddId(remove, "--id", o.id, "The master door group");
  AddDryRun(remove, o);

  CLI::App* save_as = Add(app, c, o, "save-as", "Copy a master door group under a new name");
  AddSiteOptions(save_as, o);
  AddId(save_as, "--id", o.id, "The master door group to copy");
  save_as->add_option("--name", o.name, "The copy's name (default: ask)");
  AddDryRun(save_as, o);

  CLI::App* dg_check = Add(app, c, o, "dg-check", "Check a change of a door group's controllers");
  AddSiteOptions(dg_check, o);
  AddId(dg_check, "--dg", o.door_group, "The door group");
  AddIdList(dg_check, "--contain", o.contain, "Controller IDs the door group will hold");
  AddIdList(dg_check, "--new", o.new_controllers, "Controller IDs the door group gains");
  AddIdList(dg_check, "--zones", o.zones,
            "Standard access zone IDs the door group will hold (checks door by door)");

  CLI::App* dg_update = Add(app, c, o, "dg-update",
                            "Carry a changed (or deleted) door group into its master door groups");
  AddSiteOptions(dg_update, o);
  AddId(dg_update, "--dg", o.door_group, "The door group");
  // Here o.name holds a door group's name, not a master door group's. The name check in RunRequest
  // covers new, edit and save-as, so this name does not pass through it.
  dg_update->add_option("--name", o.name, "The door group's name")->required();
  dg_update->add_flag("--deleted", o.deleted, "The door group was deleted");
  AddDryRun(dg_update, o);

  CLI::App* queue = Add(app, c, o, "queue", "The controller commands waiting for download");
  AddDatabaseOptions(queue, o);

  CLI::App* verify = Add(app, c, o, "verify", "Check that the site's zones, queue and locks agree");
  AddDatabaseOptions(verify, o);

  CLI::App* list = Add(app, c, o, "list",
                       "The site's groups, door groups, controllers or operators, with their IDs");
  AddDatabaseOptions(list, o);
  // A name without dashes makes this a positional argument. Other words are refused during the
  // parse, so Report gets one of these four.
  list->add_option("what", o.list_kind, "groups, door-groups, controllers or operators")
      ->required()
      ->check(CLI::IsMember({"groups", "door-groups", "controllers", "operators"}));

  CLI::App* show = Add(app, c, o, "show",
                       "A master door group: flags, door groups, its zone on each controller, "
                       "credential and function group counts");
  AddDatabaseOptions(show, o);
  show->add_option("id", o.id, "The master door group")
      ->required()
      ->check(IdCheck())
      ->type_name("ID");

  CLI::App* capacity = Add(app, c, o, "capacity",
                           "Per controller: master access zones, standard access zone slots and "
                           "function group indexes used; the fullest first");
  AddDatabaseOptions(capacity, o);
  // Not added through AddId, which would make it required. Left out, o.controller keeps its
  // initial value.
  capacity->add_option("--controller", o.controller, "Only this controller")
      ->check(IdCheck())
      ->type_name("ID");

  CLI::App* import = Add(app, c, o, "import",
                         "Load controllers with their standard access zones, door groups, "
                         "credentials and functions from a JSON file, all or nothing");
  AddDatabaseOptions(import, o);
  import->add_option("file", o.import_file, "The JSON file")->required()->type_name("FILE");

  CLI::App* rolekey = Add(app, c, o, "rolekey",
                          "Store a new application role password (read from standard input) "
                          "for a site, and set it on the site database");
  AddDatabaseOptions(rolekey, o);

  CLI::App* upgrade = Add(app, c, o, "upgrade",
                          "Bring the site database to this program's schema version, as the "
                          "database's owner (on a server: --db names the owner's login)");
  AddDatabaseOptions(upgrade, o);

  CLI::App* operators = Add(app, c, o, "operator", "The site's operators: add, list, remove");
  // Exactly one of the nested commands must follow, so "mdg operator" alone fails in the parse and
  // does not get as far as ManageOperators.
  operators->require_subcommand(1);
  CLI::App* add_operator = operators->add_subcommand("add", "Add an operator");
  AddAnswers(add_operator, o);
  AddDatabaseOptions(add_operator, o);
  // This is the operator being managed. It has its own field, apart from o.site.operator_name,
  // which names the one to log on as.
  add_operator->add_option("name", o.operator_name, "The operator's name")->required();
  add_operator->add_flag("--view", o.may_view, "May view master door groups");
  add_operator->add_flag("--add", o.may_add, "May add them");
  add_operator->add_flag("--save", o.may_save, "May save changes to them");
  add_operator->add_flag("--delete", o.may_delete, "May delete them");
  add_operator->add_flag("--all", o.may_all, "Every right (without any: view only)");
  // Filed by hand with the parent's name in the key. Going through Add would put the command at
  // the top level, and a bare "list" as key would replace the entry of the list command above.
  c.by_name["operator add"] = add_operator;
  CLI::App* list_operators = operators->add_subcommand("list", "The operators and their rights");
  AddAnswers(list_operators, o);
  AddDatabaseOptions(list_operators, o);
  c.by_name["operator list"] = list_operators;
  CLI::App* remove_operator = operators->add_subcommand("remove", "Remove an operator");
  AddAnswers(remove_operator, o);
  AddDatabaseOptions(remove_operator, o);
  remove_operator->add_option("name", o.operator_name, "The operator's name")->required();
  c.by_name["operator remove"] = remove_operator;

  // Added directly, without the answer options. RunCli prints both before the parse when nothing
  // follows them, but they must be defined for UnknownCommand and the help text to know them.
  c.by_name["completion"] =
      app.add_subcommand("completion", "Print the bash completion script of mdg");
  c.by_name["man"] = app.add_subcommand("man", "Print the man page of mdg (roff)");

  // RunCli answers a leading "help" before the parse; this entry puts the command in the list that
  // app.help() prints.
  CLI::App* help = app.add_subcommand("help", "What a command does and the options it takes");
  help->add_option("command", o.help_topic, "The command");
  help->allow_extras();
  c.by_name["help"] = help;
  // What each option's value is, as help shows it.
  const std::map<std::string, std::string> value_names = {
      {"--db", "SITE"},   {"--registry", "FILE"}, {"--key", "FILE"}, {"--operator", "NAME"},
      {"--name", "NAME"}, {"--dir", "DIR"},       {"--seed", "N"}};
  // Has to come last, since it reaches only commands already filed in by_name; the nested operator
  // commands are covered through their own keys.
  for (const auto& [name, command] : c.by_name) {
    for (CLI::Option* option : command->get_options()) {
      // get_name gives a long option with its dashes, so "--name" is found while the positional
      // "name" is not. Options outside the table, such as --id, keep the type name they were given
      // above.
      const auto it = value_names.find(option->get_name());
      if (it != value_names.end()) option->type_name(it->second);
    }
  }
  return c;
}

}  // namespace mdg::cli
