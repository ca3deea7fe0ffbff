// Function groups: their extensions to master door groups, their indexes on
// controllers (1..255) and the extension zones stored on controllers.
#include "database/procedures/CoreFamilies.h"
#include "database/procedures/IdList.h"
#include "database/procedures/ProcedureSupport.h"
#include "platform/db/Transaction.h"

namespace mdg::database {

namespace {

// SL_MDG_FetchFunctionGroupExtbyMasterDoorGroup(MDGID) -> FunctionGroupID,
// FunctiongroupExtensionFunctionID, FunctiongroupExtensionID, Extension,
// Function of every extension function at the group, by function group and
// then extension function.
db::Recordset FetchFunctionGroupExtByMdg(db::Connection& conn, const db::Args& args,
                                         db::OutputValues&) {
  RequireArgCount("SL_MDG_FetchFunctionGroupExtbyMasterDoorGroup", args, 1);
  return conn.Query(
      "SELECT e.FunctionGroupID, x.FunctiongroupExtensionFunctionID, x.FunctiongroupExtensionID,"
      " e.Extension, x.Function"
      " FROM FunctionGroupExtensionFunctions x"
      " JOIN FunctionGroupExtensions e ON e.FunctiongroupExtensionID = x.FunctiongroupExtensionID"
      " WHERE x.MasterDoorGroupID = ?"
      " ORDER BY e.FunctionGroupID, x.FunctiongroupExtensionFunctionID",
      {LongArg(args, 0)});
}

// SL_MDG_FetchMasterDoorGroupFGsAndFGExts(MDGID[, MaxRows]) ->
// FunctionGroupName, Extension, CustomizedFunctionName, FunctionName,
// CustomizedFunctionCategoryName, FunctionCategoryName, MasterDoorGroupId
// (and FunctionGroupID, FunctiongroupExtensionID) of every extension function
// at the group, by function group name and extension. A function missing
// from Functions shows empty names rather than hiding the row. With MaxRows,
// the first that many and the output TotalRows (FirstRows).
db::Recordset FetchMasterDoorGroupFgsAndFgExts(db::Connection& conn, const db::Args& args,
                                               db::OutputValues& outputs) {
  RequireArgCount("SL_MDG_FetchMasterDoorGroupFGsAndFGExts", args, 1, 2);
  db::Args call{LongArg(args, 0)};
  if (args.size() == 2) call.push_back(args[1]);
  return FirstRows(
      conn,
      "SELECT g.FunctionGroupName, e.Extension,"
      " COALESCE(f.CustomizedFunctionName, '') AS CustomizedFunctionName,"
      " COALESCE(f.FunctionName, '') AS FunctionName,"
      " COALESCE(f.CustomizedFunctionCategoryName, '') AS CustomizedFunctionCategoryName,"
      " COALESCE(f.FunctionCategoryName, '') AS FunctionCategoryName,"
      " x.MasterDoorGroupID AS MasterDoorGroupId, g.FunctionGroupID, e.FunctiongroupExtensionID"
      " FROM FunctionGroupExtensionFunctions x"
      " JOIN FunctionGroupExtensions e ON e.FunctiongroupExtensionID = x.FunctiongroupExtensionID"
      " JOIN FunctionGroups g ON g.FunctionGroupID = e.FunctionGroupID"
      " LEFT JOIN Functions f ON f.FunctionIndex = x.Function"
      " WHERE x.MasterDoorGroupID = ?"
      " ORDER BY g.FunctionGroupName, e.Extension, x.FunctiongroupExtensionFunctionID",
      "SELECT COUNT(*) AS TotalRows"
      " FROM FunctionGroupExtensionFunctions x"
      " JOIN FunctionGroupExtensions e ON e.FunctiongroupExtensionID = x.FunctiongroupExtensionID"
      " JOIN FunctionGroups g ON g.FunctionGroupID = e.FunctionGroupID"
      " WHERE x.MasterDoorGroupID = ?",
      call, 1, outputs);
}

// SL_MDG_FetchMasterDoorGroupFunctionGroups(MDGIDs) -> FunctiongroupID of
// every function group extended to one of the groups, each once, by ID. The
// argument is one master door group ID, or a list of them as text ("1,2").
db::Recordset FetchMasterDoorGroupFunctionGroups(db::Connection& conn, const db::Args& args,
                                                 db::OutputValues&) {
  RequireArgCount("SL_MDG_FetchMasterDoorGroupFunctionGroups", args, 1);
  // One ID as a number, or a list as text.
  const db::Value& arg = args[0];
  const std::vector<Long> groups =
      arg.IsInteger() ? std::vector<Long>{arg.AsLong()} : ParseIdList(arg.AsString());
  IdListSql q(
      "SELECT DISTINCT e.FunctionGroupID AS FunctiongroupID"
      " FROM FunctionGroupExtensionFunctions x"
      " JOIN FunctionGroupExtensions e ON e.FunctiongroupExtensionID = x.FunctiongroupExtensionID"
      " WHERE x.MasterDoorGroupID IN ({groups}) ORDER BY e.FunctionGroupID",
      {});
  q.List("groups", groups);
  return conn.Query(q.sql(), q.args());
}

// SL_MDG_DeleteFunctionGroupExtensionFunctionsbyMDG(MDGID): removes every
// extension function at the group, with the extension zones stored for them
// on controllers and the credentials stored through them.
db::Recordset DeleteFunctionGroupExtensionFunctionsByMdg(db::Connection& conn, const db::Args& args,
                                                         db::OutputValues&) {
  RequireArgCount("SL_MDG_DeleteFunctionGroupExtensionFunctionsbyMDG", args, 1);
  const db::Args id{LongArg(args, 0)};
  db::Transaction tx(conn);
  conn.Execute(
      "DELETE FROM PanelFunctionGroupExtensionZones WHERE FunctiongroupExtensionFunctionID IN"
      " (SELECT FunctiongroupExtensionFunctionID FROM FunctionGroupExtensionFunctions"
      "  WHERE MasterDoorGroupID = ?)",
      id);
  conn.Execute("DELETE FROM PanelFunctionGroupCredentials WHERE MasterDoorGroupID = ?", id);
  conn.Execute("DELETE FROM FunctionGroupExtensionFunctions WHERE MasterDoorGroupID = ?", id);
  tx.Commit();
  return {};
}

// kek_GetNextAvailableFunctionGroupIndex(ControllerID) -> one row, FGIndex:
// the lowest function group index 1..255 that no function group holds on the
// controller, or 0 when all are taken.
db::Recordset GetNextAvailableFunctionGroupIndex(db::Connection& conn, const db::Args& args,
                                                 db::OutputValues&) {
  RequireArgCount("kek_GetNextAvailableFunctionGroupIndex", args, 1);
  return conn.Query(
      "WITH RECURSIVE slot(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM slot WHERE i < 255)"
      " SELECT COALESCE(MIN(slot.i), 0) AS FGIndex FROM slot"
      " WHERE NOT EXISTS (SELECT 1 FROM FunctionGroupIDtoFGIndex m"
      "                   WHERE m.ControllerID = ? AND m.FunctionGroupIndex = slot.i)",
      {LongArg(args, 0)});
}

// sp_CreatePanelFunctionGroupExtensionZone(FunctiongroupExtensionFunctionID,
// FunctionGroupIndex, ControllerID, MasterAccessZoneIndex): stores the
// extension function on the controller (replacing what was stored).
db::Recordset CreatePanelExtensionZone(db::Connection& conn, const db::Args& args,
                                       db::OutputValues&) {
  RequireArgCount("sp_CreatePanelFunctionGroupExtensionZone", args, 4);
  conn.Execute(
      "INSERT INTO PanelFunctionGroupExtensionZones"
      " (FunctiongroupExtensionFunctionID, FunctionGroupIndex, ControllerID, MasterAccessZoneIndex)"
      " VALUES (?, ?, ?, ?)"
      " ON CONFLICT (FunctiongroupExtensionFunctionID, ControllerID) DO UPDATE SET"
      " FunctionGroupIndex = excluded.FunctionGroupIndex,"
      " MasterAccessZoneIndex = excluded.MasterAccessZoneIndex",
      {LongArg(args, 0), IndexArg("function group index", args, 1), LongArg(args, 2),
       IndexArg("master access zone index", args, 3)});
  return {};
}

// sp_UpdatePanelFunctionGroupExtensionZone(FunctiongroupExtensionFunctionID,
// ControllerID, MasterAccessZoneIndex): moves a stored extension function to
// another zone. Nothing happens when none is stored there.
db::Recordset UpdatePanelExtensionZone(db::Connection& conn, const db::Args& args,
                                       db::OutputValues&) {
  RequireArgCount("sp_UpdatePanelFunctionGroupExtensionZone", args, 3);
  conn.Execute(
      "UPDATE PanelFunctionGroupExtensionZones SET MasterAccessZoneIndex = ?"
      " WHERE FunctiongroupExtensionFunctionID = ? AND ControllerID = ?",
      {IndexArg("master access zone index", args, 2), LongArg(args, 0), LongArg(args, 1)});
  return {};
}

// sp_DeletePanelFunctionGroupExtension(FunctiongroupExtensionFunctionID,
// ControllerID): removes the extension function from the controller. The
// function group keeps its index there.
db::Recordset DeletePanelExtension(db::Connection& conn, const db::Args& args, db::OutputValues&) {
  RequireArgCount("sp_DeletePanelFunctionGroupExtension", args, 2);
  conn.Execute(
      "DELETE FROM PanelFunctionGroupExtensionZones"
      " WHERE FunctiongroupExtensionFunctionID = ? AND ControllerID = ?",
      {LongArg(args, 0), LongArg(args, 1)});
  return {};
}

// sp_FetchFunctionGroupExtension(FunctiongroupExtensionID) ->
// FunctiongroupExtensionID, FunctionGroupID, Extension.
db::Recordset FetchFunctionGroupExtension(db::Connection& conn, const db::Args& args,
                                          db::OutputValues&) {
  RequireArgCount("sp_FetchFunctionGroupExtension", args, 1);
  return conn.Query(
      "SELECT FunctiongroupExtensionID, FunctionGroupID, Extension FROM FunctionGroupExtensions"
      " WHERE FunctiongroupExtensionID = ?",
      {LongArg(args, 0)});
}

}  // namespace

void RegisterFunctionGroupProcedures(db::ProcedureCatalog& catalog) {
  catalog.Register("SL_MDG_FetchFunctionGroupExtbyMasterDoorGroup", FetchFunctionGroupExtByMdg);
  catalog.Register("SL_MDG_FetchMasterDoorGroupFGsAndFGExts", FetchMasterDoorGroupFgsAndFgExts);
  catalog.Register("SL_MDG_FetchMasterDoorGroupFunctionGroups", FetchMasterDoorGroupFunctionGroups);
  catalog.Register("SL_MDG_DeleteFunctionGroupExtensionFunctionsbyMDG",
                   DeleteFunctionGroupExtensionFunctionsByMdg);
  catalog.Register("kek_GetNextAvailableFunctionGroupIndex", GetNextAvailableFunctionGroupIndex);
  catalog.Register("sp_CreatePanelFunctionGroupExtensionZone", CreatePanelExtensionZone);
  catalog.Register("sp_UpdatePanelFunctionGroupExtensionZone", UpdatePanelExtensionZone);
  catalog.Register("sp_DeletePanelFunctionGroupExtension", DeletePanelExtension);
  catalog.Register("sp_FetchFunctionGroupExtension", FetchFunctionGroupExtension);
}

}  // namespace mdg::database
