// Carrying a change of one door group into every master door group that
// contains it: the checks before the change and the update after it.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "component/HostReports.h"
#include "component/TolvekMasterDoorGroup.h"
#include "dialogs/FWarning.h"
#include "dialogs/Forms.h"
#include "engine/MMasterDoorGroup.h"
#include "platform/db/Transaction.h"
#include "platform/errors/Error.h"
#include "services/Context.h"
#include "services/DatabaseLocks.h"
#include "services/ErrorReport.h"
#include "services/Logging.h"

namespace mdg {

namespace {

struct ContainingGroup {
  Long MasterDoorGroupID = 0;
  std::string MasterDoorGroupName;
};

// The master door groups that contain the door group, by ID.
std::vector<ContainingGroup> GroupsContaining(Long DGID) {
  db::Recordset rs = Db().Query(
      "SELECT MasterDoorGroups.MasterDoorGroupID, MasterDoorGroupName FROM "
      "MasterDoorGroupsToDoorGroups inner join MasterDoorGroups ON "
      "MasterDoorGroupsToDoorGroups.MasterDoorGroupID = MasterDoorGroups.MasterDoorGroupID "
      "WHERE DoorGroupID = ? order by MasterDoorGroups.MasterDoorGroupID",
      {DGID});
  std::vector<ContainingGroup> groups;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    groups.push_back({rs["MasterDoorGroupID"].AsLong(), rs["MasterDoorGroupName"].AsString()});
  }
  rs.Close();
  return groups;
}

// How many master access zones a change of the group may touch: the ones it
// holds now and one per controller its door groups reach.
Long ZonesTouchedBy(Long MasterDoorGroupID) {
  Long zones = 0;
  for (db::Recordset rs = Db().Call("SL_MDG_FetchMasterDoorGroupMAZs", {MasterDoorGroupID});
       !rs.IsEOF(); rs.MoveNext()) {
    ++zones;
  }
  Long last_controller = 0;
  for (db::Recordset rs = Db().Call("SL_MDG_FetchSAZusedbyMDG", {MasterDoorGroupID}); !rs.IsEOF();
       rs.MoveNext()) {
    const Long controller = rs["ControllerID"].AsLong();
    if (controller != last_controller) ++zones;
    last_controller = controller;
  }
  return zones;
}

}  // namespace

bool TolvekMasterDoorGroup::CanUpdateMDGWhenDoorGroupChanged(
    Long DGID, const std::string& strListOfControllersToContain,
    const std::string& strListOfNewControllersToAdd, const std::string& strListOfAccessZones) {
  const ScopedRequestState request;
  return Guard(ComponentLocation("CanUpdateMDGWhenDoorGroupChanged"), 0, false, [&] {
    db::Recordset rs = Db().Query(
        "SELECT MasterDoorGroupID FROM MasterDoorGroupsToDoorGroups WHERE DoorGroupID = ? "
        "order by MasterDoorGroupID",
        {DGID});
    bool result = true;
    if (!rs.IsEOF()) {
      // Every check runs, so the operator sees all that stands in the way at
      // once rather than one obstacle per attempt.
      const bool zones = CheckZoneAvailabilityDueToDGChange(strListOfControllersToContain);
      const bool slots = CheckSAZSlotAvailabilityDueToDGChange(DGID, strListOfControllersToContain,
                                                               strListOfAccessZones);
      const bool conflicts = CheckConflictingControllersDueToDGChange(
          DGID, strListOfControllersToContain, strListOfAccessZones);
      const bool indexes =
          CheckFGIndexSlotAvailabilityDueToDGChange(DGID, strListOfNewControllersToAdd);
      result = zones && slots && conflicts && indexes;
    }
    rs.Close();
    return result;
  });
}

bool TolvekMasterDoorGroup::CheckZoneAvailabilityDueToDGChange(
    const std::string& strListOfControllersToContain) {
  return Guard(ComponentLocation("CheckZoneAvailabilityDueToDGChange"), 0, false, [&] {
    return RunDoorGroupChangeWarning(ControllersRunOutofMAZDueToDGChange, std::nullopt,
                                     strListOfControllersToContain, "");
  });
}

bool TolvekMasterDoorGroup::CheckSAZSlotAvailabilityDueToDGChange(
    Long DGID, const std::string& strListOfControllersToContain,
    const std::string& strListOfAccessZones) {
  return Guard(ComponentLocation("CheckSAZSlotAvailabilityDueToDGChange"), 0, false, [&] {
    return RunDoorGroupChangeWarning(MAZexceed8SAZLimitDueToDGChange, DGID,
                                     strListOfControllersToContain, strListOfAccessZones);
  });
}

bool TolvekMasterDoorGroup::CheckConflictingControllersDueToDGChange(
    Long DGID, const std::string& strListOfControllersToContain,
    const std::string& strListOfAccessZones) {
  return Guard(ComponentLocation("CheckConflictingControllersDueToDGChange"), 0, false, [&] {
    if (strListOfControllersToContain.empty()) return true;
    return RunDoorGroupChangeWarning(ConflictsDueToDGChange, DGID, strListOfControllersToContain,
                                     strListOfAccessZones);
  });
}

bool TolvekMasterDoorGroup::CheckFGIndexSlotAvailabilityDueToDGChange(
    Long DGID, const std::string& strListOfNewControllersToAdd) {
  return Guard(ComponentLocation("CheckFGIndexSlotAvailabilityDueToDGChange"), 0, false, [&] {
    if (strListOfNewControllersToAdd.empty()) return true;
    return RunDoorGroupChangeWarning(ControllersRunOutofFGIndexDuetoDGChange, DGID,
                                     strListOfNewControllersToAdd, "");
  });
}

bool TolvekMasterDoorGroup::RunDoorGroupChangeWarning(Long type, std::optional<Long> DGID,
                                                      const std::string& controllers,
                                                      const std::string& zones) {
  // The host asks before it changes the door group, with no window of ours
  // open: the warning shows without an owner.
  FWarning& warning = TheForms().Warning();
  warning.SetDBConnection(GetDBConnection());
  warning.SetNTConnection(State().NTConnection.get());
  warning.Warning_Type = type;
  if (DGID) warning.DoorGroupID = *DGID;
  warning.ListOfControllers = controllers;
  warning.ListOfAccessZones = zones;
  warning.EnsureLoaded();
  const bool no_conflict = warning.NoConflict();
  warning.Unload();
  return no_conflict;
}

bool TolvekMasterDoorGroup::UpdateMDGWhenDoorGroupChanged(Long DGID, const std::string& strDGName,
                                                          bool bDGDeleted) {
  const ScopedRequestState request;
  constexpr const char* kCaller = "UpdateMDGWhenDoorGroupChanged";
  const LogFileHold log;  // a line per queued row: the file stays open
  std::vector<ContainingGroup> groups;
  bool committed = false;
  const bool done = Guard(ComponentLocation(kCaller), 0, false, [&] {
    groups = GroupsContaining(DGID);
    if (groups.empty()) return true;
    ResetTransactionIDs();

    // The update goes on even where other operators hold locks (the warning
    // has told the operator), but every lock is asked for before the write
    // transaction opens, so no warning waits on the operator while the
    // database is held. So are the host's transaction IDs.
    Long zones = 0;
    for (const ContainingGroup& g : groups) {
      ObtainLocks(g.MasterDoorGroupID, kMasterDoorGroupLockMode, 0);
      zones += ZonesTouchedBy(g.MasterDoorGroupID);
    }
    ReserveHostTransactions(HostTransactionsFor(zones));

    db::Transaction tx(Db());
    for (const ContainingGroup& g : groups) {
      // A group whose zones cannot be worked out (a ninth standard access
      // zone on one controller, a row that cannot be read) is never
      // reconciled against a part of its snapshot: that would strip it from
      // the controllers after the one that failed. The whole update stops.
      if (!BuildBeforeMasterAccessZone(g.MasterDoorGroupID) ||
          !BuildAfterMasterAccessZone(false, "", false, false, g.MasterDoorGroupID)) {
        Raise(kZonesNotWorkedOut, "The master access zones of master door group " +
                                      std::to_string(g.MasterDoorGroupID) +
                                      " could not be worked out: nothing was changed");
      }
      if (!SetMasterAccessZoneData(g.MasterDoorGroupID, false)) {
        Raise(kZonesNotWorkedOut, "The master access zones of master door group " +
                                      std::to_string(g.MasterDoorGroupID) +
                                      " could not be set: nothing was changed");
      }
      ReleaseLocks(g.MasterDoorGroupID, kMasterDoorGroupLockMode);
    }
    OptimizeTranactions();
    if (bDGDeleted) {
      Db().Execute("Delete FROM MasterDoorGroupsToDoorGroups where DoorGroupID = ?", {DGID});
    }
    tx.Commit();
    committed = true;

    EndHostTransactions(kCaller, true);
    if (bDGDeleted) {
      for (const ContainingGroup& g : groups) {
        Host().DetailLogEvent(strDGName + " was deleted from " + g.MasterDoorGroupName,
                              "Master Door Group", g.MasterDoorGroupID, g.MasterDoorGroupName,
                              strDGName + " was deleted");
      }
    }
    return true;
  });
  if (!done) {
    if (!committed) {
      GuardVoid(ComponentLocation(kCaller), 0, [&] { EndHostTransactions(kCaller, false); });
    }
    for (const ContainingGroup& g : groups) {
      ReleaseLocks(g.MasterDoorGroupID, kMasterDoorGroupLockMode);
    }
  }
  return done;
}

}  // namespace mdg
