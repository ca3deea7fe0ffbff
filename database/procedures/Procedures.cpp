#include "database/procedures/Procedures.h"

namespace mdg::database {

void RegisterAllProcedures(db::ProcedureCatalog& catalog) {
  (void)catalog;  // the families register here as they land
}

}  // namespace mdg::database
