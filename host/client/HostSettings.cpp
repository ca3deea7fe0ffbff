#include "host/client/HostSettings.h"

#include <cstdlib>
#include <system_error>

#include "platform/db/Recordset.h"
#include "platform/util/ProgramFolder.h"

namespace mdg::hostapp {

namespace {

// Where the texts are installed below the install prefix; the build folder
// mirrors it.
#ifndef MDG_RESOURCE_SUBDIR
#define MDG_RESOURCE_SUBDIR "share/mdg"
#endif
constexpr const char* kResourceSubdir = MDG_RESOURCE_SUBDIR;

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v != nullptr && *v != '\0') ? v : nullptr;
}

bool IsTrue(const char* v) {
  return db::EqualsNoCase(v, "1") || db::EqualsNoCase(v, "true") || db::EqualsNoCase(v, "yes");
}

}  // namespace

std::filesystem::path HostSettings::DefaultResourceDir() {
  return ResourceDirFor(util::ProgramFolder());
}

std::filesystem::path HostSettings::ResourceDirFor(const std::filesystem::path& program_folder) {
  // Installed, the program is in <prefix>/bin and its texts in
  // <prefix>/share/mdg. In a build folder the programs sit a level or two
  // deeper (host/cli/mdg, tests/...) below the build's own share/mdg.
  constexpr int kLevels = 3;
  std::filesystem::path dir = program_folder;
  for (int level = 0; level <= kLevels; ++level) {
    const auto texts = dir / kResourceSubdir;
    std::error_code ec;
    if (std::filesystem::exists(texts / "en.txt", ec)) return texts;
    if (!dir.has_relative_path()) break;
    dir = dir.parent_path();
  }
  return program_folder.parent_path() / kResourceSubdir;
}

std::filesystem::path HostSettings::DefaultConfigFile(const std::string& name) {
  if (const char* config = Env("XDG_CONFIG_HOME")) {
    return std::filesystem::path(config) / "mdg" / name;
  }
  if (const char* home = Env("HOME")) return std::filesystem::path(home) / ".config" / "mdg" / name;
  return name;
}

HostSettings HostSettings::FromEnvironment() {
  HostSettings s;
  if (const char* v = Env("MDG_LANGUAGE")) s.language = v;
  if (const char* v = Env("MDG_RESOURCE_DIR")) s.resource_dir = v;
  if (const char* v = Env("MDG_COMPUTER_NAME")) s.computer_name = v;
  if (const char* v = Env("MDG_SERVER_NAME")) s.server_name = v;
  if (const char* v = Env("MDG_ENABLE_CUSTOMIZE")) s.enable_customize = IsTrue(v);
  if (const char* v = Env("MDG_REGISTRY_FILE")) s.registry_file = v;
  if (const char* v = Env("MDG_ROLE_KEY_FILE")) s.role_key_file = v;
  return s;
}

}  // namespace mdg::hostapp
