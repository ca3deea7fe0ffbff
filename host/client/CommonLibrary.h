// The host's common library, as far as the component needs it: reading the
// enciphered application-role password from the registry and deciphering it.
//
// The registry is a RegistryFile and the cipher a RoleCipher; their files
// come from the host's settings (MDG_REGISTRY_FILE, MDG_ROLE_KEY_FILE). A
// library made for a site reads the site's own value (SiteValuePath) and,
// when the registry file has none, the one value that is no site's own, which
// registry files written before values were kept per site hold. The
// clear password is returned to the caller only: it is never written to a
// log line or an error text.
#pragma once

#include <filesystem>
#include <string>

#include "host/client/HostSettings.h"
#include "platform/host/HostObjects.h"
#include "services/DatabaseConnection.h"

namespace mdg::hostapp {

// Where the enciphered application-role password is kept: the path the
// component reads, so the two cannot drift apart.
using mdg::kApplicationRoleRegistryPath;

// The registry value of key_path kept for one site: the site's path is
// appended as one more key (with '%', '=' and backslash written as %25, %3D and
// %5C, so the path reads back as one key whatever it holds).
std::string SiteValuePath(const std::string& key_path, const std::string& site);

class CommonLibrary : public host::ICommonLibrary {
 public:
  CommonLibrary(std::filesystem::path registry_file, std::filesystem::path key_file,
                std::string site = {})
      : registry_file_(std::move(registry_file)),
        key_file_(std::move(key_file)),
        site_(std::move(site)) {}
  static CommonLibrary FromSettings(const HostSettings& settings) {
    return CommonLibrary(settings.registry_file, settings.role_key_file, settings.site);
  }

  // Raises when the registry file or the key is missing; the text names the
  // file, and the site when the value is missing.
  std::string ReadRegValue(const std::string& path) override;
  // Raises when the key file is missing or not its owner's only, or the text
  // does not decipher.
  std::string DecryptApplicationRole(const std::string& text) override;
  // The enciphered form that DecryptApplicationRole takes back.
  std::string EncryptApplicationRole(const std::string& password) const;

  const std::filesystem::path& registry_file() const { return registry_file_; }
  const std::filesystem::path& key_file() const { return key_file_; }

 private:
  std::filesystem::path registry_file_;
  std::filesystem::path key_file_;
  std::string site_;
};

}  // namespace mdg::hostapp
