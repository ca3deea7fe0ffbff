#include "host/client/CommonLibrary.h"

#include "host/client/RegistryFile.h"
#include "host/client/RoleCipher.h"

namespace mdg::hostapp {

std::string CommonLibrary::ReadRegValue(const std::string& path) {
  return RegistryFile(registry_file_).Read(path);
}

std::string CommonLibrary::DecryptApplicationRole(const std::string& text) {
  return RoleCipher(key_file_).Decipher(text);
}

std::string CommonLibrary::EncryptApplicationRole(const std::string& password) const {
  return RoleCipher(key_file_).Encipher(password);
}

}  // namespace mdg::hostapp
