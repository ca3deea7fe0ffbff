// Credentials that follow a master door group's zone on a controller: added
// when the group arrives on the controller, re-zoned when its zone there
// changes, deleted when it leaves.
//
// Credentials assigned to the group itself can be many, so they are staged
// with one set-based statement per controller and command and merged later by
// OptimizeTranactions. Credentials that reach the group through function
// groups are queued directly.
#include <string>

#include "engine/MMasterDoorGroup.h"
#include "platform/db/Transaction.h"
#include "services/Context.h"
#include "services/ErrorReport.h"
#include "services/Logging.h"

namespace mdg {

namespace {

bool HasEntryForController(const DynArray<MasterAccessZoneEntry>& list, bool empty,
                           Long ControllerID) {
  if (empty) return false;
  for (Long i = 0; i <= list.UBound(); ++i) {
    if (list[i].ControllerID == ControllerID) return true;
  }
  return false;
}

}  // namespace

void UpdateUserAndFuncG(Long AfterIndex, Long MasterDoorGroupID) {
  GuardVoid("MMasterDoorGroup:UpdateUserAndFuncG", MasterDoorGroupID, [&] {
    const ComponentState& s = State();
    const MasterAccessZoneEntry a = s.AfterMasterAccessZone[AfterIndex];
    WriteToLogFile("Beginning to update users and function groups for controller: " +
                   std::to_string(a.ControllerID));
    if (!HasEntryForController(s.BeforeMasterAccessZone, s.BeforeMAZEmpty, a.ControllerID)) {
      UpdateUserCredentialsInMDG(kChangeAdd, a.ControllerID, a.MasterAccessZoneIndex,
                                 MasterDoorGroupID);
      UpdateFunctionGroups(kChangeAdd, a.ControllerID, a.MasterAccessZoneIndex, MasterDoorGroupID);
      UpdateUserCredentialsInFG(kChangeAdd, a.ControllerID, MasterDoorGroupID);
    } else {
      // The group stays on the controller: its credentials through function
      // groups keep their zone, only the group's own zone index moves.
      UpdateUserCredentialsInMDG(kChangeRezone, a.ControllerID, a.MasterAccessZoneIndex,
                                 MasterDoorGroupID);
      UpdateFunctionGroups(kChangeRezone, a.ControllerID, a.MasterAccessZoneIndex,
                           MasterDoorGroupID);
    }
    WriteToLogFile("Finished updating users and function groups for controller: " +
                   std::to_string(a.ControllerID));
  });
}

void DeleteUserAndFuncG(Long BeforeIndex, Long MasterDoorGroupID) {
  GuardVoid("MMasterDoorGroup:DeleteUserAndFuncG", MasterDoorGroupID, [&] {
    const ComponentState& s = State();
    const MasterAccessZoneEntry b = s.BeforeMasterAccessZone[BeforeIndex];
    // Still on the controller: UpdateUserAndFuncG has re-zoned what needed it.
    if (HasEntryForController(s.AfterMasterAccessZone, s.AfterMAZEmpty, b.ControllerID)) return;
    UpdateUserCredentialsInMDG(kChangeRemove, b.ControllerID, b.MasterAccessZoneIndex,
                               MasterDoorGroupID);
    UpdateFunctionGroups(kChangeRemove, b.ControllerID, b.MasterAccessZoneIndex, MasterDoorGroupID);
    UpdateUserCredentialsInFG(kChangeRemove, b.ControllerID, MasterDoorGroupID);
  });
}

void UpdateUserCredentialsInMDG(Integer ChangeMode, Long ControllerID, Byte MasterAccessZoneIndex,
                                Long MasterDoorGroupID) {
  GuardVoid("MMasterDoorGroup:UpdateUserCredentialsInMDG", MasterDoorGroupID, [&] {
    db::Connection& conn = Db();
    if (conn.Call("SL_MDG_FetchMasterDoorGroupUserCredentials", {MasterDoorGroupID}).IsEOF()) {
      return;  // no credentials of its own
    }
    const ControllerAddress a = FetchControllerAddress(ControllerID);

    std::string command;
    switch (ChangeMode) {
      case kChangeRezone:
        conn.Call("SL_MDG_BatchUpdatePanelCredentialZone",
                  {MasterDoorGroupID, ControllerID, MasterAccessZoneIndex});
        command = kCmdRezoneCredential;
        break;
      case kChangeAdd:
        conn.Call("SL_MDG_BatchCreatePanelCredentialZone",
                  {MasterDoorGroupID, ControllerID, MasterAccessZoneIndex});
        command = kCmdAddCredential;
        break;
      case kChangeRemove:
        conn.Call("SL_MDG_BatchDeletePanelCredential", {MasterDoorGroupID, ControllerID});
        command = kCmdDeleteCredential;
        break;
      default:
        return;  // no command to stage
    }

    host::IHostClient& host = Host();
    const std::string workstation = host.ComputerName();
    const Long operator_id = host.OperatorID();
    const std::string server = host.ServerName();
    const std::string head =
        std::string("INSERT INTO MDGTempTransactionSets ") + kTransactionColumns + " ";

    const std::string shown =
        head + "(SELECT DISTINCT 0, " + std::to_string(ControllerID) + ", " + LoggedText(command) +
        ", UserCredentials.CredentialID, " + LoggedText(workstation) + ", " +
        std::to_string(operator_id) + ", " + LoggedText(server) + ", " +
        std::to_string(a.PortAddr) + ", " + std::to_string(a.XAddr) + ", " +
        std::to_string(a.DTAddr) +
        " FROM UserCredentials with (nolock) INNER JOIN UserCredentialFunctions with (nolock) ON "
        "UserCredentials.CredentialID = UserCredentialFunctions.CredentialID  WHERE  [Function]  "
        "<> 32 AND MasterDoorGroupID = " +
        std::to_string(MasterDoorGroupID) + " AND IsTemplate = 0 AND HostIsActivated = 1)";
    WriteToLogFile("Inserting into MDGTempTransactionSets table: " + shown);

    // One statement for every credential of the group: the row count never
    // changes how many statements run. It groups by the credential for the
    // one row each that the logged DISTINCT gives: the group's index hands
    // them over in order, where DISTINCT would sort every row again.
    const long n =
        conn.Execute(head +
                         "SELECT 0, ?, ?, UserCredentialFunctions.CredentialID, ?, ?, ?, ?, ?, ? "
                         "FROM UserCredentials INNER JOIN UserCredentialFunctions "
                         "ON UserCredentials.CredentialID = UserCredentialFunctions.CredentialID "
                         "WHERE Function <> 32 AND MasterDoorGroupID = ? AND IsTemplate = 0 "
                         "AND HostIsActivated = 1 GROUP BY UserCredentialFunctions.CredentialID",
                     {ControllerID, command, workstation, operator_id, server, a.PortAddr, a.XAddr,
                      a.DTAddr, MasterDoorGroupID});
    WriteToLogFile("Inserted into MDGTempTransactionSets table: " + std::to_string(n) +
                   " transactions (" + command +
                   ")  for controller id=" + std::to_string(ControllerID));
  });
}

void UpdateUserCredentialsInFG(Integer ChangeMode, Long ControllerID, Long MasterDoorGroupID) {
  GuardVoid("MMasterDoorGroup:UpdateUserCredentialsInFG", MasterDoorGroupID, [&] {
    if (ChangeMode != kChangeAdd && ChangeMode != kChangeRemove) return;
    const bool adding = ChangeMode == kChangeAdd;
    db::Connection& conn = Db();
    db::Recordset rs =
        conn.Call(adding ? "SL_MDG_FetchUserCredentialsByMasterDoorGroupThroughFGtoAdd"
                         : "SL_MDG_FetchUserCredentialsByMasterDoorGroupThroughFGtoDelete",
                  {MasterDoorGroupID, ControllerID});
    if (rs.IsEOF()) return;

    // The stored zones and the queued rows go together: when a row cannot be
    // read, both are undone and the transaction ID is not handed on, so no
    // command waits under an ID that nobody closes.
    db::Transaction tx(conn);
    if (adding) {
      WriteToLogFile("Before executing 'SL_MDG_BatchCreatePanelCredentialZone_FG'");
      conn.Call("SL_MDG_BatchCreatePanelCredentialZone_FG", {MasterDoorGroupID, ControllerID});
      WriteToLogFile("After executing 'SL_MDG_BatchCreatePanelCredentialZone_FG'");
    } else {
      conn.Call("SL_MDG_BatchDeletePanelCredential_FG", {MasterDoorGroupID, ControllerID});
    }

    const Long tran_id = BeginHostTransaction();
    const std::string command = adding ? kCmdAddCredential : kCmdDeleteCredential;
    const LogFileHold log;
    ControllerQueue queue(ControllerID);
    const std::string added = "Added command: " + command + ", CredentialID = ";
    const std::string to_controller = " to controller id = " + std::to_string(ControllerID);
    std::string line;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      if (rs["IsTemplate"].AsBool() || !rs["HostIsActivated"].AsBool()) continue;
      const Long credential_id = rs["CredentialID"].AsLong();
      queue.Insert(tran_id, command, credential_id);
      line = added;
      line += std::to_string(credential_id);
      line += to_controller;
      WriteToLogFile(line);
    }
    tx.Commit();
    AddToTransactionArray(tran_id);
  });
}

}  // namespace mdg
