// Controllers: the name shown in progress texts and warnings, and the
// addressing data every queued command carries.
#include "database/procedures/CoreFamilies.h"
#include "database/procedures/ProcedureSupport.h"

namespace mdg::database {

namespace {

// SL_FetchControllerName(ControllerID) -> Controller_ID, Controller_Name.
db::Recordset FetchControllerName(db::Connection& conn, const db::Args& args, db::OutputValues&) {
  RequireArgCount("SL_FetchControllerName", args, 1);
  return conn.Query(
      "SELECT Controller_ID, Controller_Name FROM Controllers WHERE Controller_ID = ?",
      {LongArg(args, 0)});
}

// sp_FetchController(ControllerID) -> the controller's row.
db::Recordset FetchController(db::Connection& conn, const db::Args& args, db::OutputValues&) {
  RequireArgCount("sp_FetchController", args, 1);
  return conn.Query(
      "SELECT Controller_ID, Controller_Name, PortAddr, XAddr, DTAddr, MasterAccessZonePoolSize"
      " FROM Controllers WHERE Controller_ID = ?",
      {LongArg(args, 0)});
}

// sp_FetchControllerInfo(ControllerID) -> one row: PortAddr, XAddr (may be
// NULL), DTAddr.
db::Recordset FetchControllerInfo(db::Connection& conn, const db::Args& args, db::OutputValues&) {
  RequireArgCount("sp_FetchControllerInfo", args, 1);
  return conn.Query("SELECT PortAddr, XAddr, DTAddr FROM Controllers WHERE Controller_ID = ?",
                    {LongArg(args, 0)});
}

}  // namespace

void RegisterControllerProcedures(db::ProcedureCatalog& catalog) {
  catalog.Register("SL_FetchControllerName", FetchControllerName);
  catalog.Register("sp_FetchController", FetchController);
  catalog.Register("sp_FetchControllerInfo", FetchControllerInfo);
}

}  // namespace mdg::database
