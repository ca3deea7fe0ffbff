#include "database/procedures/Procedures.h"

namespace mdg::database {

void RegisterCheckProcedures(db::ProcedureCatalog& catalog) { (void)catalog; }

}  // namespace mdg::database
