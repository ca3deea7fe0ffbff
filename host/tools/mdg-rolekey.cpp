// mdg-rolekey: stores a new application-role password for this workstation.
//
// Reads the password from stdin (one line; without echo on a terminal),
// creates the key file when there is none, enciphers the password with it
// and writes the value into the registry file under the ApplicationRole key.
// With --site it also sets the password the site database checks, so both
// ends agree. The password is never printed.
#include <sodium.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "database/Schema.h"
#include "host/client/CommonLibrary.h"
#include "host/client/RegistryFile.h"
#include "host/client/RoleCipher.h"
#include "platform/db/Connection.h"
#include "platform/errors/Error.h"

namespace {

using mdg::hostapp::HostSettings;

constexpr const char* kUsage =
    "usage: mdg-rolekey [--registry FILE] [--key FILE] [--site sqlite:PATH]\n"
    "Reads a new application-role password from stdin and stores it, enciphered,\n"
    "in the registry file (default $MDG_REGISTRY_FILE or ~/.config/mdg/registry.ini)\n"
    "with the key file (default $MDG_ROLE_KEY_FILE or ~/.config/mdg/role.key), which\n"
    "is created when missing. --site also sets the password on that site database.\n";

// One line from stdin; echo is off while a terminal types it.
std::string ReadPassword() {
  const bool tty = ::isatty(STDIN_FILENO) == 1;
  termios saved{};
  if (tty) {
    std::fprintf(stderr, "New application role password: ");
    std::fflush(stderr);
    ::tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::string line;
  std::getline(std::cin, line);
  if (tty) {
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fprintf(stderr, "\n");
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  HostSettings settings = HostSettings::FromEnvironment();
  std::string site;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--registry" || arg == "--key" || arg == "--site") && i + 1 < argc) {
      const std::string value = argv[++i];
      if (arg == "--registry") settings.registry_file = value;
      if (arg == "--key") settings.role_key_file = value;
      if (arg == "--site") site = value;
    } else {
      std::fputs(kUsage, arg == "--help" || arg == "-h" ? stdout : stderr);
      return arg == "--help" || arg == "-h" ? 0 : 2;
    }
  }
  try {
    std::string password = ReadPassword();
    if (password.empty()) {
      std::fprintf(stderr, "mdg-rolekey: no password given; nothing changed\n");
      return 2;
    }
    if (mdg::hostapp::RoleCipher::CreateKeyFileIfMissing(settings.role_key_file)) {
      std::fprintf(stderr, "Created the key file %s\n", settings.role_key_file.c_str());
    }
    const mdg::hostapp::RoleCipher cipher(settings.role_key_file);
    const std::string value = cipher.Encipher(password);
    if (cipher.Decipher(value) != password) {
      std::fprintf(stderr,
                   "mdg-rolekey: the enciphered value does not read back; nothing changed\n");
      return 1;
    }
    if (!site.empty()) {
      // The owner's connection would create a missing file: refuse a typo.
      if (site.rfind("sqlite:", 0) == 0 && !std::filesystem::is_regular_file(site.substr(7))) {
        std::fprintf(stderr, "mdg-rolekey: the site database %s does not exist\n", site.c_str());
        return 1;
      }
      mdg::db::OpenOptions owner;
      owner.owner = true;
      auto conn = mdg::db::Connection::Open(site, owner);
      mdg::database::SetApplicationRolePassword(*conn, password);
      std::fprintf(stderr, "Set the application role password of %s\n", site.c_str());
    }
    sodium_memzero(password.data(), password.size());
    mdg::hostapp::RegistryFile(settings.registry_file)
        .Write(mdg::hostapp::kApplicationRoleRegistryPath, value);
    std::fprintf(stderr, "Stored the enciphered application role password in %s\n",
                 settings.registry_file.c_str());
    return 0;
  } catch (const mdg::VbError& e) {
    std::fprintf(stderr, "mdg-rolekey: %s\n", e.description().c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "mdg-rolekey: %s\n", e.what());
  }
  return 1;
}
