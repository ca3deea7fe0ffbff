/*
 * Finds the enciphered role password in the registry file and converts between its enciphered and
 * clear forms. ReadRegValue tries the site's path before the shared one; its result is the text
 * that DecryptApplicationRole takes. The registry and cipher objects are made anew for each call,
 * so only the two file paths and the site are kept.
 */
#include "host/client/CommonLibrary.h"

#include "host/client/HostErrors.h"
#include "host/client/RegistryFile.h"
#include "host/client/RoleCipher.h"

namespace mdg::hostapp {

// Escaping '%' as well keeps different sites on different paths: "a=b" becomes "a%3Db", while a
// site really named "a%3Db" becomes "a%253Db".
std::string SiteValuePath(const std::string& key_path, const std::string& site) {
  std::string escaped;
  for (char c : site) {
    if (c == '%') {
      escaped += "%25";
    } else if (c == '=') {
      escaped += "%3D";
    } else if (c == '\\') {
      escaped += "%5C";
    } else {
      escaped += c;
    }
  }
  return key_path + "\\" + escaped;
}

std::string CommonLibrary::ReadRegValue(const std::string& path) {
  const RegistryFile registry(registry_file_);
  if (site_.empty()) return registry.Read(path);
  try {
    return registry.Read(SiteValuePath(path, site_));
  } catch (const VbError& e) {
    // Only a missing value leads on to the shared path; other errors, such as an unreadable file,
    // go to the caller.
    if (e.number() != hosterr::kRegistryValueMissing) throw;
  }
  try {
    return registry.Read(path);
  } catch (const VbError& e) {
    if (e.number() != hosterr::kRegistryValueMissing) throw;
  }
  Raise(hosterr::kRegistryValueMissing, "The registry file \"" + registry_file_.string() +
                                            "\" holds no application role password for the site " +
                                            site_ + " (mdg rolekey --db " + site_ + " stores one)");
}

std::string CommonLibrary::DecryptApplicationRole(const std::string& text) {
  return RoleCipher(key_file_).Decipher(text);
}

std::string CommonLibrary::EncryptApplicationRole(const std::string& password) const {
  return RoleCipher(key_file_).Encipher(password);
}

}  // namespace mdg::hostapp
