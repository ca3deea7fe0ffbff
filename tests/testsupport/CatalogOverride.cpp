/*
 * Copies the site's procedures into a new catalog with one entry swapped; the site's own catalog
 * is only read.
 */
#include "testsupport/CatalogOverride.h"

#include <stdexcept>

#include "database/Catalog.h"
#include "platform/db/Recordset.h"

namespace mdg::testing {

std::shared_ptr<const db::ProcedureCatalog> CatalogOverriding(const std::string& name,
                                                              db::Procedure replacement) {
  auto site = database::SiteCatalog();
  auto catalog = std::make_shared<db::ProcedureCatalog>();
  for (const std::string& n : site->Names()) {
    // Names match regardless of case, so an override spelled differently still displaces the
    // original. A name the site lacks is simply added.
    if (db::EqualsNoCase(n, name)) continue;
    catalog->Register(n, *site->Find(n));
  }
  catalog->Register(name, std::move(replacement));
  return catalog;
}

const db::Procedure& SiteProcedure(const std::string& name) {
  const db::Procedure* p = database::SiteCatalog()->Find(name);
  if (p == nullptr) throw std::logic_error("no site procedure " + name);
  return *p;
}

}  // namespace mdg::testing
