// Warning types DeleteMDG and Locks: what a deletion would also remove, and
// the locks other operators hold.
#include "dialogs/FWarning.h"
#include "dialogs/WarningRows.h"
#include "services/ComponentState.h"

namespace mdg {

using namespace warning_rows;

bool FWarning::CheckDeleteMDG() {
  db::Connection& db = Conn();
  controls::ListView& users = lvwDeleteMDG();
  controls::ListView& extensions = lvwDeleteFGExt();

  // Both lists stop at the cap; a last row counts the rest.
  db::OutputValues counted;
  db::Recordset rs = db.Call("SL_MDG_FetchMasterDoorGroupUsersAndCredentials",
                             {MasterDoorGroupID, list_cap_}, counted);
  const long users_shown = rs.RecordCount();
  for (; !rs.IsEOF(); rs.MoveNext()) {
    // A template stands for many users: its own first name means nothing.
    const std::string first =
        rs["IsTemplate"].AsBool() ? std::string("Template") : CellOrEmpty(rs["FirstName"]);
    AddRow(users,
           {CellOrEmpty(rs["HostUserID"]), first, CellOrEmpty(rs["LastName"]),
            Cell(rs["CredentialID"]), Cell(rs["HostDescription"]), Cell(rs["MasterDoorGroupId"])});
  }
  rs.Close();
  AddRemainderRow(users, users_shown, counted);

  counted.clear();
  rs = db.Call("SL_MDG_FetchMasterDoorGroupFGsAndFGExts", {MasterDoorGroupID, list_cap_}, counted);
  const long extensions_shown = rs.RecordCount();
  for (; !rs.IsEOF(); rs.MoveNext()) {
    AddRow(extensions, {Cell(rs["FunctionGroupName"]), Cell(rs["Extension"]),
                        FunctionName(rs) + FunctionCategory(rs), Cell(rs["MasterDoorGroupId"])});
  }
  rs.Close();
  AddRemainderRow(extensions, extensions_shown, counted);

  return PresentTwoLists(users, extensions);
}

bool FWarning::CheckLocks() {
  controls::ListView& locks = lvwLocks();
  locks.ZOrder();
  const ComponentState& s = State();
  // The flags say whether the lists hold this request's locks; entries left
  // from an earlier request stay in the arrays.
  if (s.CredentialsLocked) {
    for (Long i = 0; i <= s.LockedCredentials.UBound(); ++i) {
      const LockedCredentialEntry& e = s.LockedCredentials[i];
      AddRow(locks,
             {"Credential - " + std::to_string(e.CredentialID), e.OperatorName, e.WorkstationName});
    }
  }
  if (s.FunctionGroupsLocked) {
    for (Long i = 0; i <= s.LockedFunctionGroups.UBound(); ++i) {
      const LockedFunctionGroupEntry& e = s.LockedFunctionGroups[i];
      AddRow(locks, {"Function Group - " + std::to_string(e.FunctiongroupID), e.OperatorName,
                     e.WorkstationName});
    }
  }
  // Shown even when empty: the operation must stop either way.
  return true;
}

}  // namespace mdg
