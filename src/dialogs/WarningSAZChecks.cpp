// Warning types MAZexceed8SAZLimit and MAZexceed8SAZLimitDueToDGChange:
// master access zones that would need more than eight standard access zones
// on one controller.
#include "dialogs/FWarning.h"
#include "dialogs/WarningRows.h"

namespace mdg {

using namespace warning_rows;

bool FWarning::CheckMAZexceed8SAZLimit() {
  controls::ListView& list = lvwMAZexceed8SAZLimit();
  db::Recordset rs =
      Conn().Call("SL_MDG_FetchDoorGroupsHavingMoreThan8SAZsInOneController", {ListOfDoorGroups});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    AddRow(list, {Cell(rs["Controller_name"]), Cell(rs["DoorGroupName"])});
  }
  rs.Close();
  return PresentOneList(list);
}

bool FWarning::CheckMAZexceed8SAZLimitDueToDGChange() {
  db::Connection& db = Conn();
  controls::ListView& list = lvwMAZexceed8SAZLimitDueToDGChange();
  const std::vector<Long> groups = MasterDoorGroupsOf(db, DoorGroupID);
  if (groups.empty()) return false;

  for (Long m : groups) {
    // The group's other door groups; the changed one counts with the zones
    // it will have on the controllers it will span (ListOfControllers).
    IdList others;
    db::Recordset rs = db.Call("SL_MDG_FetchDoorGroupsByMDG", {m});
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const Long id = rs["DoorGroupID"].AsLong();
      if (id != DoorGroupID) others.Append(id);
    }
    rs.Close();

    db::Args args{others.Text(), ListOfControllers, DoorGroupID};
    // The zones the door group will have, when the host told them.
    if (!ListOfAccessZones.empty()) args.emplace_back(ListOfAccessZones);
    rs = db.Call("SL_MDG_FetchControllersHavingMoreThan8SAZsInOneControllerDueToDGChange", args);
    if (!rs.IsClosed()) {
      for (; !rs.IsEOF(); rs.MoveNext()) AddRow(list, {Cell(rs["Controller_name"])});
      rs.Close();
    }
  }
  return PresentOneList(list);
}

}  // namespace mdg
