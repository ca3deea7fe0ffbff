// Deleting a master door group: the operator confirms what the deletion
// removes, its credentials and function group extensions are withdrawn from
// every controller that holds one of its master access zones, each zone no
// other group uses is freed, and the group is deleted.
#include <string>
#include <vector>

#include "component/HostReports.h"
#include "component/TolvekMasterDoorGroup.h"
#include "dialogs/FMessageBox.h"
#include "dialogs/FWarning.h"
#include "dialogs/Forms.h"
#include "engine/MMasterDoorGroup.h"
#include "platform/db/Transaction.h"
#include "services/ComponentLock.h"
#include "services/Context.h"
#include "services/DatabaseLocks.h"
#include "services/ErrorReport.h"
#include "services/Logging.h"

namespace mdg {

namespace {

enum class Outcome {
  kDeleted,
  // Refused before anything was locked: no permission, or the component
  // lock is held elsewhere.
  kRefused,
  // Declined by the operator, stopped by locks or by an error: whatever was
  // locked is released.
  kCancelled,
};

host::WindowHandle ParentWindow() {
  const auto& parent = State().Parent;
  return parent ? parent->hwnd() : 0;
}

// The confirmation box for a group whose deletion removes nothing else.
bool OperatorConfirms() {
  FMessageBox& box = TheForms().MessageBox();
  if (State().Parent) {
    box.SetParent(*State().Parent);
  } else {
    box.ClearParent();
  }
  box.EnsureLoaded();
  const bool yes = box.YesClicked();
  box.Unload();
  // The parent may go with the request; the box must not keep it.
  box.ClearParent();
  return yes;
}

// The zones the group uses, in the order the database lists them.
std::vector<MasterAccessZoneEntry> ZonesOf(Long id) {
  std::vector<MasterAccessZoneEntry> zones;
  db::Recordset rs = Db().Call("SL_MDG_FetchMasterDoorGroupMAZs", {id});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    MasterAccessZoneEntry zone;
    zone.ControllerID = rs["ControllerID"].AsLong();
    zone.MasterAccessZoneID = rs["ControllerMasterAccessZoneID"].AsLong();
    zone.MasterAccessZoneIndex = rs["MasterAccessZoneIndex"].AsByte();
    zones.push_back(zone);
  }
  rs.Close();
  return zones;
}

std::string NameOf(Long id) {
  db::Recordset rs = Db().Query(
      "SELECT MasterDoorGroupName from MasterDoorGroups where MasterDoorGroupID = ?", {id});
  const std::string name = rs["MasterDoorGroupName"].AsString();
  rs.Close();
  return name;
}

bool UsedByAnotherGroup(Long zone_id, Long id) {
  return !Db().Call("SL_MDG_FetchMAZusedbyOtherMDG", {zone_id, id}).IsEOF();
}

}  // namespace

bool TolvekMasterDoorGroup::DeleteMasterDoorGroup() {
  const ScopedRequestState request;
  ui::Ui& ui = TheUi();
  const Integer saved_pointer = ui.MousePointer();
  ui.SetMousePointer(ui::kHourglass);
  const Long id = GetMasterDoorGroupID();

  constexpr const char* kCaller = "DeleteMasterDoorGroup";
  bool committed = false;
  const Outcome outcome = Guard(ComponentLocation(kCaller), id, Outcome::kCancelled, [&] {
    host::IHostClient& host = Host();
    if (!host.Security().CanDelete()) {
      ShowInfo(host.GRS(2678), host.GRS(2652));
      return Outcome::kRefused;
    }
    std::string message = "-1";
    std::string detail = "-1";
    if (!LockMasterDoorGroup(kMasterDoorGroupComponentType, id, message, detail)) {
      return Outcome::kRefused;
    }

    // The warning lists the credentials and function group extensions
    // the deletion removes and asks; with nothing to list, the plain
    // confirmation asks instead.
    FWarning& warning = TheForms().Warning();
    warning.SetDBConnection(GetDBConnection());
    warning.SetNTConnection(State().NTConnection.get());
    warning.Warning_Type = DeleteMDG;
    warning.MasterDoorGroupID = id;
    if (State().Parent) warning.SetParent(*State().Parent);
    warning.EnsureLoaded();
    if (!warning.NoConflict()) {
      if (!warning.YesClicked()) {
        warning.Unload();
        return Outcome::kCancelled;
      }
    } else if (!OperatorConfirms()) {
      warning.Unload();
      return Outcome::kCancelled;
    }
    WriteToLogFile("Unload FWarning");
    warning.Unload();

    if (!ObtainLocks(id, kMasterDoorGroupLockMode, ParentWindow())) return Outcome::kCancelled;
    ReserveHostTransactions(HostTransactionsFor(static_cast<Long>(ZonesOf(id).size())));

    // Every question is answered and the locks are held: from here the
    // deletion changes the database as one unit, so a failure leaves
    // neither queued downloads nor half-deleted rows behind. It writes a
    // log line per queued row, so the file stays open until it ends.
    const LogFileHold log;
    db::Transaction tx(Db());
    const std::vector<MasterAccessZoneEntry> zones = ZonesOf(id);
    ResetTransactionIDs();
    for (const MasterAccessZoneEntry& z : zones) {
      UpdateUserCredentialsInMDG(kChangeRemove, z.ControllerID, z.MasterAccessZoneIndex, id);
      UpdateFunctionGroups(kChangeRemove, z.ControllerID, z.MasterAccessZoneIndex, id);
      UpdateUserCredentialsInFG(kChangeRemove, z.ControllerID, id);
    }
    ReleaseLocks(id, kMasterDoorGroupLockMode);
    Db().Call("SL_MDG_DeleteUserCredentialFunctionbyMDG", {id});
    Db().Call("SL_MDG_DeleteFunctionGroupExtensionFunctionsbyMDG", {id});

    // For the audit trail: every door group leaves the group.
    BuildBeforeMDGDoorGroupList();
    State().AfterDGListEmpty = true;
    const std::string name = NameOf(id);

    // A zone another group still uses stays on its controller as it is.
    for (const MasterAccessZoneEntry& z : zones) {
      if (UsedByAnotherGroup(z.MasterAccessZoneID, id)) continue;
      DeleteMasterAccessZone(z.MasterAccessZoneID);
      DownloadMasterAccessZone(z.ControllerID, z.MasterAccessZoneID);
    }

    Db().Call("SL_MDG_DeleteMasterDoorGroup", {id});
    OptimizeTranactions();
    tx.Commit();
    committed = true;

    EndHostTransactions(kCaller, true);
    NotifyParent(id, "DELETE");
    OperatorLogging(kAuditDeleted, id, name);
    UnlockComponent(kMasterDoorGroupComponentType, id);
    return Outcome::kDeleted;
  });

  ui.SetMousePointer(saved_pointer);
  if (!committed) {
    GuardVoid(ComponentLocation(kCaller), id, [&] { EndHostTransactions(kCaller, false); });
  }
  if (outcome == Outcome::kCancelled) {
    ReleaseLocks(id, kMasterDoorGroupLockMode);
    UnlockComponent(kMasterDoorGroupComponentType, id);
  }
  return outcome == Outcome::kDeleted;
}

}  // namespace mdg
