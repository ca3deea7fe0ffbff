// Registration of the site database's procedures, one family per source file.
#pragma once

#include "platform/db/ProcedureCatalog.h"

namespace mdg::database {

void RegisterAllProcedures(db::ProcedureCatalog& catalog);

}  // namespace mdg::database
