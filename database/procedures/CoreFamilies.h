// The families of core procedures, one source file each. Each function
// registers its family's procedures in the catalog; RegisterCoreProcedures
// calls them all.
#pragma once

#include "platform/db/ProcedureCatalog.h"

namespace mdg::database {

// Controllers: names and addressing (SL_FetchControllerName, sp_FetchController,
// sp_FetchControllerInfo).
void RegisterControllerProcedures(db::ProcedureCatalog& catalog);
// Master door groups, their door groups, creation, renaming, copying and
// deletion.
void RegisterMasterDoorGroupProcedures(db::ProcedureCatalog& catalog);
// Master access zones: the pool, the links to master door groups and the
// standard access zones behind them.
void RegisterZoneProcedures(db::ProcedureCatalog& catalog);
// Credentials of a master door group and their zones stored on controllers.
void RegisterCredentialProcedures(db::ProcedureCatalog& catalog);
// Function groups, their extensions, indexes and extension zones on
// controllers.
void RegisterFunctionGroupProcedures(db::ProcedureCatalog& catalog);

}  // namespace mdg::database
