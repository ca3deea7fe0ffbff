// Master door groups: their rows, their door groups, creation, renaming,
// copying and deletion.
//
// Names are stored trimmed, 1 to 64 characters, and no master door group
// takes the name of another one or of a door group (compared without regard
// to case). The component checks this before it writes; the procedures check
// it again, so that no other tool can store a clash.
#include "database/procedures/CoreFamilies.h"
#include "database/procedures/ProcedureSupport.h"
#include "platform/db/Transaction.h"
#include "platform/errors/Error.h"

namespace mdg::database {

namespace {

// Why a name cannot be stored; kNameFree when it can.
enum NameClash { kNameFree = 0, kNameOfMasterDoorGroup = 2, kNameOfDoorGroup = 3 };

NameClash FindNameClash(db::Connection& conn, const std::string& name, long exceptMdg) {
  if (!conn.Query("SELECT MasterDoorGroupID FROM MasterDoorGroups"
                  " WHERE MasterDoorGroupName = ? AND MasterDoorGroupID <> ?",
                  {name, exceptMdg})
           .IsEOF()) {
    return kNameOfMasterDoorGroup;
  }
  if (!conn.Query("SELECT DoorGroupID FROM DoorGroups WHERE DoorGroupName = ?", {name}).IsEOF()) {
    return kNameOfDoorGroup;
  }
  return kNameFree;
}

void RequireFreeName(db::Connection& conn, const std::string& name, long exceptMdg) {
  switch (FindNameClash(conn, name, exceptMdg)) {
    case kNameOfMasterDoorGroup:
      Raise(err::kDatabaseError, "Another master door group is already named " + name);
    case kNameOfDoorGroup:
      Raise(err::kDatabaseError, "A door group is already named " + name);
    case kNameFree:
      break;
  }
}

// Inserts the row under the next free key and returns the key.
long InsertMasterDoorGroup(db::Connection& conn, const std::string& name, int tag, int alert) {
  return QueryLong(
      conn,
      "INSERT INTO MasterDoorGroups (MasterDoorGroupID, MasterDoorGroupName, Tag, Alert)"
      " SELECT COALESCE(MAX(MasterDoorGroupID), 0) + 1, ?, ?, ? FROM MasterDoorGroups"
      " RETURNING MasterDoorGroupID",
      {name, tag, alert}, "MasterDoorGroupID");
}

// SL_MDG_CreateMasterDoorGroup(MDGname, tag, alert) -> output MDGID and one
// row with MDGID: the new group, without door groups.
db::Recordset CreateMasterDoorGroup(db::Connection& conn, const db::Args& args,
                                    db::OutputValues& out) {
  RequireArgCount("SL_MDG_CreateMasterDoorGroup", args, 3);
  const std::string name = StoredName("master door group", TextArg(args, 0));
  db::Transaction tx(conn);
  RequireFreeName(conn, name, 0);
  const long id = InsertMasterDoorGroup(conn, name, FlagArg(args, 1), FlagArg(args, 2));
  tx.Commit();
  db::SetOutput(out, "MDGID", id);
  return db::Recordset({"MDGID"}, {{db::Value(id)}});
}

// SL_MDG_UpdateMasterDoorGroup(ID, name, tag, alert): renames the group and
// sets its flags. Raises an error when there is no such group.
db::Recordset UpdateMasterDoorGroup(db::Connection& conn, const db::Args& args, db::OutputValues&) {
  RequireArgCount("SL_MDG_UpdateMasterDoorGroup", args, 4);
  const long id = LongArg(args, 0);
  const std::string name = StoredName("master door group", TextArg(args, 1));
  db::Transaction tx(conn);
  RequireFreeName(conn, name, id);
  if (conn.Execute("UPDATE MasterDoorGroups SET MasterDoorGroupName = ?, Tag = ?, Alert = ?"
                   " WHERE MasterDoorGroupID = ?",
                   {name, FlagArg(args, 2), FlagArg(args, 3), id}) != 1) {
    Raise(err::kDatabaseError, "There is no master door group " + std::to_string(id));
  }
  tx.Commit();
  return {};
}

// SL_MDG_DeleteMasterDoorGroup(ID): removes the group with its door group
// and zone links, its credential functions and its function group extension
// functions (and, through them, what they stored on controllers). Zones
// stay as they are: freeing a zone is the caller's decision, because only
// the caller queues the download that tells the controller.
db::Recordset DeleteMasterDoorGroup(db::Connection& conn, const db::Args& args, db::OutputValues&) {
  RequireArgCount("SL_MDG_DeleteMasterDoorGroup", args, 1);
  const db::Args id{LongArg(args, 0)};
  db::Transaction tx(conn);
  conn.Execute("DELETE FROM MasterDoorGroupsToDoorGroups WHERE MasterDoorGroupID = ?", id);
  conn.Execute("DELETE FROM MasterDoorGroupsToMAZs WHERE MasterDoorGroupID = ?", id);
  conn.Execute("DELETE FROM UserCredentialFunctions WHERE MasterDoorGroupID = ?", id);
  conn.Execute("DELETE FROM FunctionGroupExtensionFunctions WHERE MasterDoorGroupID = ?", id);
  conn.Execute("DELETE FROM MasterDoorGroups WHERE MasterDoorGroupID = ?", id);
  tx.Commit();
  return {};
}

// SL_MDG_SaveAsMasterDoorGroup(FromMDGID, Name) -> outputs return_value and
// NewMDGID. Copies the group's row (Tag, Alert), its door group links and its
// links to master access zones: the copy has the same door groups and flags,
// so it shares the zones already on the controllers. Credentials and function
// group extensions are not copied, because nothing is downloaded for the copy.
// return_value: 0 copied; 1 no such source; 2 the name is another master door
// group's; 3 the name is a door group's; 4 the name is empty or too long.
// NewMDGID is 0 unless the copy was made.
db::Recordset SaveAsMasterDoorGroup(db::Connection& conn, const db::Args& args,
                                    db::OutputValues& out) {
  RequireArgCount("SL_MDG_SaveAsMasterDoorGroup", args, 2);
  const long from = LongArg(args, 0);
  const std::string raw = TextArg(args, 1);
  auto finish = [&](int result, long newId) {
    db::SetOutput(out, "return_value", result);
    db::SetOutput(out, "NewMDGID", newId);
    return db::Recordset({"return_value", "NewMDGID"}, {{db::Value(result), db::Value(newId)}});
  };
  const std::string name = Trim(raw);
  if (name.empty() || CharLength(name) > kMaxNameLength) return finish(4, 0);
  db::Transaction tx(conn);
  auto source =
      conn.Query("SELECT Tag, Alert FROM MasterDoorGroups WHERE MasterDoorGroupID = ?", {from});
  if (source.IsEOF()) return finish(1, 0);
  if (const NameClash clash = FindNameClash(conn, name, 0); clash != kNameFree) {
    return finish(clash, 0);
  }
  const long id = InsertMasterDoorGroup(conn, name, source.Field("Tag").AsBool() ? 1 : 0,
                                        source.Field("Alert").AsBool() ? 1 : 0);
  conn.Execute(
      "INSERT INTO MasterDoorGroupsToDoorGroups (MasterDoorGroupID, DoorGroupID)"
      " SELECT ?, DoorGroupID FROM MasterDoorGroupsToDoorGroups WHERE MasterDoorGroupID = ?",
      {id, from});
  conn.Execute(
      "INSERT INTO MasterDoorGroupsToMAZs (MasterDoorGroupID, ControllerMasterAccessZoneID)"
      " SELECT ?, ControllerMasterAccessZoneID FROM MasterDoorGroupsToMAZs"
      " WHERE MasterDoorGroupID = ?",
      {id, from});
  tx.Commit();
  return finish(0, id);
}

// SL_MDG_FetchMasterDoorGroup(ID) -> MasterDoorGroupID, MasterDoorGroupName,
// Tag, Alert; no row when there is no such group.
db::Recordset FetchMasterDoorGroup(db::Connection& conn, const db::Args& args, db::OutputValues&) {
  RequireArgCount("SL_MDG_FetchMasterDoorGroup", args, 1);
  return conn.Query(
      "SELECT MasterDoorGroupID, MasterDoorGroupName, Tag, Alert FROM MasterDoorGroups"
      " WHERE MasterDoorGroupID = ?",
      {LongArg(args, 0)});
}

// SL_MDG_CreateMDGToDG(MDGID, DoorGroupID): adds one member. A link that
// exists already is left alone. Raises an error for a door group that does
// not exist or is for V8 controllers only (those cannot hold master access
// zones).
db::Recordset CreateMdgToDg(db::Connection& conn, const db::Args& args, db::OutputValues&) {
  RequireArgCount("SL_MDG_CreateMDGToDG", args, 2);
  const long mdg = LongArg(args, 0);
  const long dg = LongArg(args, 1);
  auto door = conn.Query("SELECT V8Only FROM DoorGroups WHERE DoorGroupID = ?", {dg});
  if (door.IsEOF()) Raise(err::kDatabaseError, "There is no door group " + std::to_string(dg));
  if (door.Field("V8Only").AsBool()) {
    Raise(err::kDatabaseError, "Door group " + std::to_string(dg) + " is for V8 controllers only");
  }
  conn.Execute(
      "INSERT INTO MasterDoorGroupsToDoorGroups (MasterDoorGroupID, DoorGroupID) VALUES (?, ?)"
      " ON CONFLICT (MasterDoorGroupID, DoorGroupID) DO NOTHING",
      {mdg, dg});
  return {};
}

// SL_MDG_FetchDoorGroupDetailsByMDG(MDGID) -> DoorGroupID, DoorGroupName,
// V8Only of every member door group that exists, in name order.
db::Recordset FetchDoorGroupDetailsByMdg(db::Connection& conn, const db::Args& args,
                                         db::OutputValues&) {
  RequireArgCount("SL_MDG_FetchDoorGroupDetailsByMDG", args, 1);
  return conn.Query(
      "SELECT d.DoorGroupID, d.DoorGroupName, d.V8Only"
      " FROM MasterDoorGroupsToDoorGroups m JOIN DoorGroups d ON d.DoorGroupID = m.DoorGroupID"
      " WHERE m.MasterDoorGroupID = ? ORDER BY d.DoorGroupName, d.DoorGroupID",
      {LongArg(args, 0)});
}

// SL_MDG_FetchDoorGroupsByMDG(MDGID) -> DoorGroupID (and DoorGroupName, NULL
// for a door group the host has deleted) of every membership link, by ID.
db::Recordset FetchDoorGroupsByMdg(db::Connection& conn, const db::Args& args, db::OutputValues&) {
  RequireArgCount("SL_MDG_FetchDoorGroupsByMDG", args, 1);
  return conn.Query(
      "SELECT m.DoorGroupID, d.DoorGroupName"
      " FROM MasterDoorGroupsToDoorGroups m LEFT JOIN DoorGroups d ON d.DoorGroupID = m.DoorGroupID"
      " WHERE m.MasterDoorGroupID = ? ORDER BY m.DoorGroupID",
      {LongArg(args, 0)});
}

// SL_MDG_FetchMasterDoorGroupsByDG(DoorGroupID) -> MasterDoorGroupID,
// MasterDoorGroupName of every master door group that contains the door
// group, by ID.
db::Recordset FetchMasterDoorGroupsByDg(db::Connection& conn, const db::Args& args,
                                        db::OutputValues&) {
  RequireArgCount("SL_MDG_FetchMasterDoorGroupsByDG", args, 1);
  return conn.Query(
      "SELECT g.MasterDoorGroupID, g.MasterDoorGroupName"
      " FROM MasterDoorGroupsToDoorGroups m"
      " JOIN MasterDoorGroups g ON g.MasterDoorGroupID = m.MasterDoorGroupID"
      " WHERE m.DoorGroupID = ? ORDER BY g.MasterDoorGroupID",
      {LongArg(args, 0)});
}

}  // namespace

void RegisterMasterDoorGroupProcedures(db::ProcedureCatalog& catalog) {
  catalog.Register("SL_MDG_CreateMasterDoorGroup", CreateMasterDoorGroup);
  catalog.Register("SL_MDG_UpdateMasterDoorGroup", UpdateMasterDoorGroup);
  catalog.Register("SL_MDG_DeleteMasterDoorGroup", DeleteMasterDoorGroup);
  catalog.Register("SL_MDG_SaveAsMasterDoorGroup", SaveAsMasterDoorGroup);
  catalog.Register("SL_MDG_FetchMasterDoorGroup", FetchMasterDoorGroup);
  catalog.Register("SL_MDG_CreateMDGToDG", CreateMdgToDg);
  catalog.Register("SL_MDG_FetchDoorGroupDetailsByMDG", FetchDoorGroupDetailsByMdg);
  catalog.Register("SL_MDG_FetchDoorGroupsByMDG", FetchDoorGroupsByMdg);
  catalog.Register("SL_MDG_FetchMasterDoorGroupsByDG", FetchMasterDoorGroupsByDg);
}

}  // namespace mdg::database
