// Credentials of a master door group and the zones stored for them on the
// controllers.
//
// A credential reaches a master door group in two ways:
// - directly: it holds a function at the group (UserCredentialFunctions);
//   on each controller where the group has a master access zone, its zone
//   index is stored in PanelCredentialZones;
// - through a function group extended to the group: it is stored as present
//   on the controller in PanelFunctionGroupCredentials (its access comes from
//   the extension's zone).
// What is stored mirrors what is downloaded: only credentials that are not
// templates and are activated, and for direct credentials only functions
// other than 32, which the download leaves out.
//
// The batch procedures are set-based: one statement per table, however many
// credentials the group holds.
#include "database/procedures/CoreFamilies.h"
#include "database/procedures/ProcedureSupport.h"
#include "platform/db/Transaction.h"

namespace mdg::database {

namespace {

// SL_MDG_BatchCreatePanelCredentialZone(MDGID, ControllerID,
// MasterAccessZoneIndex): stores the zone index on the controller for every
// downloadable direct credential of the group (replacing an older index).
db::Recordset BatchCreatePanelCredentialZone(db::Connection& conn, const db::Args& args,
                                             db::OutputValues&) {
  RequireArgCount("SL_MDG_BatchCreatePanelCredentialZone", args, 3);
  const long mdg = LongArg(args, 0);
  const long controller = LongArg(args, 1);
  const int index = IndexArg("master access zone index", args, 2);
  conn.Execute(
      "INSERT INTO PanelCredentialZones"
      " (ControllerID, MasterDoorGroupID, CredentialID, MasterAccessZoneIndex)"
      " SELECT ?, ?, f.CredentialID, ?"
      " FROM UserCredentials c JOIN UserCredentialFunctions f ON f.CredentialID = c.CredentialID"
      " WHERE f.Function <> 32 AND f.MasterDoorGroupID = ?"
      "   AND c.IsTemplate = 0 AND c.HostIsActivated = 1"
      // One row per credential, in the order the group's index gives them
      // (no sort as a DISTINCT over every column would need).
      " GROUP BY f.CredentialID"
      " ON CONFLICT (ControllerID, MasterDoorGroupID, CredentialID)"
      " DO UPDATE SET MasterAccessZoneIndex = excluded.MasterAccessZoneIndex",
      {controller, mdg, index, mdg});
  return {};
}

// SL_MDG_BatchUpdatePanelCredentialZone(MDGID, ControllerID,
// MasterAccessZoneIndex): the group moved to another zone on the controller.
// Its downloadable direct credentials are rezoned to the new index; this is
// the same statement as the create, so a credential that had no stored zone
// yet gets one, exactly as the rezone commands reach every such credential.
db::Recordset BatchUpdatePanelCredentialZone(db::Connection& conn, const db::Args& args,
                                             db::OutputValues& out) {
  RequireArgCount("SL_MDG_BatchUpdatePanelCredentialZone", args, 3);
  return BatchCreatePanelCredentialZone(conn, args, out);
}

// SL_MDG_BatchDeletePanelCredential(MDGID, ControllerID): the group left the
// controller; every zone stored there for its direct credentials goes.
db::Recordset BatchDeletePanelCredential(db::Connection& conn, const db::Args& args,
                                         db::OutputValues&) {
  RequireArgCount("SL_MDG_BatchDeletePanelCredential", args, 2);
  conn.Execute("DELETE FROM PanelCredentialZones WHERE MasterDoorGroupID = ? AND ControllerID = ?",
               {LongArg(args, 0), LongArg(args, 1)});
  return {};
}

// The credentials that reach group ?1 through a function group extended to
// it. Used as a subquery.
constexpr std::string_view kThroughFunctionGroups =
    "SELECT g.CredentialID FROM UserCredentialFunctionGroups g"
    " JOIN FunctionGroupExtensions e ON e.FunctionGroupID = g.FunctionGroupID"
    " JOIN FunctionGroupExtensionFunctions x"
    "   ON x.FunctiongroupExtensionID = e.FunctiongroupExtensionID"
    " WHERE x.MasterDoorGroupID = ?";

// SL_MDG_BatchCreatePanelCredentialZone_FG(MDGID, ControllerID): stores on
// the controller every downloadable credential that reaches the group
// through a function group.
db::Recordset BatchCreatePanelCredentialZoneFg(db::Connection& conn, const db::Args& args,
                                               db::OutputValues&) {
  RequireArgCount("SL_MDG_BatchCreatePanelCredentialZone_FG", args, 2);
  const long mdg = LongArg(args, 0);
  const long controller = LongArg(args, 1);
  conn.Execute(
      "INSERT INTO PanelFunctionGroupCredentials (ControllerID, MasterDoorGroupID, CredentialID)"
      " SELECT ?, ?, c.CredentialID FROM UserCredentials c"
      " WHERE c.IsTemplate = 0 AND c.HostIsActivated = 1"
      "   AND c.CredentialID IN (" +
          std::string(kThroughFunctionGroups) +
          ")"
          " ON CONFLICT (ControllerID, MasterDoorGroupID, CredentialID) DO NOTHING",
      {controller, mdg, mdg});
  return {};
}

// SL_MDG_BatchDeletePanelCredential_FG(MDGID, ControllerID): removes from
// the controller what the group's function groups stored there.
db::Recordset BatchDeletePanelCredentialFg(db::Connection& conn, const db::Args& args,
                                           db::OutputValues&) {
  RequireArgCount("SL_MDG_BatchDeletePanelCredential_FG", args, 2);
  conn.Execute(
      "DELETE FROM PanelFunctionGroupCredentials WHERE MasterDoorGroupID = ? AND ControllerID = ?",
      {LongArg(args, 0), LongArg(args, 1)});
  return {};
}

// SL_MDG_FetchUserCredentialsByMasterDoorGroupThroughFGtoAdd(MDGID,
// ControllerID) -> CredentialID, IsTemplate, HostIsActivated of every
// credential that reaches the group through a function group and is not yet
// stored on the controller for it, by CredentialID. Templates and inactive
// credentials are listed; the caller leaves them out.
db::Recordset FetchThroughFgToAdd(db::Connection& conn, const db::Args& args, db::OutputValues&) {
  RequireArgCount("SL_MDG_FetchUserCredentialsByMasterDoorGroupThroughFGtoAdd", args, 2);
  const long mdg = LongArg(args, 0);
  const long controller = LongArg(args, 1);
  return conn.Query(
      "SELECT c.CredentialID, c.IsTemplate, c.HostIsActivated FROM UserCredentials c"
      " WHERE c.CredentialID IN (" +
          std::string(kThroughFunctionGroups) +
          ")"
          "   AND NOT EXISTS (SELECT 1 FROM PanelFunctionGroupCredentials p"
          "                   WHERE p.ControllerID = ? AND p.MasterDoorGroupID = ?"
          "                     AND p.CredentialID = c.CredentialID)"
          " ORDER BY c.CredentialID",
      {mdg, controller, mdg});
}

// SL_MDG_FetchUserCredentialsByMasterDoorGroupThroughFGtoDelete(MDGID,
// ControllerID) -> CredentialID, IsTemplate, HostIsActivated of every
// credential stored on the controller through the group's function groups,
// by CredentialID — except those that keep another way onto the controller
// (a zone stored for another or the same master door group directly, or
// through another group's function groups): deleting such a credential from
// the controller would take away doors it still holds there.
db::Recordset FetchThroughFgToDelete(db::Connection& conn, const db::Args& args,
                                     db::OutputValues&) {
  RequireArgCount("SL_MDG_FetchUserCredentialsByMasterDoorGroupThroughFGtoDelete", args, 2);
  const long mdg = LongArg(args, 0);
  const long controller = LongArg(args, 1);
  return conn.Query(
      "SELECT c.CredentialID, c.IsTemplate, c.HostIsActivated"
      " FROM PanelFunctionGroupCredentials p JOIN UserCredentials c ON c.CredentialID = "
      "p.CredentialID"
      " WHERE p.MasterDoorGroupID = ? AND p.ControllerID = ?"
      "   AND NOT EXISTS (SELECT 1 FROM PanelCredentialZones z"
      "                   WHERE z.CredentialID = p.CredentialID AND z.ControllerID = "
      "p.ControllerID)"
      "   AND NOT EXISTS (SELECT 1 FROM PanelFunctionGroupCredentials o"
      "                   WHERE o.CredentialID = p.CredentialID AND o.ControllerID = p.ControllerID"
      "                     AND o.MasterDoorGroupID <> p.MasterDoorGroupID)"
      " ORDER BY c.CredentialID",
      {mdg, controller});
}

// SL_MDG_FetchMasterDoorGroupUserCredentials(MDGID) -> at most one row:
// CredentialID, HostUserID, IsTemplate, HostIsActivated of the lowest
// credential that holds a function at the group. A row exists exactly when
// the group has direct credentials. Callers only ask whether there are any,
// once per controller of a save; a group of 100,000 credentials must not
// hand over 100,000 rows each time (the full list is
// SL_MDG_FetchMasterDoorGroupUsersAndCredentials).
db::Recordset FetchMasterDoorGroupUserCredentials(db::Connection& conn, const db::Args& args,
                                                  db::OutputValues&) {
  RequireArgCount("SL_MDG_FetchMasterDoorGroupUserCredentials", args, 1);
  return conn.Query(
      "SELECT c.CredentialID, c.HostUserID, c.IsTemplate, c.HostIsActivated"
      " FROM UserCredentialFunctions f JOIN UserCredentials c ON c.CredentialID = f.CredentialID"
      " WHERE f.MasterDoorGroupID = ?"
      " ORDER BY f.CredentialID LIMIT 1",
      {LongArg(args, 0)});
}

// SL_MDG_FetchMasterDoorGroupUsersAndCredentials(MDGID[, MaxRows]) ->
// HostUserID (NULL for a credential without a user), IsTemplate, FirstName,
// LastName, CredentialID, HostDescription, MasterDoorGroupId: one row per
// credential that holds a function at the group, by CredentialID. With
// MaxRows, the first that many and the output TotalRows (FirstRows).
db::Recordset FetchMasterDoorGroupUsersAndCredentials(db::Connection& conn, const db::Args& args,
                                                      db::OutputValues& outputs) {
  RequireArgCount("SL_MDG_FetchMasterDoorGroupUsersAndCredentials", args, 1, 2);
  db::Args call{LongArg(args, 0)};
  if (args.size() == 2) call.push_back(args[1]);
  return FirstRows(
      conn,
      "SELECT DISTINCT c.HostUserID, c.IsTemplate, u.FirstName, u.LastName, c.CredentialID,"
      " c.HostDescription, f.MasterDoorGroupID AS MasterDoorGroupId"
      " FROM UserCredentialFunctions f"
      " JOIN UserCredentials c ON c.CredentialID = f.CredentialID"
      " LEFT JOIN Users u ON u.HostUserID = c.HostUserID"
      " WHERE f.MasterDoorGroupID = ?"
      " ORDER BY c.CredentialID",
      "SELECT COUNT(DISTINCT f.CredentialID) AS TotalRows"
      " FROM UserCredentialFunctions f"
      " JOIN UserCredentials c ON c.CredentialID = f.CredentialID"
      " WHERE f.MasterDoorGroupID = ?",
      call, 1, outputs);
}

// SL_MDG_DeleteUserCredentialFunctionbyMDG(MDGID): removes every credential
// function at the group, and any zone still stored for them on a controller.
db::Recordset DeleteUserCredentialFunctionByMdg(db::Connection& conn, const db::Args& args,
                                                db::OutputValues&) {
  RequireArgCount("SL_MDG_DeleteUserCredentialFunctionbyMDG", args, 1);
  const db::Args id{LongArg(args, 0)};
  db::Transaction tx(conn);
  conn.Execute("DELETE FROM PanelCredentialZones WHERE MasterDoorGroupID = ?", id);
  conn.Execute("DELETE FROM UserCredentialFunctions WHERE MasterDoorGroupID = ?", id);
  tx.Commit();
  return {};
}

}  // namespace

void RegisterCredentialProcedures(db::ProcedureCatalog& catalog) {
  catalog.Register("SL_MDG_BatchCreatePanelCredentialZone", BatchCreatePanelCredentialZone);
  catalog.Register("SL_MDG_BatchUpdatePanelCredentialZone", BatchUpdatePanelCredentialZone);
  catalog.Register("SL_MDG_BatchDeletePanelCredential", BatchDeletePanelCredential);
  catalog.Register("SL_MDG_BatchCreatePanelCredentialZone_FG", BatchCreatePanelCredentialZoneFg);
  catalog.Register("SL_MDG_BatchDeletePanelCredential_FG", BatchDeletePanelCredentialFg);
  catalog.Register("SL_MDG_FetchUserCredentialsByMasterDoorGroupThroughFGtoAdd",
                   FetchThroughFgToAdd);
  catalog.Register("SL_MDG_FetchUserCredentialsByMasterDoorGroupThroughFGtoDelete",
                   FetchThroughFgToDelete);
  catalog.Register("SL_MDG_FetchMasterDoorGroupUserCredentials",
                   FetchMasterDoorGroupUserCredentials);
  catalog.Register("SL_MDG_FetchMasterDoorGroupUsersAndCredentials",
                   FetchMasterDoorGroupUsersAndCredentials);
  catalog.Register("SL_MDG_DeleteUserCredentialFunctionbyMDG", DeleteUserCredentialFunctionByMdg);
}

}  // namespace mdg::database
