/*
 * Carries a door group change through in a fixed order: look up what the component must know,
 * write the change in a transaction on the owner's connection, then have the component update the
 * master door groups. A change of zones is put to the component's checks before the write, a
 * deletion is not. The host's write is committed before the update starts, so a failed update does
 * not undo it and is reported as kNotUpdated.
 */
#include "host/client/DoorGroupChange.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "platform/db/Transaction.h"
#include "platform/errors/Error.h"

namespace mdg::hostapp {

namespace {

// The set drops duplicates, as several zones may lie on one controller, and keeps the IDs
// ascending, which ControllersAfterChange relies on. An unknown zone raises here, before anything
// is written.
std::set<Long> ControllersOfZones(db::Connection& conn, const std::vector<Long>& zones) {
  std::set<Long> controllers;
  for (Long zone : zones) {
    db::Recordset rs = conn.Query(
        "SELECT ControllerID FROM ControllerStdAccesszones WHERE AccessZoneID = ?", {zone});
    if (rs.IsEOF())
      Raise(err::kAutomationError, "There is no standard access zone " + std::to_string(zone));
    controllers.insert(rs["ControllerID"].AsLong());
  }
  return controllers;
}

std::string NameOf(db::Connection& conn, Long door_group) {
  db::Recordset rs =
      conn.Query("SELECT DoorGroupName FROM DoorGroups WHERE DoorGroupID = ?", {door_group});
  if (rs.IsEOF())
    Raise(err::kAutomationError, "There is no door group " + std::to_string(door_group));
  return rs["DoorGroupName"].AsString();
}

DoorGroupOutcome Updated(TolvekMasterDoorGroup& component, Long door_group, const std::string& name,
                         bool deleted) {
  return component.UpdateMDGWhenDoorGroupChanged(door_group, name, deleted)
             ? DoorGroupOutcome::kChanged
             : DoorGroupOutcome::kNotUpdated;
}

}  // namespace

// An empty list gives an empty text.
std::string JoinIds(const std::vector<Long>& ids) {
  std::string joined;
  for (Long id : ids) joined += (joined.empty() ? "" : ",") + std::to_string(id);
  return joined;
}

// Must run before the zones are rewritten, because the present controllers are read from the
// stored rows. Read-only itself.
DoorGroupControllers ControllersAfterChange(db::Connection& conn, Long door_group,
                                            const std::vector<Long>& zones) {
  const std::set<Long> after = ControllersOfZones(conn, zones);
  std::set<Long> now;
  db::Recordset rs = conn.Query(
      "SELECT DISTINCT z.ControllerID FROM DoorGroupsToAccessZones d"
      " JOIN ControllerStdAccesszones z ON z.AccessZoneID = d.AccessZoneID"
      " WHERE d.DoorGroupID = ?",
      {door_group});
  for (; !rs.IsEOF(); rs.MoveNext()) now.insert(rs["ControllerID"].AsLong());
  DoorGroupControllers result;
  result.to_contain.assign(after.begin(), after.end());
  // set_difference needs both ranges sorted, which the sets ensure. With 2, 5, 9 after the change
  // and 5 now, new_ones becomes 2, 9.
  std::set_difference(after.begin(), after.end(), now.begin(), now.end(),
                      std::back_inserter(result.new_ones));
  return result;
}

DoorGroupOutcome ChangeDoorGroupZones(TolvekMasterDoorGroup& component, db::Connection& owner,
                                      Long door_group, const std::vector<Long>& zones) {
  const std::string name = NameOf(owner, door_group);
  const DoorGroupControllers controllers = ControllersAfterChange(owner, door_group, zones);
  // Nothing has been written yet at this point, so a refusal needs no undoing.
  if (!component.CanUpdateMDGWhenDoorGroupChanged(door_group, JoinIds(controllers.to_contain),
                                                  JoinIds(controllers.new_ones), JoinIds(zones))) {
    return DoorGroupOutcome::kRefused;
  }
  {
    // The block ends the transaction before the component is called, so its update starts from
    // committed zones and does not run inside the host's transaction.
    db::Transaction transaction(owner);
    owner.Execute("DELETE FROM DoorGroupsToAccessZones WHERE DoorGroupID = ?", {door_group});
    // With no zones given, the door group is left without any.
    for (Long zone : zones) {
      owner.Execute("INSERT INTO DoorGroupsToAccessZones (DoorGroupID, AccessZoneID) VALUES (?, ?)",
                    {door_group, zone});
    }
    transaction.Commit();
  }
  return Updated(component, door_group, name, false);
}

// Asks for no check beforehand, so the outcome is kChanged or kNotUpdated, never kRefused.
DoorGroupOutcome DeleteDoorGroup(TolvekMasterDoorGroup& component, db::Connection& owner,
                                 Long door_group) {
  // Read before the delete: afterwards the row is gone, and the component still needs the name.
  const std::string name = NameOf(owner, door_group);
  {
    db::Transaction transaction(owner);
    owner.Execute("DELETE FROM DoorGroups WHERE DoorGroupID = ?", {door_group});
    transaction.Commit();
  }
  return Updated(component, door_group, name, true);
}

}  // namespace mdg::hostapp
