// A small site on disk for the admin window's tests, with its registry and
// key files beside it and one operator with every right, and the process
// state the program sets up around its window (the Qt Ui, the host client).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "AdminLogOn.h"
#include "AdminSite.h"
#include "platform/db/Connection.h"

namespace mdg::testing {

class AdminSiteFixture {
 public:
  // fill adds the site's rows as the owner.
  explicit AdminSiteFixture(const std::function<void(db::Connection& owner)>& fill);
  ~AdminSiteFixture();
  AdminSiteFixture(const AdminSiteFixture&) = delete;
  AdminSiteFixture& operator=(const AdminSiteFixture&) = delete;

  const std::filesystem::path& dir() const { return dir_; }
  std::string db_file() const { return (dir_ / "site.db").string(); }
  admin::AdminOptions Options() const { return {db_file(), "Admin", false}; }
  // The owner's connection, for checking what the window wrote.
  db::Connection& owner();

 private:
  std::filesystem::path dir_;
  std::unique_ptr<db::Connection> owner_;
};

}  // namespace mdg::testing
