#include "testsupport/TempSite.h"

#include <unistd.h>
#include <atomic>
#include <map>
#include <memory>

#include "database/Catalog.h"
#include "database/Schema.h"
#include "database/demo/DemoSite.h"
#include "platform/errors/Error.h"
#include "testsupport/PostgresServer.h"

namespace mdg::testing {

std::filesystem::path MakeTempDir(const std::string& prefix) {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

namespace {

std::unique_ptr<db::Connection> OpenAsOwner(const std::string& connection_string) {
  db::OpenOptions options;
  options.owner = true;
  return db::Connection::Open(connection_string, options);
}

// The schema and the application role's password, as every test site has them.
void WriteSchema(db::Connection& owner) {
  database::CreateSiteSchema(owner);
  database::SetApplicationRolePassword(owner, kTestRolePassword, database::HashCost::kTestOnly);
}

// A site database with the schema and the role's password, made once per
// test program; every PostgreSQL site is copied from it.
const std::string& SiteTemplate(PostgresServer& server) {
  static const std::string name = [&] {
    const std::string db = server.CreateDatabase();
    WriteSchema(*OpenAsOwner(server.ConnectionString(db)));
    return db;
  }();
  return name;
}

// A site database holding `content`, made from the schema's template the
// first time a key is asked for; every later site of the key is copied from
// it.
const std::string& ContentTemplate(PostgresServer& server, const SiteContent& content) {
  static std::map<std::string, std::string> made;
  auto it = made.find(content.key);
  if (it != made.end()) return it->second;
  const std::string db = server.CreateDatabase(SiteTemplate(server));
  content.fill(*OpenAsOwner(server.ConnectionString(db)));
  return made.emplace(content.key, db).first->second;
}

// The SQLite site files that sites are copied from, one per content key
// ("" for the schema alone), made on first use and removed with the program.
// Sites are made on the test's thread only, as on the server.
class SqliteTemplates {
 public:
  ~SqliteTemplates() {
    std::error_code ec;
    for (const auto& [key, file] : made_) std::filesystem::remove_all(file.parent_path(), ec);
  }

  const std::filesystem::path& For(const SiteContent& content) {
    auto it = made_.find(content.key);
    if (it != made_.end()) return it->second;
    const auto dir = MakeTempDir("mdg-template");
    const auto file = dir / "site.db";
    try {
      {
        auto owner = OpenAsOwner("sqlite:" + file.string());
        owner->Execute("PRAGMA synchronous = OFF");
        WriteSchema(*owner);
        if (content.fill) content.fill(*owner);
      }
      // The last connection to go folds the write-ahead log into the file;
      // a copy of the file alone would miss what a log still held.
      if (std::filesystem::exists(file.string() + "-wal")) {
        Raise(err::kDatabaseError, "The template site kept its write-ahead log: " + file.string());
      }
    } catch (...) {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
      throw;
    }
    return made_.emplace(content.key, file).first->second;
  }

 private:
  std::map<std::string, std::filesystem::path> made_;
};

PostgresServer& RequireServer() {
  PostgresServer* server = PostgresServer::Shared();
  if (server == nullptr) Raise(err::kDatabaseError, PostgresServer::Unavailable());
  return *server;
}

}  // namespace

SiteContent DemoSiteContent(unsigned seed) {
  return {"demo " + std::to_string(seed),
          [seed](db::Connection& owner) { database::GenerateDemoSite(owner, seed); }};
}

TempSite::TempSite(db::Backend backend) : TempSite(backend, SiteContent{}) {}

TempSite::TempSite(db::Backend backend, const SiteContent& content)
    : backend_(backend), dir_(MakeTempDir("mdg-site")) {
  // Sites of one key are copies of one template: content needs a key of
  // its own ("" is the schema alone).
  if (content.fill && content.key.empty()) {
    std::filesystem::remove_all(dir_);
    Raise(err::kDatabaseError, "A test site's content has no key");
  }
  database::InstallCatalog();
  if (backend_ == db::Backend::kPostgres) {
    PostgresServer& server = RequireServer();
    database_ = server.CreateDatabase(content.fill ? ContentTemplate(server, content)
                                                   : SiteTemplate(server));
    owner_ = OpenAsOwner(connection_string());
    // The application role is a login role named after the database.
    database::SetApplicationRolePassword(*owner_, kTestRolePassword, database::HashCost::kTestOnly);
    return;
  }
  // Writing the schema costs a fixture more than its test often does: each
  // site is a copy of a file written once per program.
  static SqliteTemplates templates;
  std::filesystem::copy_file(templates.For(content), path());
  owner_ = OpenAsOwner(connection_string());
  // A throw-away database need not survive a power cut; without the sync of
  // every commit, fixtures build many times faster.
  owner_->Execute("PRAGMA synchronous = OFF");
}

TempSite::~TempSite() {
  owner_.reset();
  if (!database_.empty()) {
    try {
      RequireServer().DropDatabase(database_);
    } catch (...) {
      // the cluster goes with the program anyway
    }
  }
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string TempSite::connection_string() const {
  if (backend_ == db::Backend::kPostgres) return RequireServer().ConnectionString(database_);
  return "sqlite:" + path();
}

std::unique_ptr<db::Connection> TempSite::OpenInRole() const {
  auto conn = db::Connection::Open(connection_string());
  conn->EnterApplicationRole(database::kApplicationRole, kTestRolePassword);
  if (backend_ == db::Backend::kSqlite) conn->Execute("PRAGMA synchronous = OFF");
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
