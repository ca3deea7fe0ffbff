// The site's procedures with one of them replaced, so a test can make a
// procedure return what the database never would (a NULL flag, no row) and
// see how the caller copes.
//
//   env.connection->SetProcedureCatalog(testing::CatalogOverriding(
//       "sp_FetchFunctionGroupExtension",
//       [](db::Connection&, const db::Args&, db::OutputValues&) { return db::Recordset(); }));
#pragma once

#include <memory>
#include <string>

#include "platform/db/ProcedureCatalog.h"

namespace mdg::testing {

// Every procedure of the site catalog, with `name` answered by `replacement`.
// The replacement may call the site's own procedure through `SiteProcedure`.
std::shared_ptr<const db::ProcedureCatalog> CatalogOverriding(const std::string& name,
                                                              db::Procedure replacement);
// The site catalog's procedure of that name. REQUIRES: it exists.
const db::Procedure& SiteProcedure(const std::string& name);

}  // namespace mdg::testing
