#include "database/procedures/Procedures.h"

namespace mdg::database {

void RegisterCoreProcedures(db::ProcedureCatalog& catalog) { (void)catalog; }

}  // namespace mdg::database
