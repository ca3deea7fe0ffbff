// Which site a tool works on, and where that site's client settings are.
//
// The default site, the same for every tool: the database file MDG_DB
// names; else the one the "db = FILE" line of the tools' config file
// (<config folder>/mdg/mdg.conf) names, a relative FILE being taken from the
// config file's folder; else the demo site in the build folder.
//
// A site's client settings (the registry file and the role key) are, each
// on its own: the file named outright (--registry / --key, then
// MDG_REGISTRY_FILE / MDG_ROLE_KEY_FILE); else registry.ini / role.key
// beside the database file when that file is there; else the one in the
// user's config folder. The registry value is kept per site, so one registry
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

// The name a site's registry value is kept under: its database file's
// absolute, normalised path.
std::string SiteName(const std::filesystem::path& database_file);

// The name of the single-instance lock of the tools working on the site
// for this user: prefix, the user's ID and a digest of the site's name. Two
// copies on one site for one user share it; other sites and users do not.
std::string InstanceLockName(const std::string& prefix, const std::string& site);

// The host's settings (environment included) for working on the site. When
// the registry file is the one beside the database, the diagnostic log goes
// there too, unless MDG_LOG_DIR names a folder.
HostSettings SettingsForSite(const std::filesystem::path& database_file,
                             const NamedClientFiles& named = {},
                             ClientFilesAt at = ClientFilesAt::kFound);

// Reads and deciphers the site's application-role password as the
// component will, so that a missing or unreadable registry or key file is
// told as what it is, with its path, before any request starts. Raises
// VbError with that text.
void CheckClientFiles(const HostSettings& settings);

}  // namespace mdg::hostapp
