/*
 * Builds a throwaway site in a temporary folder, as an SQLite file or as a new PostgreSQL
 * database, and removes it afterwards. The constructor settles the site's location and environment
 * first, then CreateSite adds the operator and the caller's rows in one callback. The owner's
 * connection is opened at its first use and kept until the destructor.
 */
#include "AdminSiteFixture.h"

#include "database/Catalog.h"
#include "host/client/SiteLocation.h"
#include "host/client/SiteOperators.h"
#include "host/client/SiteSetup.h"
#include "platform/errors/Error.h"
#include "testsupport/PostgresServer.h"
#include "testsupport/TempSite.h"

namespace mdg::testing {

AdminSiteFixture::AdminSiteFixture(const std::function<void(db::Connection& owner)>& fill,
                                   db::Backend backend)
    : dir_(MakeTempDir("mdg-admin")) {
  database::InstallCatalog();
  hostapp::ClientFilesAt files_at = hostapp::ClientFilesAt::kBeside;
  site_ = db_file();
  if (backend == db::Backend::kPostgres) {
    PostgresServer* server = PostgresServer::Shared();
    if (server == nullptr) Raise(err::kDatabaseError, PostgresServer::Unavailable());
    database_ = server->CreateDatabase();
    site_ = server->ConnectionString(database_);
    // These are set before CreateSite runs, so that a server site's registry and key files belong
    // to the test's folder.
    registry_env_.emplace("MDG_REGISTRY_FILE", (dir_ / "registry.ini").string());
    key_env_.emplace("MDG_ROLE_KEY_FILE", (dir_ / "role.key").string());
    files_at = hostapp::ClientFilesAt::kUserConfig;
  }
  hostapp::CreateSite(site_, hostapp::SettingsForSite(site_, {}, files_at),
                      [&](db::Connection& owner) {
                        hostapp::AddOperator(owner, "Admin", hostapp::OperatorRights::All());
                        if (fill) fill(owner);
                      });
}

AdminSiteFixture::~AdminSiteFixture() {
  // PostgreSQL refuses a plain drop of a database that still has a session, so the connection
  // closes first.
  owner_.reset();
  if (!database_.empty()) {
    try {
      PostgresServer::Shared()->DropDatabase(database_);
    } catch (...) {
      // the cluster goes with the program anyway
    }
  }
  // The error_code overload reports failure without throwing, which a destructor must not do.
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

db::Connection& AdminSiteFixture::owner() {
  if (owner_ == nullptr) {
    db::OpenOptions options;
    options.owner = true;
    owner_ = db::Connection::Open(hostapp::SiteConnectionString(site_), options);
  }
  return *owner_;
}

}  // namespace mdg::testing
