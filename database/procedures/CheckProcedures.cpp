/*
 * Puts the lock, conflict and capacity checks into one catalog by handing it to each family's
 * registration in turn.
 */
#include "database/procedures/CheckProcedures.h"

#include "database/procedures/Procedures.h"

namespace mdg::database {

void RegisterCheckProcedures(db::ProcedureCatalog& catalog) {
  RegisterLockProcedures(catalog);
  RegisterConflictProcedures(catalog);
  RegisterCapacityProcedures(catalog);
}

}  // namespace mdg::database
