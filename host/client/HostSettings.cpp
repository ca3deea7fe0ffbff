#include "host/client/HostSettings.h"

#include <cstdlib>

#include "platform/db/Recordset.h"

namespace mdg::hostapp {

namespace {

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return (v != nullptr && *v != '\0') ? v : nullptr;
}

bool IsTrue(const char* v) {
  return db::EqualsNoCase(v, "1") || db::EqualsNoCase(v, "true") || db::EqualsNoCase(v, "yes");
}

}  // namespace

std::filesystem::path HostSettings::DefaultResourceDir() {
#ifdef MDG_RESOURCE_DIR
  return MDG_RESOURCE_DIR;
#else
  return "resources";
#endif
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
