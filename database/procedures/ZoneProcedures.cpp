// Master access zones: each controller's pool, the links between master
// door groups and zones, and the standard access zones behind a group.
//
// A zone is in use when bUsedByAnyMDG is 1 or a master door group is linked
// to it; only a zone that is neither is ever handed out as free. A freed
// zone holds no slots, no flags and no links.
#include "database/procedures/CoreFamilies.h"
#include "database/procedures/ProcedureSupport.h"
#include "platform/db/Transaction.h"
#include "platform/errors/Error.h"

namespace mdg::database {

namespace {

constexpr int kSlots = 8;

// SL_MDG_FetchMasterDoorGroupMAZs(MDGID) -> ControllerID,
// ControllerMasterAccessZoneID, MasterAccessZoneIndex, SAZ1..SAZ8, Tag, Alert
// of every zone linked to the group, by controller and index.
db::Recordset FetchMasterDoorGroupMazs(db::Connection& conn, const db::Args& args,
                                       db::OutputValues&) {
  RequireArgCount("SL_MDG_FetchMasterDoorGroupMAZs", args, 1);
  return conn.Query(
      "SELECT z.ControllerID, z.ControllerMasterAccessZoneID, z.MasterAccessZoneIndex,"
      " z.SAZ1, z.SAZ2, z.SAZ3, z.SAZ4, z.SAZ5, z.SAZ6, z.SAZ7, z.SAZ8, z.Tag, z.Alert,"
      " z.bUsedByAnyMDG"
      " FROM MasterDoorGroupsToMAZs l"
      " JOIN ControllerMasterAccessZones z"
      "   ON z.ControllerMasterAccessZoneID = l.ControllerMasterAccessZoneID"
      " WHERE l.MasterDoorGroupID = ? ORDER BY z.ControllerID, z.MasterAccessZoneIndex",
      {LongArg(args, 0)});
}

// SL_MDG_FetchSAZusedbyMDG(MDGID) -> ControllerID, AccessZoneIndex (and
// AccessZoneID, DoorGroupID) of every standard access zone of the group's
// door groups: by controller, then zone index. A zone in two member door
// groups comes twice, as it fills two slots.
db::Recordset FetchSazUsedByMdg(db::Connection& conn, const db::Args& args, db::OutputValues&) {
  RequireArgCount("SL_MDG_FetchSAZusedbyMDG", args, 1);
  return conn.Query(
      "SELECT z.ControllerID, z.AccessZoneIndex, z.AccessZoneID, d.DoorGroupID"
      " FROM MasterDoorGroupsToDoorGroups m"
      " JOIN DoorGroupsToAccessZones d ON d.DoorGroupID = m.DoorGroupID"
      " JOIN ControllerStdAccesszones z ON z.AccessZoneID = d.AccessZoneID"
      " WHERE m.MasterDoorGroupID = ?"
      " ORDER BY z.ControllerID, z.AccessZoneIndex, d.DoorGroupID",
      {LongArg(args, 0)});
}

// SL_MDG_FetchFirstNotUsedMasterAccessZonebyController(ControllerID) -> at
// most one row: ControllerMasterAccessZoneID, MasterAccessZoneIndex,
// ControllerID of the free zone with the lowest index.
db::Recordset FetchFirstNotUsedZone(db::Connection& conn, const db::Args& args, db::OutputValues&) {
  RequireArgCount("SL_MDG_FetchFirstNotUsedMasterAccessZonebyController", args, 1);
  return conn.Query(
      "SELECT z.ControllerMasterAccessZoneID, z.MasterAccessZoneIndex, z.ControllerID"
      " FROM ControllerMasterAccessZones z"
      " WHERE z.ControllerID = ? AND z.bUsedByAnyMDG = 0"
      "   AND NOT EXISTS (SELECT 1 FROM MasterDoorGroupsToMAZs l"
      "                   WHERE l.ControllerMasterAccessZoneID = z.ControllerMasterAccessZoneID)"
      " ORDER BY z.MasterAccessZoneIndex LIMIT 1",
      {LongArg(args, 0)});
}

// SL_MDG_FetchMAZusedbyOtherMDG(MasterAccessZoneID, MDGID) -> MasterDoorGroupID
// of every other master door group linked to the zone; no row when none is.
db::Recordset FetchMazUsedByOtherMdg(db::Connection& conn, const db::Args& args,
                                     db::OutputValues&) {
  RequireArgCount("SL_MDG_FetchMAZusedbyOtherMDG", args, 2);
  return conn.Query(
      "SELECT MasterDoorGroupID FROM MasterDoorGroupsToMAZs"
      " WHERE ControllerMasterAccessZoneID = ? AND MasterDoorGroupID <> ?"
      " ORDER BY MasterDoorGroupID",
      {LongArg(args, 0), LongArg(args, 1)});
}

// SL_MDG_UpdateMasterAccessZone(MasterAccessZoneID, SAZ1, ..., SAZ8, Tag,
// Alert, bUsedByAnyMDG): stores the zone's content. Slots hold 0 (empty) or
// a standard access zone index up to 255. Raises an error when there is no
// such zone.
db::Recordset UpdateMasterAccessZone(db::Connection& conn, const db::Args& args,
                                     db::OutputValues&) {
  RequireArgCount("SL_MDG_UpdateMasterAccessZone", args, 12);
  const long id = LongArg(args, 0);
  db::Args values;
  for (int s = 1; s <= kSlots; ++s) {
    const long slot = LongArg(args, static_cast<std::size_t>(s));
    if (slot < 0 || slot > 255) {
      Raise(err::kDatabaseError,
            "Slot SAZ" + std::to_string(s) + " holds 0 to 255, not " + std::to_string(slot));
    }
    values.emplace_back(slot);
  }
  values.emplace_back(FlagArg(args, 9));
  values.emplace_back(FlagArg(args, 10));
  values.emplace_back(FlagArg(args, 11));
  values.emplace_back(id);
  if (conn.Execute("UPDATE ControllerMasterAccessZones SET SAZ1 = ?, SAZ2 = ?, SAZ3 = ?,"
                   " SAZ4 = ?, SAZ5 = ?, SAZ6 = ?, SAZ7 = ?, SAZ8 = ?, Tag = ?, Alert = ?,"
                   " bUsedByAnyMDG = ? WHERE ControllerMasterAccessZoneID = ?",
                   values) != 1) {
    Raise(err::kDatabaseError, "There is no master access zone " + std::to_string(id));
  }
  return {};
}

// SL_MDG_DeleteMasterAccessZone(MasterAccessZoneID): frees the zone: slots 0,
// flags 0, not in use, no links. The one link the caller may still hold (a
// group being deleted) goes with it; a zone that two or more groups are
// linked to is shared and is refused with an error, changing nothing.
db::Recordset DeleteMasterAccessZone(db::Connection& conn, const db::Args& args,
                                     db::OutputValues&) {
  RequireArgCount("SL_MDG_DeleteMasterAccessZone", args, 1);
  const db::Args id{LongArg(args, 0)};
  db::Transaction tx(conn);
  if (QueryLong(conn,
                "SELECT COUNT(*) AS n FROM MasterDoorGroupsToMAZs"
                " WHERE ControllerMasterAccessZoneID = ?",
                id, "n") > 1) {
    Raise(err::kDatabaseError, "Master access zone " + id[0].AsString() +
                                   " is shared by several master door groups; it was not freed");
  }
  conn.Execute("DELETE FROM MasterDoorGroupsToMAZs WHERE ControllerMasterAccessZoneID = ?", id);
  conn.Execute(
      "UPDATE ControllerMasterAccessZones SET SAZ1 = 0, SAZ2 = 0, SAZ3 = 0, SAZ4 = 0, SAZ5 = 0,"
      " SAZ6 = 0, SAZ7 = 0, SAZ8 = 0, Tag = 0, Alert = 0, bUsedByAnyMDG = 0"
      " WHERE ControllerMasterAccessZoneID = ?",
      id);
  tx.Commit();
  return {};
}

// SL_MDG_CreateMDGToMAZ(MDGID, MasterAccessZoneID): links the group to the
// zone; an existing link is left alone.
db::Recordset CreateMdgToMaz(db::Connection& conn, const db::Args& args, db::OutputValues&) {
  RequireArgCount("SL_MDG_CreateMDGToMAZ", args, 2);
  conn.Execute(
      "INSERT INTO MasterDoorGroupsToMAZs (MasterDoorGroupID, ControllerMasterAccessZoneID)"
      " VALUES (?, ?) ON CONFLICT (MasterDoorGroupID, ControllerMasterAccessZoneID) DO NOTHING",
      {LongArg(args, 0), LongArg(args, 1)});
  return {};
}

// SL_MDG_DeleteMDGToMAZ(MDGID, MasterAccessZoneID): removes the link only;
// the zone keeps its content until it is freed.
db::Recordset DeleteMdgToMaz(db::Connection& conn, const db::Args& args, db::OutputValues&) {
  RequireArgCount("SL_MDG_DeleteMDGToMAZ", args, 2);
  conn.Execute(
      "DELETE FROM MasterDoorGroupsToMAZs"
      " WHERE MasterDoorGroupID = ? AND ControllerMasterAccessZoneID = ?",
      {LongArg(args, 0), LongArg(args, 1)});
  return {};
}

}  // namespace

void RegisterZoneProcedures(db::ProcedureCatalog& catalog) {
  catalog.Register("SL_MDG_FetchMasterDoorGroupMAZs", FetchMasterDoorGroupMazs);
  catalog.Register("SL_MDG_FetchSAZusedbyMDG", FetchSazUsedByMdg);
  catalog.Register("SL_MDG_FetchFirstNotUsedMasterAccessZonebyController", FetchFirstNotUsedZone);
  catalog.Register("SL_MDG_FetchMAZusedbyOtherMDG", FetchMazUsedByOtherMdg);
  catalog.Register("SL_MDG_UpdateMasterAccessZone", UpdateMasterAccessZone);
  catalog.Register("SL_MDG_DeleteMasterAccessZone", DeleteMasterAccessZone);
  catalog.Register("SL_MDG_CreateMDGToMAZ", CreateMdgToMaz);
  catalog.Register("SL_MDG_DeleteMDGToMAZ", DeleteMdgToMaz);
}

}  // namespace mdg::database
