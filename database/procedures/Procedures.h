// Registration of the site database's procedures, one family per source file.
#pragma once

#include "platform/db/ProcedureCatalog.h"

namespace mdg::database {

void RegisterAllProcedures(db::ProcedureCatalog& catalog);

// The procedures that read and write master door groups, door groups,
// controllers, zones, credentials and function groups.
void RegisterCoreProcedures(db::ProcedureCatalog& catalog);
// The procedures behind the checks: database locks, conflicts and capacity.
void RegisterCheckProcedures(db::ProcedureCatalog& catalog);

}  // namespace mdg::database
