// The procedures behind the component's checks, by family. Each family
// registers its own procedures; RegisterCheckProcedures (Procedures.h) calls
// them all.
//
// - Locks: the database locks on a master door group's credentials and
//   function groups, held in the name of an operator at a workstation.
// - Conflicts: credentials and function group extensions that one door
//   would be told two different sets of functions about.
// - Capacity: master access zones left on controllers, and the limit of eight
//   standard access zones per master access zone.
#pragma once

#include "platform/db/ProcedureCatalog.h"

namespace mdg::database {

void RegisterLockProcedures(db::ProcedureCatalog& catalog);
void RegisterConflictProcedures(db::ProcedureCatalog& catalog);
void RegisterCapacityProcedures(db::ProcedureCatalog& catalog);

}  // namespace mdg::database
