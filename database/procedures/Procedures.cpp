/*
 * Fills the catalog by running the core registrations, then the checks.
 */
#include "database/procedures/Procedures.h"

namespace mdg::database {

void RegisterAllProcedures(db::ProcedureCatalog& catalog) {
  RegisterCoreProcedures(catalog);
  RegisterCheckProcedures(catalog);
}

}  // namespace mdg::database
