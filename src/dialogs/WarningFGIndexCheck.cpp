// Warning type ControllersRunOutofFGIndexDuetoDGChange: controllers that
// would not have enough free function group indexes after a door group
// change.
#include <string>
#include <vector>

#include "dialogs/FWarning.h"
#include "dialogs/WarningRows.h"
#include "platform/db/Placeholders.h"

namespace mdg {

using namespace warning_rows;

// Compares, for each controller in ListOfControllers, the indexes the affected function groups
// still lack there with the slots still free, and lists the controller with its shortfall.
bool FWarning::CheckControllersRunOutofFGIndexDuetoDGChange() {
  db::Connection& db = Conn();
  controls::ListView& list = lvwControllersRunOutofFGIndexDuetoDGChange();

  IdList groups;
  for (Long m : MasterDoorGroupsOf(db, DoorGroupID)) groups.Append(m);
  // With no master door group holding the door group, there is nothing to check, so the list is
  // not presented.
  if (Trim(groups.Raw()).empty()) return false;

  std::vector<Long> function_groups;
  db::Recordset rs = db.Call("SL_MDG_FetchMasterDoorGroupFunctionGroups", {groups.Text()});
  for (; !rs.IsEOF(); rs.MoveNext()) function_groups.push_back(rs["FunctiongroupID"].AsLong());
  rs.Close();

  // An empty function group list would leave the IN clause without placeholders, and SplitIds
  // raises on an empty controller list.
  if (!function_groups.empty() && !ListOfControllers.empty()) {
    const Long needed_total = static_cast<Long>(function_groups.size());
    // The first argument is a placeholder for the controller ID, overwritten on each pass; the
    // function group IDs behind it stay put, in the order of the ? marks.
    db::Args held_args{db::Value()};
    for (Long f : function_groups) held_args.emplace_back(f);
    // A mapping row with index 0 stands for no index: it neither uses a slot
    // nor gives the function group one.
    const std::string held_sql =
        "SELECT Count(DISTINCT FunctionGroupID) FROM FunctionGroupIDtoFGIndex WHERE ControllerID = "
        "? "
        "AND FunctionGroupIndex <> 0 AND FunctionGroupId in (" +
        db::Placeholders(function_groups.size()) + ")";

    for (Long controller : SplitIds(ListOfControllers)) {
      const Long used =
          SlotCount(db,
                    "SELECT Count(*) FROM FunctionGroupIDtoFGIndex WHERE ControllerID = ? "
                    "AND FunctionGroupIndex <> 0",
                    {controller});
      held_args[0] = controller;
      const Long held = SlotCount(db, held_sql, held_args);
      const Long free_slots = kFunctionGroupIndexSlots - used;
      // Function groups already indexed here need no new slot. With 250 used, 5 are free; 8 groups
      // of which 2 are held need 6, so the row shows 1.
      const Long needed = needed_total - held;
      if (free_slots < needed) {
        rs = db.Query("SELECT Controller_Name FROM Controllers WHERE Controller_ID = ?",
                      {controller});
        AddRow(list, {Cell(rs["Controller_Name"]), std::to_string(needed - free_slots)});
        rs.Close();
      }
    }
  }
  return PresentOneList(list);
}

}  // namespace mdg
