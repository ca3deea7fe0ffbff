// The application-role password: registry file, key file and cipher.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "host/client/CommonLibrary.h"
#include "host/client/HostErrors.h"
#include "host/client/RegistryFile.h"
#include "host/client/RoleCipher.h"
#include "testsupport/TempSite.h"

namespace mdg::hostapp {
namespace {

// Follows the password along the path it takes in use: a key file is made, RoleCipher enciphers
// with it, RegistryFile stores the text, and CommonLibrary reads and deciphers it. The fixture
// gives a test its own directory and the names of both files, which do not exist until the test
// makes them. After a full round trip, the other tests spoil one part at a time (key file mode,
// stored text, key, registry entry) and compare error numbers through ErrorOf.
constexpr const char* kPassword = "s3cret-Role'pw";

class CommonLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = mdg::testing::MakeTempDir("mdg-role");
    key_ = dir_ / "conf" / "role.key";
    registry_ = dir_ / "conf" / "registry.ini";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // A file that cannot be opened gives an empty string, not an error.
  static std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static unsigned ModeOf(const std::filesystem::path& file) {
    // Zeroed first, so a failed stat yields mode 0 and the comparison with 0600 fails.
    struct stat st {};
    ::stat(file.c_str(), &st);
    // The mask drops the file type bits: a regular file's 0100600 becomes 0600.
    return st.st_mode & 07777;
  }
  // The error a call raises; its text must never give the secrets away.
  VbError ErrorOf(const std::function<void()>& f) {
    // Another exception type is not caught here and fails the test through GoogleTest.
    try {
      f();
    } catch (const VbError& e) {
      EXPECT_EQ(std::string(e.description()).find(kPassword), std::string::npos);
      const std::string key = std::filesystem::exists(key_) ? ReadAll(key_) : "";
      // An empty search text is found at position 0 of any string, so without this guard an empty
      // key would count as given away.
      if (!key.empty()) {
        EXPECT_EQ(std::string(e.description()).find(key.substr(0, 43)), std::string::npos);
      }
      return e;
    }
    // This failure does not stop the test, so an empty error is returned for the caller's own
    // comparison.
    ADD_FAILURE() << "no error raised";
    return VbError(ErrorInfo{});
  }
  // Stores the password the way mdg rolekey does.
  void StorePassword() {
    // The key has to exist before RoleCipher enciphers with it. A key already there is kept, so
    // values stored earlier can still be deciphered.
    RoleCipher::CreateKeyFileIfMissing(key_);
    RegistryFile(registry_).Write(kApplicationRoleRegistryPath,
                                  RoleCipher(key_).Encipher(kPassword));
  }

  std::filesystem::path dir_, key_, registry_;
};

TEST_F(CommonLibraryTest, PasswordRoundTripsThroughRegistryAndKeyFile) {
  {
    // An ofstream does not create directories. The file starts with a comment, another key and an
    // old value, to show that storing replaces one entry and leaves the rest.
    std::filesystem::create_directories(registry_.parent_path());
    std::ofstream(registry_) << "# workstation settings\n"
                                "HKLM\\Software\\Other=1\n"
                                "HKLM\\Software\\Tolvek Electronics\\Quorvane\\Client\\"
                                "ApplicationRole=old value\n";
  }
  EXPECT_TRUE(RoleCipher::CreateKeyFileIfMissing(key_));
  EXPECT_EQ(ModeOf(key_), 0600u);
  const std::string key_text = ReadAll(key_);
  EXPECT_FALSE(RoleCipher::CreateKeyFileIfMissing(key_));  // an existing key is kept
  EXPECT_EQ(ReadAll(key_), key_text);

  StorePassword();
  const std::string stored = ReadAll(registry_);
  EXPECT_EQ(stored.find(kPassword), std::string::npos);
  EXPECT_NE(stored.find("# workstation settings\nHKLM\\Software\\Other=1\n"), std::string::npos);
  EXPECT_EQ(stored.find("old value"), std::string::npos);

  CommonLibrary library(registry_, key_);
  // Registry keys ignore case.
  const std::string value =
      library.ReadRegValue("hklm\\software\\tolvek electronics\\quorvane\\client\\applicationrole");
  EXPECT_EQ(library.DecryptApplicationRole(value), kPassword);
  // Each enciphering takes a fresh nonce.
  EXPECT_NE(library.EncryptApplicationRole(kPassword), library.EncryptApplicationRole(kPassword));
}

TEST_F(CommonLibraryTest, KeyFileOthersMayReadIsRefused) {
  StorePassword();
  CommonLibrary library(registry_, key_);
  const std::string value = library.ReadRegValue(kApplicationRoleRegistryPath);
  // The value was enciphered while the mode was still accepted, so the mode alone causes the
  // refusal. The modes cover group and others separately: 0640 lets the group read, 0604 lets
  // others read.
  for (unsigned mode : {0644u, 0640u, 0604u, 0660u}) {
    ::chmod(key_.c_str(), mode);
    const VbError e = ErrorOf([&] { library.DecryptApplicationRole(value); });
    EXPECT_EQ(e.number(), hosterr::kKeyFileInsecure) << std::oct << mode;
    EXPECT_NE(std::string(e.description()).find("chmod 600"), std::string::npos);
  }
  ::chmod(key_.c_str(), 0400);
  // Owner access narrower than 0600 is accepted too; the check is not for one exact mode.
  EXPECT_EQ(library.DecryptApplicationRole(value), kPassword);
}

TEST_F(CommonLibraryTest, AlteredValueOrOtherKeyIsRefused) {
  StorePassword();
  CommonLibrary library(registry_, key_);
  const std::string value = library.ReadRegValue(kApplicationRoleRegistryPath);

  std::string tampered = value;
  const std::size_t i = tampered.size() / 2;  // inside the ciphertext
  // The choice guarantees a real change: an 'A' becomes 'B', anything else becomes 'A'. The length
  // stays the same.
  tampered[i] = tampered[i] == 'A' ? 'B' : 'A';
  // Base64 carries up to three bytes in four characters, so cutting four leaves well-formed text
  // that lacks its end. Damaged, shortened, malformed and empty text share one error number.
  const std::string cases[] = {tampered, value.substr(0, value.size() - 4), "not base64 at all!",
                               ""};
  for (const auto& text : cases) {
    EXPECT_EQ(ErrorOf([&] { library.DecryptApplicationRole(text); }).number(),
              hosterr::kCannotDecipher)
        << "value: " << text;
  }

  // Here the stored value is intact and the key is the wrong one.
  const auto other_key = dir_ / "other.key";
  RoleCipher::CreateKeyFileIfMissing(other_key);
  CommonLibrary other(registry_, other_key);
  EXPECT_EQ(ErrorOf([&] { other.DecryptApplicationRole(value); }).number(),
            hosterr::kCannotDecipher);
}

TEST_F(CommonLibraryTest, MissingRegistryValueOrFilesAreErrors) {
  // StorePassword is not called, so neither the registry file nor the key file exists yet.
  CommonLibrary library(registry_, key_);
  EXPECT_EQ(ErrorOf([&] { library.ReadRegValue(kApplicationRoleRegistryPath); }).number(),
            hosterr::kFileError);
  // The missing key file is reported as a file error, not as text that cannot be deciphered.
  EXPECT_EQ(ErrorOf([&] { library.DecryptApplicationRole("abcd"); }).number(), hosterr::kFileError);

  // This write makes the registry file, so the same read now gets past opening it and fails on the
  // absent entry instead.
  RegistryFile(registry_).Write("HKLM\\Software\\Other", "1");
  const VbError missing = ErrorOf([&] { library.ReadRegValue(kApplicationRoleRegistryPath); });
  EXPECT_EQ(missing.number(), hosterr::kRegistryValueMissing);
  EXPECT_NE(std::string(missing.description()).find("ApplicationRole"), std::string::npos);
}

}  // namespace
}  // namespace mdg::hostapp
