// A temporary site database for a test: a fresh SQLite file, or a fresh
// database on the test program's private PostgreSQL cluster
// (PostgresServer.h), with the whole schema and the application role's
// password set, removed when the object goes away.
//
//   TempSite site;                      // SQLite
//   auto conn = site.OpenInRole();      // a component connection, in the role
//   site.owner().Execute("INSERT ...");  // set up rows as the owner
//
// Tests that run on both databases derive their fixture from BackendTest
// (BackendTest.h), which skips the PostgreSQL runs when no server can start.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/db/Connection.h"
#include "platform/host/HostObjects.h"

namespace mdg::testing {

inline constexpr const char* kTestRolePassword = "test-role-password";

// What a new site holds besides the schema: `fill` writes it into the empty
// site as the owner, and `key` names it (the same key, the same rows).
struct SiteContent {
  std::string key;
  std::function<void(db::Connection& owner)> fill;
};

// The demo site of `seed` (database/demo/DemoSite.h).
SiteContent DemoSiteContent(unsigned seed);

class TempSite {
 public:
  explicit TempSite(db::Backend backend = db::Backend::kSqlite);
  // A site holding `content`. The content is written once per test program,
  // into a site kept as the template of every later site of the same key (a
  // database on PostgreSQL, a file that is copied on SQLite).
  TempSite(db::Backend backend, const SiteContent& content);
  ~TempSite();
  TempSite(const TempSite&) = delete;
  TempSite& operator=(const TempSite&) = delete;

  db::Backend backend() const { return backend_; }
  // A folder of the test's own (on SQLite, the one holding the database file).
  const std::filesystem::path& dir() const { return dir_; }
  std::string path() const { return (dir_ / "site.db").string(); }
  std::string connection_string() const;
  // The owner's connection: no role needed.
  db::Connection& owner() { return *owner_; }
  // A new component connection that has entered the application role.
  std::unique_ptr<db::Connection> OpenInRole() const;

 private:
  db::Backend backend_;
  std::filesystem::path dir_;
  std::string database_;  // on PostgreSQL
  std::unique_ptr<db::Connection> owner_;
};

// A common library that hands out a fixed password (or fails, when empty).
class FixedCommonLibrary : public host::ICommonLibrary {
 public:
  explicit FixedCommonLibrary(std::string password) : password_(std::move(password)) {}
  std::string ReadRegValue(const std::string& path) override;
  std::string DecryptApplicationRole(const std::string& text) override;

 private:
  std::string password_;
};

// A unique empty folder under the system's temporary folder.
std::filesystem::path MakeTempDir(const std::string& prefix);

}  // namespace mdg::testing
