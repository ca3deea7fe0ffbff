/*
 * Passes the same catalog to the five family registration functions in turn, so a new family needs
 * its call here.
 */
#include "database/procedures/CoreFamilies.h"
#include "database/procedures/Procedures.h"

namespace mdg::database {

void RegisterCoreProcedures(db::ProcedureCatalog& catalog) {
  RegisterControllerProcedures(catalog);
  RegisterMasterDoorGroupProcedures(catalog);
  RegisterZoneProcedures(catalog);
  RegisterCredentialProcedures(catalog);
  RegisterFunctionGroupProcedures(catalog);
}

}  // namespace mdg::database
