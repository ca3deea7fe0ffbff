// Warning type ControllersRunOutofFGIndexDuetoDGChange: controllers that
// would not have enough free function group indexes after a door group
// change.
#include <string>
#include <vector>

#include "dialogs/FWarning.h"
#include "dialogs/WarningRows.h"

namespace mdg {

using namespace warning_rows;

namespace {

// A controller has this many function group index slots (not 256).
constexpr Long kFunctionGroupIndexSlots = 255;

// The used-slot count of a query; a count above 255 cannot be held (error 6).
Byte CountOf(db::Connection& db, const std::string& sql, const db::Args& args) {
  db::Recordset rs = db.Query(sql, args);
  // Count(*) always answers one row of one value.
  const Byte count = rs.Rows().at(0).at(0).AsByte();
  rs.Close();
  return count;
}

std::string Placeholders(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += i == 0 ? "?" : ",?";
  return text;
}

}  // namespace

bool FWarning::CheckControllersRunOutofFGIndexDuetoDGChange() {
  db::Connection& db = Conn();
  controls::ListView& list = lvwControllersRunOutofFGIndexDuetoDGChange();

  IdList groups;
  for (Long m : MasterDoorGroupsOf(db, DoorGroupID)) groups.Append(m);
  if (Trim(groups.Raw()).empty()) return false;

  std::vector<Long> function_groups;
  db::Recordset rs = db.Call("SL_MDG_FetchMasterDoorGroupFunctionGroups", {groups.Text()});
  for (; !rs.IsEOF(); rs.MoveNext()) function_groups.push_back(rs["FunctiongroupID"].AsLong());
  rs.Close();

  if (!function_groups.empty() && !ListOfControllers.empty()) {
    const Long needed_total = static_cast<Long>(function_groups.size());
    db::Args held_args{db::Value()};
    for (Long f : function_groups) held_args.emplace_back(f);
    const std::string held_sql =
        "SELECT Count(*) FROM FunctionGroupIDtoFGIndex WHERE ControllerID = ? AND FunctionGroupId "
        "in (" +
        Placeholders(function_groups.size()) + ")";

    for (Long controller : SplitIds(ListOfControllers)) {
      const Long used = CountOf(
          db, "SELECT Count(*) FROM FunctionGroupIDtoFGIndex WHERE ControllerID = ?", {controller});
      held_args[0] = controller;
      const Long held = CountOf(db, held_sql, held_args);
      const Long free_slots = kFunctionGroupIndexSlots - used;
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
