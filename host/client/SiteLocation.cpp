/*
 * Works out which site to use and where its client files lie. A site is handled as one string,
 * either a file path or a server's connection string, and IsServerSite decides which rules apply.
 * SettingsForSite starts from the environment's settings, then sets the registry file, the key
 * file and the site's name. CheckClientFiles can then prove that those two files work together
 * before anything is opened.
 */
#include "host/client/SiteLocation.h"

#include <sodium.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "host/client/CommonLibrary.h"
#include "host/client/ResourceFiles.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/ServerLogin.h"
#include "platform/errors/Convert.h"

namespace mdg::hostapp {

namespace {

namespace fs = std::filesystem;

// A variable set to an empty string counts as not set.
const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v != nullptr && *v != '\0') ? v : nullptr;
}

// The value of the config file's "key = value" line; nothing when the file
// or the line is missing. '#' starts a comment line.
std::optional<std::string> ConfigValue(const fs::path& file, const std::string& key) {
  const auto lines = ReadTextLines(file);
  if (!lines) return std::nullopt;
  for (const std::string& line : *lines) {
    const std::string t = Trim(line);
    if (t.empty() || t.front() == '#') continue;
    const auto eq = t.find('=');
    // The first line with the key wins, and only its first '=' separates, so "db = a=b" gives
    // "a=b".
    if (eq == std::string::npos || Trim(std::string_view(t).substr(0, eq)) != key) continue;
    return Trim(std::string_view(t).substr(eq + 1));
  }
  return std::nullopt;
}

struct Choice {
  fs::path file;
  // True only when the file was taken from the site's own folder; SettingsForSite then offers that
  // folder for the logs.
  bool beside = false;
};

// The first match wins: the caller's name, the environment variable, the site's folder, the user's
// config folder. kBeside takes the site's folder even when the file is not there yet, while kFound
// needs it to exist.
Choice ClientFile(const fs::path& named, const char* variable, const fs::path& folder,
                  const std::string& name, ClientFilesAt at) {
  if (!named.empty()) return {named};
  if (const char* v = Env(variable)) return {v};
  const fs::path beside = folder / name;
  std::error_code ec;
  if (at == ClientFilesAt::kBeside || (at == ClientFilesAt::kFound && fs::exists(beside, ec))) {
    return {beside, true};
  }
  return {HostSettings::DefaultConfigFile(name)};
}

}  // namespace

fs::path ToolConfigFile() {
  return HostSettings::DefaultConfigFile("mdg.conf");
}

fs::path DefaultSiteFile() {
  if (const char* db = Env("MDG_DB")) return db;
  const fs::path config = ToolConfigFile();
  if (auto db = ConfigValue(config, "db"); db && !db->empty()) {
    // A connection string is not a path, so it must not get the config folder put in front.
    if (IsServerSite(*db)) return *db;
    return config.parent_path() / *db;  // an absolute db replaces the folder
  }
  return BuildDemoFolder() / "site.db";
}

bool IsServerSite(const std::string& site) {
  return !site.empty() && db::ParseConnectionString(site).backend == db::Backend::kPostgres;
}

std::string SiteConnectionString(const std::string& site) {
  if (IsServerSite(site) || site.rfind("sqlite:", 0) == 0) return site;
  return "sqlite:" + site;
}

std::string ShownSiteName(const std::string& site) {
  return IsServerSite(site) ? db::ServerSiteName(site) : site;
}

std::string SiteName(const std::string& site) {
  if (IsServerSite(site)) return db::ServerSiteName(site);
  const fs::path database_file = db::ParseConnectionString(site).target;
  std::error_code ec;
  // Resolves links and relative parts so that different spellings of one file give one name; parts
  // that do not exist are allowed. If that fails, the path is only tidied as text.
  fs::path name = fs::weakly_canonical(fs::absolute(database_file), ec);
  if (ec) name = fs::absolute(database_file).lexically_normal();
  return name.string();
}

// The site is hashed exactly as given, so "a.db" and "./a.db" give different locks; callers should
// pass one settled spelling, such as SiteName returns. The user id keeps the locks of different
// users apart.
std::string InstanceLockName(const std::string& prefix, const std::string& site) {
  std::uint64_t digest = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : site) {
    digest ^= c;
    digest *= 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
  return prefix + "-" + std::to_string(::getuid()) + "-" + hex;
}

HostSettings SettingsForSite(const fs::path& site_path, const NamedClientFiles& named,
                             ClientFilesAt at) {
  const std::string site = site_path.string();
  HostSettings s = HostSettings::FromEnvironment();
  // A server site has no folder, so files beside it cannot be looked for.
  if (IsServerSite(site)) at = ClientFilesAt::kUserConfig;
  const fs::path folder = IsServerSite(site)
                              ? fs::path()
                              : fs::absolute(db::ParseConnectionString(site).target).parent_path();
  const Choice registry =
      ClientFile(named.registry_file, "MDG_REGISTRY_FILE", folder, "registry.ini", at);
  s.registry_file = registry.file;
  s.role_key_file =
      ClientFile(named.role_key_file, "MDG_ROLE_KEY_FILE", folder, "role.key", at).file;
  s.site = SiteName(site);
  // The final 0 leaves a log folder that is already set in the environment unchanged.
  if (registry.beside) setenv("MDG_LOG_DIR", folder.c_str(), 0);
  return s;
}

// The password itself is not needed: a missing value, an unusable key file or a mismatch between
// them raises on the way.
void CheckClientFiles(const HostSettings& settings) {
  CommonLibrary library = CommonLibrary::FromSettings(settings);
  std::string password =
      library.DecryptApplicationRole(library.ReadRegValue(kApplicationRoleRegistryPath));
  sodium_memzero(password.data(), password.size());
}

}  // namespace mdg::hostapp
