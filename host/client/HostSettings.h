// The reference host's settings: where its texts, registry file and key file
// are, and the identity values an administrator may pin.
//
// FromEnvironment() reads them from environment variables, so the admin
// window, the command-line tool and tests all configure the host the same
// way. A test builds its own HostSettings instead.
//
//   MDG_LANGUAGE          language of the operator texts (default "en")
//   MDG_RESOURCE_DIR      folder of the text and help files
//   MDG_COMPUTER_NAME     workstation name (default: the host name)
//   MDG_SERVER_NAME       server name (default: the database file's path)
//   MDG_ENABLE_CUSTOMIZE  "1" or "true" turns on the dialogs' customisation
//   MDG_REGISTRY_FILE     registry file (default: see SiteLocation.h)
//   MDG_ROLE_KEY_FILE     application-role key file (default: see SiteLocation.h)
#pragma once

#include <filesystem>
#include <string>

namespace mdg::hostapp {

// A default-constructed HostSettings holds the defaults, without the
// environment.
struct HostSettings {
  std::string language = "en";
  std::filesystem::path resource_dir = DefaultResourceDir();
  std::string computer_name;  // empty: the machine's host name
  std::string server_name;    // empty: the database file's path
  bool enable_customize = false;
  std::filesystem::path registry_file = DefaultConfigFile("registry.ini");
  std::filesystem::path role_key_file = DefaultConfigFile("role.key");
  // The site the registry value belongs to (its database file, made
  // absolute): one registry file keeps a value per site. Empty: the one
  // value that is no site's own.
  std::string site;

  // Defaults, overridden by whichever environment variables are set.
  static HostSettings FromEnvironment();
  // The folder of the texts installed with the host, found from the
  // running program's folder.
  static std::filesystem::path DefaultResourceDir();
  // The texts' folder for a program in program_folder: the nearest
  // share/mdg that holds en.txt, from program_folder up to three levels
  // above it; <program_folder>/../share/mdg when there is none.
  static std::filesystem::path ResourceDirFor(const std::filesystem::path& program_folder);
  // <user's config folder>/mdg/<name>: $XDG_CONFIG_HOME, else ~/.config;
  // ./<name> when there is neither.
  static std::filesystem::path DefaultConfigFile(const std::string& name);
};

}  // namespace mdg::hostapp
