// Warning types ControllersRunOutofMAZ and ControllersRunOutofMAZDueToDGChange:
// controllers that would need a master access zone and have none left.
#include "dialogs/FWarning.h"
#include "dialogs/WarningRows.h"
#include "services/ComponentState.h"
#include "services/Context.h"
#include "services/ZoneMatch.h"

namespace mdg {

using namespace warning_rows;

namespace {

bool HasRows(db::Connection& db, const char* procedure, const db::Args& args) {
  db::Recordset rs = db.Call(procedure, args);
  const bool rows = !rs.IsEOF();
  rs.Close();
  return rows;
}

}  // namespace

bool FWarning::CheckControllersRunOutofMAZ() {
  db::Connection& db = Conn();
  controls::ListView& list = lvwControllersRunOutofMAZ();
  const ComponentState& s = State();
  if (s.AfterMAZEmpty) return false;

  IdList short_of_zones;
  for (Long a = 0; a <= s.AfterMasterAccessZone.UBound(); ++a) {
    const MasterAccessZoneEntry& after = s.AfterMasterAccessZone[a];
    // A free zone on the controller.
    if (HasRows(db, "SL_MDG_ControllersMAZAvailability", {after.ControllerID})) continue;
    // A zone in use with the same access zones, Tag and Alert can be shared.
    Long zone_id = 0;
    Long zone_index = 0;
    if (FindMatchMasterAccessZone(after, zone_id, zone_index)) continue;
    // The group's own zone on the controller, used by no other group, can
    // be rewritten in place.
    bool rewritable = false;
    if (!s.BeforeMAZEmpty) {
      for (Long b = 0; b <= s.BeforeMasterAccessZone.UBound() && !rewritable; ++b) {
        const MasterAccessZoneEntry& before = s.BeforeMasterAccessZone[b];
        if (before.ControllerID != after.ControllerID) continue;
        rewritable = !HasRows(db, "SL_MDG_FetchMAZusedbyOtherMDG",
                              {before.MasterAccessZoneID, Component().MasterDoorGroupID()});
      }
    }
    if (!rewritable) short_of_zones.Append(after.ControllerID);
  }
  if (short_of_zones.Empty()) return false;

  db::Recordset rs = db.Call("SL_MDG_FetchDoorGroupsWhoseControllersRunOutOfMAZ",
                             {ListOfDoorGroups, short_of_zones.Text()});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    AddRow(list, {Cell(rs["DoorGroupName"]), Cell(rs["Controller_name"])});
  }
  rs.Close();
  return PresentOneList(list);
}

bool FWarning::CheckControllersRunOutofMAZDueToDGChange() {
  controls::ListView& list = lvwControllersRunOutofMAZDueToDGChange();
  db::Recordset rs =
      Conn().Call("SL_MDG_FetchControllersRunOutOfMAZFromListOfControllers", {ListOfControllers});
  for (; !rs.IsEOF(); rs.MoveNext()) AddRow(list, {Cell(rs["controller_name"])});
  rs.Close();
  return PresentOneList(list);
}

}  // namespace mdg
