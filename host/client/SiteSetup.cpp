#include "host/client/SiteSetup.h"

#include <sodium.h>

#include <cstdlib>

#include "database/Schema.h"
#include "database/SchemaVersion.h"
#include "host/client/CommonLibrary.h"
#include "host/client/RegistryFile.h"
#include "host/client/RoleCipher.h"
#include "host/client/SiteLocation.h"
#include "platform/db/Transaction.h"
#include "platform/errors/Error.h"

namespace mdg::hostapp {

namespace {

// 24 random bytes as 48 hexadecimal digits.
std::string NewPassword() {
  if (sodium_init() < 0) Raise(err::kAutomationError, "The cipher library cannot start");
  unsigned char bytes[24];
  randombytes_buf(bytes, sizeof bytes);
  char hex[sizeof bytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
  sodium_memzero(bytes, sizeof bytes);
  return hex;
}

}  // namespace

std::string FirstOperator(const std::filesystem::path& database_file) {
  auto conn = database::OpenSite("sqlite:" + database_file.string());
  db::Recordset rs =
      conn->Query("SELECT OperatorName FROM HostOperators ORDER BY OperatorID LIMIT 1");
  if (rs.IsEOF()) Raise(err::kAutomationError, "The site has no operator");
  return rs["OperatorName"].AsString();
}

void CreateSite(const std::filesystem::path& database_file, const HostSettings& settings,
                const std::function<void(db::Connection& owner)>& fill, database::HashCost cost) {
  if (std::filesystem::exists(database_file)) {
    Raise(err::kAutomationError,
          "The site database " + database_file.string() + " already exists; nothing was changed");
  }
  if (database_file.has_parent_path()) {
    std::filesystem::create_directories(database_file.parent_path());
  }
  try {
    db::OpenOptions options;
    options.owner = true;
    auto owner = db::Connection::Open("sqlite:" + database_file.string(), options);
    database::CreateSiteSchema(*owner);
    if (fill) {
      db::Transaction tx(*owner);
      fill(*owner);
      tx.Commit();
    }
    std::string password = NewPassword();
    database::SetApplicationRolePassword(*owner, password, cost);
    RoleCipher::CreateKeyFileIfMissing(settings.role_key_file);
    const std::string value = RoleCipher(settings.role_key_file).Encipher(password);
    sodium_memzero(password.data(), password.size());
    RegistryFile(settings.registry_file)
        .Write(SiteValuePath(kApplicationRoleRegistryPath, SiteName(database_file)), value);
  } catch (...) {
    std::error_code ec;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
      std::filesystem::remove(database_file.string() + suffix, ec);
    }
    throw;
  }
}

}  // namespace mdg::hostapp
