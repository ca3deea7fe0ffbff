// What OK checks before anything is written: the name, and whether the
// controllers the new membership touches can hold it. Each check lets the
// save go on or stops it with a message or a warning; the dialog then stays
// open with the operator's input as it was.
#include <string>
#include <vector>

#include "dialogs/FMainView.h"
#include "dialogs/FWarning.h"
#include "dialogs/Forms.h"
#include "dialogs/WarningRows.h"
#include "platform/db/Placeholders.h"
#include "services/ComponentState.h"
#include "services/Context.h"
#include "services/ErrorReport.h"

namespace mdg {

namespace {

using warning_rows::IdList;
using warning_rows::kFunctionGroupIndexSlots;
using warning_rows::SlotCount;

}  // namespace

// --- The name ----------------------------------------------------------------

bool FMainView::NameIsAcceptable() {
  host::IHostClient& host = Host();
  const std::string name = MasterDoorGroupName();
  db::Connection& db = Conn();

  // An existing group keeps its own name: its own row is left out.
  db::Recordset rs =
      master_door_group_id_ != 0
          ? db.Query(
                "SELECT MasterDoorGroupName FROM MasterDoorGroups WHERE MasterDoorGroupName "
                "= ? AND MasterDoorGroupID <> ?",
                {name, master_door_group_id_})
          : db.Query(
                "SELECT MasterDoorGroupName FROM MasterDoorGroups WHERE MasterDoorGroupName "
                "= ?",
                {name});
  const bool taken_by_group = !rs.IsEOF();
  rs.Close();
  if (taken_by_group) {
    RefuseName(host.GRS(2665, {name}));
    return false;
  }

  // A master door group may not take a door group's name either: both are
  // offered to the operator side by side when credentials are assigned.
  rs = db.Query("SELECT DoorGroupName FROM DoorGroups WHERE DoorGroupName = ?", {name});
  const bool taken_by_door_group = !rs.IsEOF();
  rs.Close();
  if (taken_by_door_group) {
    RefuseName(host.GRS(2745, {name}));
    return false;
  }

  if (name.empty() || static_cast<Long>(CharLength(name)) > kNameMaxLength) {
    RefuseName(host.GRS(2666, {std::to_string(kNameMaxLength)}));
    return false;
  }
  return true;
}

void FMainView::RefuseName(const std::string& prompt) {
  ShowInfo(prompt, Host().GRS(2652));
  controls::TextBox& box = txtName();
  box.SetSelStart(0);
  box.SetSelLength(box.Length());
  box.SetFocus();
}

// --- Capacity ----------------------------------------------------------------

bool FMainView::WarningFindsNothing(Long warning_type, bool about_this_group) {
  FWarning& warning = TheForms().Warning();
  warning.SetDBConnection(connection_.get());
  warning.SetNTConnection(State().NTConnection.get());
  warning.Warning_Type = warning_type;
  if (about_this_group) warning.MasterDoorGroupID = master_door_group_id_;
  warning.ListOfDoorGroups = m_DoorGroupIDList;
  warning.SetParent(*this);
  // Loading runs the checks and, when they find something, shows the
  // findings and returns once the operator has read them.
  warning.EnsureLoaded();
  const bool nothing_found = warning.NoConflict();
  warning.Unload();
  return nothing_found;
}

bool FMainView::CheckSAZSlotAvailability() {
  return Guard("FMainView:CheckSAZSlotAvailability", master_door_group_id_, false,
               [&] { return WarningFindsNothing(MAZexceed8SAZLimit, false); });
}

bool FMainView::CheckZoneAvailability() {
  return Guard("FMainView:CheckZoneAvailability", master_door_group_id_, false,
               [&] { return WarningFindsNothing(ControllersRunOutofMAZ, false); });
}

bool FMainView::CheckConflictingDoorGroups() {
  return Guard("FMainView:CheckConflictingDoorGroups", master_door_group_id_, false, [&] {
    // Without members the group gives no function on any door.
    if (m_DoorGroupIDList.empty()) return true;
    return WarningFindsNothing(Conflicts, true);
  });
}

bool FMainView::CheckFGIndexSlotAvailability() {
  return Guard("FMainView:CheckFGIndexSlotAvailability", master_door_group_id_, false, [&] {
    db::Connection& db = Conn();
    const ComponentState& s = State();

    std::vector<Long> function_groups;
    db::Recordset rs =
        db.Call("SL_MDG_FetchMasterDoorGroupFunctionGroups", {master_door_group_id_});
    for (; !rs.IsEOF(); rs.MoveNext()) function_groups.push_back(rs["FunctiongroupID"].AsLong());
    rs.Close();

    // Only a controller that joins the group needs index slots: on the
    // others the group's function groups hold theirs already.
    const Long before_last = s.BeforeMasterAccessZone.LastIndex(s.BeforeMAZEmpty);
    const Long after_last = s.AfterMasterAccessZone.LastIndex(s.AfterMAZEmpty);
    std::vector<Long> joining;
    for (Long i = 0; i <= after_last; ++i) {
      const Long controller = s.AfterMasterAccessZone[i].ControllerID;
      bool held_before = false;
      for (Long j = 0; j <= before_last && !held_before; ++j) {
        held_before = s.BeforeMasterAccessZone[j].ControllerID == controller;
      }
      if (!held_before) joining.push_back(controller);
    }
    if (joining.empty() || function_groups.empty()) return true;

    IdList listed;
    db::Args present_args{db::Value()};
    for (Long f : function_groups) {
      listed.Append(f);
      present_args.emplace_back(f);
    }
    // A mapping row with index 0 stands for no index: it neither uses a slot
    // nor gives the function group one.
    const std::string present_sql =
        "SELECT Count(DISTINCT FunctionGroupID) FROM FunctionGroupIDtoFGIndex WHERE ControllerID = "
        "? "
        "AND FunctionGroupIndex <> 0 AND FunctionGroupId in (" +
        db::Placeholders(function_groups.size()) + ")";

    for (Long controller : joining) {
      const Byte used =
          SlotCount(db,
                    "SELECT Count(*) FROM FunctionGroupIDtoFGIndex WHERE ControllerID = ? "
                    "AND FunctionGroupIndex <> 0",
                    {controller});
      present_args[0] = controller;
      const Byte present = SlotCount(db, present_sql, present_args);
      const Long needed = static_cast<Long>(function_groups.size()) - present;
      const Long free_slots = kFunctionGroupIndexSlots - used;
      if (free_slots < needed) {
        rs = db.Query("SELECT Controller_Name FROM Controllers WHERE Controller_ID  = ?",
                      {controller});
        const std::string controller_name = rs["Controller_Name"].AsString();
        rs.Close();
        ShowInfo("Controller: " + controller_name +
                     " does not have enough Function Group Index slots available for all the "
                     "Function Groups (id:" +
                     listed.Text() + ") that this master door group references.",
                 Host().GRS(2652));
        return false;
      }
    }
    return true;
  });
}

}  // namespace mdg
