/*
 * Builds one procedure catalog on first use and installs that same object for connections.
 */
#include "database/Catalog.h"

#include "database/procedures/Procedures.h"
#include "platform/db/Connection.h"

namespace mdg::database {

std::shared_ptr<const db::ProcedureCatalog> SiteCatalog() {
  // Concurrent first calls wait here until registration has finished.
  static const std::shared_ptr<const db::ProcedureCatalog> catalog = [] {
    auto c = std::make_shared<db::ProcedureCatalog>();
    RegisterAllProcedures(*c);
    return c;
  }();
  return catalog;
}

void InstallCatalog() {
  db::InstallProcedureCatalog(SiteCatalog());
}

}  // namespace mdg::database
