#include "AdminSiteFixture.h"

#include "database/Catalog.h"
#include "host/client/SiteLocation.h"
#include "host/client/SiteOperators.h"
#include "host/client/SiteSetup.h"
#include "testsupport/TempSite.h"

namespace mdg::testing {

AdminSiteFixture::AdminSiteFixture(const std::function<void(db::Connection& owner)>& fill)
    : dir_(MakeTempDir("mdg-admin")) {
  database::InstallCatalog();
  hostapp::CreateSite(db_file(),
                      hostapp::SettingsForSite(db_file(), {}, hostapp::ClientFilesAt::kBeside),
                      [&](db::Connection& owner) {
                        hostapp::AddOperator(owner, "Admin", hostapp::OperatorRights::All());
                        if (fill) fill(owner);
                      });
}

AdminSiteFixture::~AdminSiteFixture() {
  owner_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

db::Connection& AdminSiteFixture::owner() {
  if (owner_ == nullptr) {
    db::OpenOptions options;
    options.owner = true;
    owner_ = db::Connection::Open("sqlite:" + db_file(), options);
  }
  return *owner_;
}

}  // namespace mdg::testing
