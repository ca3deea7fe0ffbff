// Which site a tool works on, and where that site's client settings are.
//
// A site is named by its database file or, for a site on a PostgreSQL
// server, by a connection string ("postgresql://..." or "host=... dbname=...",
// as db::ParseConnectionString tells them apart).
//
// The default site, the same for every tool: the site MDG_DB names; else the
// one the "db = SITE" line of the tools' config file (<config
// folder>/mdg/mdg.conf) names, a relative file being taken from the config
// file's folder; else the demo site in the build folder.
//
// A site's client settings (the registry file and the role key) are, each
// on its own: the file named outright (--registry / --key, then
// MDG_REGISTRY_FILE / MDG_ROLE_KEY_FILE); else registry.ini / role.key
// beside the database file when that file is there; else the one in the
// user's config folder (always, for a site on a server: it has no folder on
// the workstation). The registry value is kept per site, so one registry
// file serves every site of the user.
#pragma once

#include <filesystem>
#include <string>

#include "host/client/HostSettings.h"

namespace mdg::hostapp {

// Where a site's client files go when neither is named outright.
enum class ClientFilesAt {
  kFound,       // an existing site: beside the database when there, else the user's
  kBeside,      // a new self-contained site (the demo): beside the database
  kUserConfig,  // a new site: the user's config folder
};

struct NamedClientFiles {
  std::filesystem::path registry_file;  // empty: not named
  std::filesystem::path role_key_file;  // empty: not named
};

// <config folder>/mdg/mdg.conf.
std::filesystem::path ToolConfigFile();
// The default site's database file (which need not exist).
std::filesystem::path DefaultSiteFile();
// The folder of the demo site in the build folder.
std::filesystem::path BuildDemoFolder();

// True when the site is on a server (its name is a connection string).
bool IsServerSite(const std::string& site);
// The connection string of the site: "sqlite:FILE", or the server's string.
std::string SiteConnectionString(const std::string& site);

// The name a site's registry value is kept under: its database file's
// absolute, normalised path; for a server, "postgresql://HOST:PORT/DATABASE"
// (db::ServerSiteName: no user, no password).
std::string SiteName(const std::string& site);
// How messages name the site: the file as given, or the server's site name
// (a connection string's password is never shown).
std::string ShownSiteName(const std::string& site);

// The name of the single-instance lock of the tools working on the site
// for this user: prefix, the user's ID and a digest of the site's name. Two
// copies on one site for one user share it; other sites and users do not.
std::string InstanceLockName(const std::string& prefix, const std::string& site);

// The host's settings (environment included) for working on the site. When
// the registry file is the one beside the database, the diagnostic log goes
// there too, unless MDG_LOG_DIR names a folder.
HostSettings SettingsForSite(const std::filesystem::path& site, const NamedClientFiles& named = {},
                             ClientFilesAt at = ClientFilesAt::kFound);

// Reads and deciphers the site's application-role password as the
// component will, so that a missing or unreadable registry or key file is
// told as what it is, with its path, before any request starts. Raises
// VbError with that text.
void CheckClientFiles(const HostSettings& settings);

}  // namespace mdg::hostapp
