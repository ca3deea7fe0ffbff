// Warning types Conflicts and ConflictsDueToDGChange: credentials and
// function group extensions that conflict with the door groups of a master
// door group, when the group is saved or when one of its door groups changes.
// What a conflict is belongs to the database's procedures; the dialog lists
// their rows.
#include "dialogs/FWarning.h"
#include "dialogs/WarningRows.h"

namespace mdg {

using namespace warning_rows;

namespace {

// The name of a controller; a controller that is not there fails the check.
std::string ControllerName(db::Connection& db, const db::Value& controller_id) {
  db::Recordset rs = db.Call("sp_FetchController", {controller_id});
  std::string name = Cell(rs["Controller_name"]);
  rs.Close();
  return name;
}

struct FunctionTexts {
  std::string name;
  std::string category;
};

// The operator's names of a credential function, by its index.
FunctionTexts LookUpFunction(db::Connection& db, const db::Value& function_index) {
  db::Recordset rs =
      db.Query("SELECT * FROM view_hostuserfunctions WHERE FunctionIndex = ?", {function_index});
  FunctionTexts texts{FunctionName(rs), FunctionCategory(rs)};
  rs.Close();
  return texts;
}

}  // namespace

bool FWarning::CheckConflicts() {
  db::Connection& db = Conn();
  controls::ListView& credentials = lvwConflictCredentials();
  controls::ListView& extensions = lvwConflictFGExts();

  db::Recordset rs = db.Call("kek_FetchConflictingCredentialsControllersforMDG",
                             {MasterDoorGroupID, ListOfDoorGroups});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const std::string door_group = Cell(rs["DoorGroupName"]);
    const std::string controller = ControllerName(db, rs["ControllerID"]);
    const std::string credential = Cell(rs["CredentialID"]);
    const FunctionTexts function = LookUpFunction(db, rs["Function"]);
    AddRow(credentials, {door_group, controller, credential, function.name, function.category});
  }
  rs.Close();

  rs = db.Call("kek_FetchConflictingFunctionGroupControllersforMDG",
               {MasterDoorGroupID, ListOfDoorGroups});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    AddRow(extensions,
           {Cell(rs["DoorGroupName"]), Cell(rs["Controller_name"]), Cell(rs["FunctionGroupName"]),
            Cell(rs["Extension"]), FunctionName(rs), FunctionCategory(rs)});
  }
  rs.Close();

  return PresentTwoLists(credentials, extensions);
}

bool FWarning::CheckConflictsDueToDGChange() {
  db::Connection& db = Conn();
  controls::ListView& credentials = lvwConflictCredentialsDueToDGChange();
  controls::ListView& extensions = lvwConflictFGExtsDueToDGChange();

  const std::vector<Long> groups = MasterDoorGroupsOf(db, DoorGroupID);
  if (groups.empty()) return false;

  for (Long m : groups) {
    // The controllers the master door group will span after the change.
    IdList controllers(ListOfControllers);
    db::Recordset rs = db.Call("SL_MDG_FetchControllersTobeContainedInAMDGAfterDGChanged",
                               {m, DoorGroupID, ListOfControllers});
    for (; !rs.IsEOF(); rs.MoveNext()) controllers.Append(rs["ControllerID"].AsLong());
    rs.Close();
    const std::string c = controllers.Text();
    // With the door group's zones after the change the procedures judge the
    // doors it brings; without them, every door of the controllers.
    const db::Args args =
        ListOfAccessZones.empty() ? db::Args{m, c} : db::Args{m, c, ListOfAccessZones, DoorGroupID};

    rs = db.Call("kek_FetchConflictingCredentialsControllersforMDGDueToDGChange", args);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const std::string controller = ControllerName(db, rs["ControllerID"]);
      const std::string credential = Cell(rs["CredentialID"]);
      const FunctionTexts function = LookUpFunction(db, rs["Function"]);
      AddRow(credentials, {controller, credential, function.name, function.category});
    }
    rs.Close();

    rs = db.Call("kek_FetchConflictingFunctionGroupControllersforMDGDueToDGChange", args);
    for (; !rs.IsEOF(); rs.MoveNext()) {
      AddRow(extensions, {Cell(rs["Controller_name"]), Cell(rs["FunctionGroupName"]),
                          Cell(rs["Extension"]), FunctionName(rs), FunctionCategory(rs)});
    }
    rs.Close();
  }

  return PresentTwoLists(credentials, extensions);
}

}  // namespace mdg
