// A small site for the admin window's tests, with one operator with every
// right, set up as `mdg init` sets one up, and the process state the program
// sets up around its window (the Qt Ui, the host client).
//
// On SQLite the site is a file with its registry and key files beside it.
// On PostgreSQL it is a fresh database of the test program's private
// cluster (PostgresServer.h); the registry and key files are in the test's
// folder, named to every tool by MDG_REGISTRY_FILE and MDG_ROLE_KEY_FILE for
// as long as the fixture lives, as a workstation's user would.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AdminLogOn.h"
#include "AdminSite.h"
#include "platform/db/Connection.h"
#include "testsupport/ScopedEnv.h"

namespace mdg::testing {

class AdminSiteFixture {
 public:
  // fill adds the site's rows as the owner.
  explicit AdminSiteFixture(const std::function<void(db::Connection& owner)>& fill,
                            db::Backend backend = db::Backend::kSqlite);
  ~AdminSiteFixture();
  AdminSiteFixture(const AdminSiteFixture&) = delete;
  AdminSiteFixture& operator=(const AdminSiteFixture&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::string db_file() const { return (dir_ / "site.db").string(); }
  // The site as an operator names it: the database file, or the server's
  // connection string.
  const std::string& site() const { return site_; }
  admin::AdminOptions Options() const { return {site_, "Admin", false}; }
  // The owner's connection, for checking what the window wrote.
  db::Connection& owner();

 private:
  std::filesystem::path dir_;
  std::string database_;  // on PostgreSQL
  std::string site_;
  std::optional<ScopedEnv> registry_env_, key_env_;
  std::unique_ptr<db::Connection> owner_;
};

}  // namespace mdg::testing
