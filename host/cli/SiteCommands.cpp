/*
 * Creates sites, replaces the application role's password, reports the schema version and manages
 * operators. Each command settles the database file and client settings from the options, then
 * works through an owner connection. For a new site, hostapp::CreateSite is handed a callback that
 * fills the database with demo data or with one operator. A password change touches two stores,
 * the site and the registry file, and depends on the order of its steps to keep them in agreement.
 */
#include "SiteCommands.h"

#include <sodium.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <utility>

#include "Commands.h"
#include "SiteSummary.h"
#include "TextTable.h"
#include "database/Schema.h"
#include "database/SchemaVersion.h"
#include "database/demo/DemoSite.h"
#include "host/client/CommonLibrary.h"
#include "host/client/RegistryFile.h"
#include "host/client/RoleCipher.h"
#include "host/client/SiteOperators.h"
#include "host/client/SiteSetup.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

namespace mdg::cli {

namespace {

namespace fs = std::filesystem;

// A site that is not the demo gets its first operator, with every right.
void CreateSite(const std::string& database_file, const SiteOptions& site,
                hostapp::ClientFilesAt at, bool demo, unsigned seed, std::ostream& out) {
  const hostapp::HostSettings settings =
      hostapp::SettingsForSite(database_file, site.client_files, at);
  // Without an operator name in the options the login name is used. A demo ignores it, since the
  // generator fills that site from the seed.
  const std::string first = site.operator_name.empty() ? hostapp::LoginName() : site.operator_name;
  hostapp::CreateSite(database_file, settings, [&](db::Connection& owner) {
    if (demo) {
      database::GenerateDemoSite(owner, seed);
    } else {
      hostapp::AddOperator(owner, first, hostapp::OperatorRights::All());
    }
  });
  out << "Created the site database " << hostapp::ShownSiteName(database_file)
      << (demo ? " with the demo site" : " with the operator " + first)
      << "; its password is kept in " << settings.registry_file.string() << "\n";
}

// The database owner's connection: on a server, the login the connection
// string names (one that may change roles' passwords and upgrade the site).
std::unique_ptr<db::Connection> OpenAsOwner(const std::string& site) {
  return database::OpenSite(hostapp::SiteConnectionString(site));
}

// Joins the granted rights in a fixed order: view and save give "view save". No right at all gives
// "-", so the table cell is not blank.
std::string Rights(const hostapp::OperatorRights& r) {
  std::string s;
  for (const auto& [on, word] : {std::pair{r.view, "view"}, std::pair{r.add_new, "add"},
                                 std::pair{r.save, "save"}, std::pair{r.del, "delete"}}) {
    if (on) s += (s.empty() ? "" : " ") + std::string(word);
  }
  return s.empty() ? "-" : s;
}

// One line from the terminal; echo is off while a real terminal types it.
std::string ReadPassword(const Terminal& terminal) {
  // Both tests are needed: terminal.in may be another stream while the process's own input is
  // still a terminal, and then neither the prompt nor the echo change applies.
  const bool tty = &terminal.in == &std::cin && ::isatty(STDIN_FILENO) == 1;
  termios saved{};
  if (tty) {
    terminal.err << "New application role password: " << std::flush;
    ::tcgetattr(STDIN_FILENO, &saved);
    // ECHO is cleared in a copy, so the saved settings can be put back unchanged after the line is
    // read.
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  // At end of input the line stays empty, which StoreRoleKey treats as no password given.
  std::getline(terminal.in, line);
  if (tty) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    // The user's own Enter was not echoed, so this ends the prompt's line.
    terminal.err << "\n";
  }
  // getline removes only the line feed. Input ending in CR LF would otherwise leave "abc\r", and
  // the carriage return would become part of the password.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

int InitSite(const Options& o, const Terminal& terminal) {
  CreateSite(o.site.database_file, o.site, hostapp::ClientFilesAt::kUserConfig, o.fill_demo, o.seed,
             terminal.out);
  return kExitSuccess;
}

int MakeDemoSite(const Options& o, const Terminal& terminal) {
  // With a demo folder "demo" this is the absolute path of demo/site.db; without one it is the
  // default site file.
  const fs::path database_file = o.demo_dir.empty()
                                     ? fs::absolute(hostapp::DefaultSiteFile())
                                     : fs::absolute(fs::path(o.demo_dir) / "site.db");
  // A demo that exists already is kept and only summarised, so the seed has no effect on a second
  // run.
  if (!fs::exists(database_file)) {
    CreateSite(database_file.string(), o.site, hostapp::ClientFilesAt::kBeside, true, o.seed,
               terminal.out);
  }
  // The summary must resolve the database found or made above, not the one named in the options,
  // so the file is replaced in a copy.
  SiteOptions options = o.site;
  options.database_file = database_file.string();
  return PrintSiteSummary(ResolveSite(options), terminal.out);
}

int StoreRoleKey(const Options& o, const Terminal& terminal) {
  const std::string database_file = ResolveDatabaseFile(o.site.database_file);
  const hostapp::HostSettings settings =
      hostapp::SettingsForSite(database_file, o.site.client_files);
  std::string password = ReadPassword(terminal);
  // Tested before the key file is created, so an empty line leaves no file behind.
  if (password.empty()) {
    terminal.err << "mdg: no password given; nothing changed\n";
    return kExitUsage;
  }
  // The key file has to exist before the cipher below is built from it.
  if (hostapp::RoleCipher::CreateKeyFileIfMissing(settings.role_key_file)) {
    terminal.err << "Created the key file " << settings.role_key_file.string() << "\n";
  }
  const hostapp::RoleCipher cipher(settings.role_key_file);
  const std::string value = cipher.Encipher(password);
  // Tries the value before either store changes: one that did not read back would be useless once
  // the site had the new password.
  if (cipher.Decipher(value) != password) {
    sodium_memzero(password.data(), password.size());
    terminal.err << "mdg: the enciphered value does not read back; nothing changed\n";
    return kExitFailure;
  }
  // The site and the registry change together: the registry value is
  // written while the site's transaction is open, and the site keeps the new
  // password only when the value was written.
  auto owner = OpenAsOwner(database_file);
  db::Transaction tx(*owner);
  database::SetApplicationRolePassword(*owner, password);
  // The plain password is not needed after this point, since the registry takes the enciphered
  // value. sodium_memzero is used because a compiler may drop an ordinary clearing of memory that
  // is not read again.
  sodium_memzero(password.data(), password.size());
  hostapp::RegistryFile(settings.registry_file)
      .Write(hostapp::SiteValuePath(hostapp::kApplicationRoleRegistryPath, settings.site), value);
  tx.Commit();
  terminal.out << "Stored the application role password of "
               << hostapp::ShownSiteName(database_file) << " in " << settings.registry_file.string()
               << "\n";
  return kExitSuccess;
}

int UpgradeSite(const Options& o, const Terminal& terminal, Json* answer) {
  const std::string site = ResolveDatabaseFile(o.site.database_file);
  auto owner = OpenAsOwner(site);
  // Read after the site has been opened, so it is the version after any upgrade that opening made.
  const long version = database::SiteSchemaVersion(*owner);
  if (answer != nullptr) {
    (*answer)["schema_version"] = version;
  } else {
    terminal.out << "The site database " << hostapp::ShownSiteName(site) << " has schema version "
                 << version << "\n";
  }
  return kExitSuccess;
}

int ManageOperators(const Commands& c, const Options& o, const Terminal& terminal) {
  auto owner = OpenNamedSite(o.site);
  if (c.Ran("operator add")) {
    hostapp::OperatorRights rights{o.may_view, o.may_add, o.may_save, o.may_delete};
    // The all-rights option overrides the separate flags, whatever they say.
    if (o.may_all) rights = hostapp::OperatorRights::All();
    // An operator added with no rights option may view, so the message then shows "(view)".
    if (!(rights.view || rights.add_new || rights.save || rights.del)) rights.view = true;
    const hostapp::SiteOperator added = hostapp::AddOperator(*owner, o.operator_name, rights);
    terminal.out << "Added operator " << added.id << " " << added.name << " (" << Rights(rights)
                 << ")\n";
  } else if (c.Ran("operator remove")) {
    hostapp::RemoveOperator(*owner, o.operator_name);
    terminal.out << "Removed operator " << o.operator_name << "\n";
  } else {
    // Listing is the fallback for any operator subcommand other than add and remove. The first row
    // of the table holds the headings.
    TextTable table{{"ID", "Operator", "Rights"}};
    for (const hostapp::SiteOperator& op : hostapp::ListOperators(*owner)) {
      table.push_back({std::to_string(op.id), op.name, Rights(op.rights)});
    }
    PrintTable(table, terminal.out, "");
  }
  return kExitSuccess;
}

}  // namespace mdg::cli
