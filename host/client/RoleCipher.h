// Enciphers and deciphers the application role's password with a secret key
// kept in a file outside the database.
//
// An enciphered value is the base64 text of a random nonce followed by the
// authenticated ciphertext (XSalsa20-Poly1305), so a value that was altered,
// or enciphered with another key, is refused instead of yielding a wrong
// password. The key file holds the 32-byte key as base64 text and must be
// readable by its owner only: a key file that group or others may use is
// refused.
//
// No error text ever holds the password or the key.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace mdg::hostapp {

class RoleCipher {
 public:
  static constexpr std::size_t kKeyBytes = 32;

  // Reads the key. Raises kFileError when the file cannot be read or holds no
  // key, kKeyFileInsecure when group or others have any permission on it or
  // it belongs to another user.
  explicit RoleCipher(const std::filesystem::path& key_file);
  // Wipes the key from memory.
  ~RoleCipher();
  RoleCipher(const RoleCipher&) = delete;
  RoleCipher& operator=(const RoleCipher&) = delete;

  // Creates a key file with a new random key, readable and writable by its
  // owner only (a folder it creates is the owner's only, too). Leaves an
  // existing file alone. Returns true when it created the file.
  static bool CreateKeyFileIfMissing(const std::filesystem::path& key_file);

  // A new enciphered value for the password (a fresh nonce each time).
  std::string Encipher(std::string_view password) const;
  // The password. Raises kCannotDecipher when the value is not one this key
  // enciphered.
  std::string Decipher(std::string_view value) const;

 private:
  std::array<unsigned char, kKeyBytes> key_{};
  std::filesystem::path key_file_;
};

}  // namespace mdg::hostapp
