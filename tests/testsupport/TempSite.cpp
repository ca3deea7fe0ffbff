#include "testsupport/TempSite.h"

#include <unistd.h>
#include <atomic>

#include "database/Catalog.h"
#include "database/Schema.h"
#include "platform/errors/Error.h"

namespace mdg::testing {

std::filesystem::path MakeTempDir(const std::string& prefix) {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

TempSite::TempSite() : dir_(MakeTempDir("mdg-site")) {
  database::InstallCatalog();
  db::OpenOptions options;
  options.owner = true;
  owner_ = db::Connection::Open(connection_string(), options);
  // A throw-away database need not survive a power cut; without the sync of
  // every commit, fixtures build many times faster.
  owner_->Execute("PRAGMA synchronous = OFF");
  database::CreateSiteSchema(*owner_);
  database::SetApplicationRolePassword(*owner_, kTestRolePassword, database::HashCost::kTestOnly);
}

TempSite::~TempSite() {
  owner_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::unique_ptr<db::Connection> TempSite::OpenInRole() const {
  auto conn = db::Connection::Open(connection_string());
  conn->EnterApplicationRole(database::kApplicationRole, kTestRolePassword);
  conn->Execute("PRAGMA synchronous = OFF");
  return conn;
}

std::string FixedCommonLibrary::ReadRegValue(const std::string&) {
  if (password_.empty()) Raise(err::kAutomationError, "The registry value does not exist");
  return "enciphered:" + password_;
}

std::string FixedCommonLibrary::DecryptApplicationRole(const std::string& text) {
  const std::string prefix = "enciphered:";
  if (text.rfind(prefix, 0) != 0) Raise(err::kAutomationError, "The value does not decipher");
  return text.substr(prefix.size());
}

}  // namespace mdg::testing
