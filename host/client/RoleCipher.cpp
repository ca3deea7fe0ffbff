/*
 * Keeps the application role's password enciphered under a key that lives in its own file.
 * CreateKeyFileIfMissing makes that file; the constructor checks and loads it, so an object that
 * exists always holds a complete key. Encipher and Decipher then share one layout, nonce first and
 * authenticated ciphertext after it, wrapped in base64. Buffers for key and password material are
 * wiped on the error paths as well as on success.
 */
#include "host/client/RoleCipher.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/client/HostErrors.h"
#include "platform/errors/Convert.h"

namespace mdg::hostapp {

namespace {

// The header states the key size as a plain number so that it need not include sodium.h; this
// stops the build if the two ever differ.
static_assert(RoleCipher::kKeyBytes == crypto_secretbox_KEYBYTES);

// sodium_init may be called repeatedly and returns 1 when the library is already running, so only
// a negative result is a failure.
void StartSodium() {
  if (sodium_init() < 0) Raise(hosterr::kCannotDecipher, "The cipher library cannot start");
}

// A byte buffer that is wiped when it goes away.
class SecretBytes {
 public:
  // The size is fixed here, because a vector that grew would leave an unwiped copy in its old
  // storage.
  explicit SecretBytes(std::size_t size) : bytes_(size) {}
  ~SecretBytes() { sodium_memzero(bytes_.data(), bytes_.size()); }
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;
  unsigned char* data() { return bytes_.data(); }
  std::size_t size() const { return bytes_.size(); }

 private:
  std::vector<unsigned char> bytes_;
};

std::string Base64(const unsigned char* bytes, std::size_t size) {
  // For a 32-byte key this is 45: 44 base64 characters and the NUL that is cut off below.
  const std::size_t len = sodium_base64_encoded_len(size, sodium_base64_VARIANT_ORIGINAL);
  std::string out(len, '\0');
  sodium_bin2base64(out.data(), len, bytes, size, sodium_base64_VARIANT_ORIGINAL);
  out.resize(len - 1);  // the encoder counts its terminating NUL
  return out;
}

// Decodes base64 into out; returns the number of bytes, or -1 when the text
// is not base64 or does not fit.
long FromBase64(std::string_view text, unsigned char* out, std::size_t capacity) {
  std::size_t len = 0;
  if (capacity == 0) return text.empty() ? 0 : -1;  // the decoder wants a real buffer
  // With no characters to ignore and no end pointer, the decoder refuses blanks, line ends and
  // trailing text, so callers trim first.
  if (sodium_base642bin(out, capacity, text.data(), text.size(), nullptr, &len, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return -1;
  }
  return static_cast<long>(len);
}

[[noreturn]] void RaiseKeyFile(const std::string& what, const std::filesystem::path& file) {
  Raise(hosterr::kFileError, what + " \"" + file.string() + "\"");
}

// write may take only part of the data, so the loop goes on from what was done and repeats a call
// that a signal interrupted. The descriptor stays open on failure; closing it is the caller's
// task.
void WriteAll(int fd, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      Raise(hosterr::kFileError, std::string("Cannot write the key file: ") + std::strerror(errno));
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

RoleCipher::RoleCipher(const std::filesystem::path& key_file) : key_file_(key_file) {
  StartSodium();
  const int fd = ::open(key_file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    RaiseKeyFile("There is no application role key file", key_file);
  }
  if (fd < 0) {
    RaiseKeyFile(
        std::string("Cannot read the application role key file (") + std::strerror(errno) + ")",
        key_file);
  }
  // Checked on the open file, so the file read is the file checked.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    RaiseKeyFile("The application role key is not a regular file", key_file);
  }
  // Any group or other bit is enough to refuse: mode 0640 leaves 040 after the mask, 0600 leaves
  // 0. A file owned by root is accepted besides the user's own.
  if ((st.st_mode & 077) != 0 || (st.st_uid != ::geteuid() && st.st_uid != 0)) {
    ::close(fd);
    char mode[8];
    // The mask drops the file type bits, so the message shows "0640"; four digits and the NUL fit
    // the buffer.
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    Raise(hosterr::kKeyFileInsecure,
          "The application role key file \"" + key_file.string() + "\" has mode " + mode +
              (st.st_uid != ::geteuid() && st.st_uid != 0 ? " and belongs to another user" : "") +
              ": it must belong to this user and be readable by its owner only (chmod 600)");
  }
  // A key takes 44 characters plus its line end, so one read into this buffer is enough.
  SecretBytes text(256);
  ssize_t n;
  do {
    n = ::read(fd, text.data(), text.size());
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n < 0) RaiseKeyFile("Cannot read the application role key file", key_file);
  std::string_view encoded(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(n));
  while (!encoded.empty() &&
         (encoded.back() == '\n' || encoded.back() == '\r' || encoded.back() == ' ')) {
    encoded.remove_suffix(1);
  }
  // The count must match exactly: a shorter key returns a smaller number, and a longer one does
  // not fit and returns -1.
  if (FromBase64(encoded, key_.data(), key_.size()) != static_cast<long>(kKeyBytes)) {
    // A constructor that throws never runs its destructor, so bytes already decoded must be wiped
    // here.
    sodium_memzero(key_.data(), key_.size());
    RaiseKeyFile("The application role key file holds no valid key", key_file);
  }
}

RoleCipher::~RoleCipher() {
  sodium_memzero(key_.data(), key_.size());
}

bool RoleCipher::CreateKeyFileIfMissing(const std::filesystem::path& key_file) {
  StartSodium();
  std::error_code ec;
  if (key_file.has_parent_path() && !std::filesystem::exists(key_file.parent_path(), ec)) {
    std::filesystem::create_directories(key_file.parent_path(), ec);
    if (ec) RaiseKeyFile("Cannot create the folder of the key file", key_file);
    std::filesystem::permissions(key_file.parent_path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ec);
  }
  // O_EXCL makes the test for an existing file and its creation one step. Of two programs starting
  // together, one creates the key and the other gets false, and neither overwrites a key in use.
  const int fd = ::open(key_file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 && errno == EEXIST) return false;
  if (fd < 0) RaiseKeyFile("Cannot create the application role key file", key_file);
  // The inner handler wipes the key text and the outer one removes the file. A half-written file
  // left behind would count as existing on the next call and then fail to load.
  try {
    SecretBytes key(kKeyBytes);
    randombytes_buf(key.data(), key.size());
    std::string text = Base64(key.data(), key.size()) + "\n";
    try {
      // The mode given to open is reduced by the umask; this sets it exactly.
      if (::fchmod(fd, 0600) != 0) Raise(hosterr::kFileError, "Cannot protect the key file");
      WriteAll(fd, text.data(), text.size());
      if (::fsync(fd) != 0) Raise(hosterr::kFileError, "Cannot write the key file");
    } catch (...) {
      sodium_memzero(text.data(), text.size());
      throw;
    }
    sodium_memzero(text.data(), text.size());
  } catch (...) {
    ::close(fd);
    ::unlink(key_file.c_str());
    throw;
  }
  if (::close(fd) != 0) RaiseKeyFile("Cannot write the application role key file", key_file);
  return true;
}

std::string RoleCipher::Encipher(std::string_view password) const {
  // One buffer holds nonce, tag and ciphertext. An 8-character password takes 24 + 16 + 8 = 48
  // bytes, or 64 base64 characters.
  SecretBytes box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + password.size());
  randombytes_buf(box.data(), crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(box.data() + crypto_secretbox_NONCEBYTES,
                        reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                        box.data(), key_.data());
  return Base64(box.data(), box.size());
}

std::string RoleCipher::Decipher(std::string_view value) const {
  const std::string cannot =
      "The application role's password in the registry does not decipher with the key file \"" +
      key_file_.string() + "\": the value was altered or enciphered with another key";
  const std::string text = Trim(value);
  SecretBytes box(text.size());  // base64 never decodes to more bytes than it has
  const long len = FromBase64(text, box.data(), box.size());
  // The cast keeps the comparison signed, so -1 for bad base64 is refused too. At exactly 40 bytes
  // the password is empty, which is allowed.
  if (len < static_cast<long>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) {
    Raise(hosterr::kCannotDecipher, cannot);
  }
  const std::size_t clear_len =
      static_cast<std::size_t>(len) - crypto_secretbox_NONCEBYTES - crypto_secretbox_MACBYTES;
  // The extra byte keeps the buffer from being empty when the password is.
  SecretBytes clear(clear_len + 1);
  // The tag is checked before any clear text is given out, so a wrong key and an altered value
  // both end here.
  if (crypto_secretbox_open_easy(clear.data(), box.data() + crypto_secretbox_NONCEBYTES,
                                 static_cast<unsigned long long>(len) - crypto_secretbox_NONCEBYTES,
                                 box.data(), key_.data()) != 0) {
    Raise(hosterr::kCannotDecipher, cannot);
  }
  return std::string(reinterpret_cast<const char*>(clear.data()), clear_len);
}

}  // namespace mdg::hostapp
