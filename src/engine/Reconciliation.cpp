// Zone reconciliation: turns the before and after snapshots of one master
// door group into zone rows, links and controller commands.
//
// Every needed zone is settled (and linked) before any old zone is let go, so
// a zone is only freed once this group's link to it is gone and no other
// group is linked to it.
#include <string>

#include "engine/MMasterDoorGroup.h"
#include "platform/errors/Error.h"
#include "services/Context.h"
#include "services/ErrorReport.h"
#include "services/Logging.h"

namespace mdg {

namespace {

// The controller has no free master access zone left.
constexpr Long kNoMoreAccessZones = err::kObjectError + 1300;

// Whether two entries stand for the same zone on the controller.
bool SameZone(const MasterAccessZoneEntry& a, const MasterAccessZoneEntry& b) {
  return a.ControllerID == b.ControllerID && CompareSAZs(a.SAZ, b.SAZ) && a.Alert == b.Alert &&
         a.Tag == b.Tag;
}

IProgressSink& Progress() {
  if (State().Progress == nullptr) Raise(err::kObjectNotSet);
  return *State().Progress;
}

void ShowControllerProgress(Integer resource, Long controllerID) {
  db::Recordset rs = Db().Call("SL_FetchControllerName", {controllerID});
  Progress().SetText(Host().GRS(resource, {rs.Field("Controller_Name").AsString()}));
  LetEventsRun();
}

// One pass's share of the bar (range 1,000,000) per entry, rounded the way
// the bar's owner rounds: half to even.
void StepProgress(Long lastIndex, double share) {
  Progress().IncrementBar(CLng(1.0 / (lastIndex + 1) * 1000000 * share));
  LetEventsRun();
}

// Whether a master door group other than this one is linked to the zone.
bool UsedByOtherGroup(Long masterAccessZoneID, Long masterDoorGroupID) {
  return !Db().Call("SL_MDG_FetchMAZusedbyOtherMDG", {masterAccessZoneID, masterDoorGroupID})
              .IsEOF();
}

// Stores an after-entry's zones and flags in the zone row; the row is in use
// from then on.
void WriteZone(Long masterAccessZoneID, const MasterAccessZoneEntry& e) {
  db::Args args{masterAccessZoneID};
  for (Byte saz : e.SAZ) args.emplace_back(static_cast<int>(saz));
  args.emplace_back(e.Tag ? 1 : 0);
  args.emplace_back(e.Alert ? 1 : 0);
  args.emplace_back(1);
  Db().Call("SL_MDG_UpdateMasterAccessZone", args);
}

}  // namespace

bool SetMasterAccessZoneData(Long MasterDoorGroupID, bool ShowProgress) {
  ComponentState& s = State();
  return Guard("MMasterDoorGroup:SetMasterAccessZoneData", MasterDoorGroupID, false, [&] {
    const Long beforeLast = s.BeforeMasterAccessZone.LastIndex(s.BeforeMAZEmpty);
    const Long afterLast = s.AfterMasterAccessZone.LastIndex(s.AfterMAZEmpty);

    // First pass: settle the zone of every controller the group needs.
    for (Long i = 0; i <= afterLast; ++i) {
      const Long controllerID = s.AfterMasterAccessZone[i].ControllerID;
      if (ShowProgress) ShowControllerProgress(2820, controllerID);

      Long match = -1;
      for (Long j = 0; j <= beforeLast && match < 0; ++j) {
        if (SameZone(s.BeforeMasterAccessZone[j], s.AfterMasterAccessZone[i])) match = j;
      }
      Long sharedID = 0;
      Long sharedIndex = 0;
      if (match >= 0) {
        // Keep: the old zone already holds exactly this.
        const MasterAccessZoneEntry& kept = s.BeforeMasterAccessZone[match];
        s.AfterMasterAccessZone[i].MasterAccessZoneID = kept.MasterAccessZoneID;
        s.AfterMasterAccessZone[i].MasterAccessZoneIndex = kept.MasterAccessZoneIndex;
        WriteToLogFile("in SetMasterAccessZoneData: no need to change MasterAccessZoneID - " +
                       std::to_string(kept.MasterAccessZoneID));
      } else if (FindMatchMasterAccessZone(s.AfterMasterAccessZone[i], sharedID, sharedIndex)) {
        // Share: the zone is on the controller with this content already, so
        // nothing is downloaded; only the credentials follow.
        s.AfterMasterAccessZone[i].MasterAccessZoneID = sharedID;
        s.AfterMasterAccessZone[i].MasterAccessZoneIndex =
            CByte(static_cast<std::int64_t>(sharedIndex));
        CreateMasterDoorGroupsToMAZs(MasterDoorGroupID, sharedID);
        if (!s.NewMDG) UpdateUserAndFuncG(i, MasterDoorGroupID);
      } else {
        // Rewrite the group's old zone on this controller in place when no
        // other group depends on it: its index, and so every credential's
        // zone, stays as it is.
        Long reuse = -1;
        for (Long k = 0; k <= beforeLast && reuse < 0; ++k) {
          const MasterAccessZoneEntry& old = s.BeforeMasterAccessZone[k];
          if (old.ControllerID == controllerID &&
              !UsedByOtherGroup(old.MasterAccessZoneID, MasterDoorGroupID)) {
            reuse = k;
          }
        }
        if (reuse >= 0) {
          const MasterAccessZoneEntry& old = s.BeforeMasterAccessZone[reuse];
          WriteToLogFile("in SetMasterAccessZoneData: modify existing Master Access Zone - " +
                         std::to_string(old.MasterAccessZoneID));
          ChangeControllerMasterAccessZones(old.MasterAccessZoneID, i);
          s.AfterMasterAccessZone[i].MasterAccessZoneID = old.MasterAccessZoneID;
          s.AfterMasterAccessZone[i].MasterAccessZoneIndex = old.MasterAccessZoneIndex;
          DownloadMasterAccessZone(controllerID, old.MasterAccessZoneID);
        } else {
          // Claim a free zone. The check before the save found one, but
          // another workstation may have taken it since: the claim here is
          // the one that counts, inside the write where nobody else can
          // claim. Without a zone the group's doors on the controller would
          // not open, so the change stops as a whole.
          const Long newID =
              CreateMasterAccessZone(i, s.AfterMasterAccessZone[i].MasterAccessZoneIndex);
          s.AfterMasterAccessZone[i].MasterAccessZoneID = newID;
          if (newID == 0) {
            Raise(kNoMoreAccessZones, "No master access zone is available on controller " +
                                          std::to_string(controllerID));
          }
          DownloadMasterAccessZone(controllerID, newID);
          WriteToLogFile("in SetMasterAccessZoneData: created new Master Access Zone - " +
                         std::to_string(newID));
          CreateMasterDoorGroupsToMAZs(MasterDoorGroupID, newID);
          if (!s.NewMDG) UpdateUserAndFuncG(i, MasterDoorGroupID);
        }
      }
      if (ShowProgress) StepProgress(afterLast, 0.5);
    }

    // Second pass: let go of the old zones no after-entry uses any more.
    for (Long j = 0; j <= beforeLast; ++j) {
      const MasterAccessZoneEntry old = s.BeforeMasterAccessZone[j];
      bool stillUsed = false;
      for (Long i = 0; i <= afterLast && !stillUsed; ++i) {
        stillUsed = s.AfterMasterAccessZone[i].MasterAccessZoneID == old.MasterAccessZoneID;
      }
      if (!stillUsed) {
        if (ShowProgress) ShowControllerProgress(2821, old.ControllerID);
        DeleteMasterDoorGroupsToMAZs(MasterDoorGroupID, old.MasterAccessZoneID);
        if (!s.NewMDG) DeleteUserAndFuncG(j, MasterDoorGroupID);
        if (!UsedByOtherGroup(old.MasterAccessZoneID, MasterDoorGroupID)) {
          DeleteMasterAccessZone(old.MasterAccessZoneID);
          DownloadMasterAccessZone(old.ControllerID, old.MasterAccessZoneID);
        }
      }
      if (ShowProgress) StepProgress(beforeLast, 0.3);
    }
    return true;
  });
}

Long CreateMasterAccessZone(Long AfterIndex, Byte& MasterAccessZoneIndex) {
  return Guard("MMasterDoorGroup:CreateMasterAccessZone", 0, Long{0}, [&] {
    const MasterAccessZoneEntry& e = State().AfterMasterAccessZone[AfterIndex];
    db::Recordset rs =
        Db().Call("SL_MDG_FetchFirstNotUsedMasterAccessZonebyController", {e.ControllerID});
    if (rs.IsEOF()) {
      Raise(kNoMoreAccessZones, "Cannot create anymore AccessZones", "Master Door Group");
    }
    const Long id = rs.Field("ControllerMasterAccessZoneID").AsLong();
    const Long index = rs.Field("MasterAccessZoneIndex").AsLong();
    rs.Close();
    WriteZone(id, e);
    MasterAccessZoneIndex = CByte(static_cast<std::int64_t>(index));
    return id;
  });
}

void ChangeControllerMasterAccessZones(Long MasterAccessZoneID, Long AfterIndex) {
  GuardVoid("MMasterDoorGroup:ChangeControllerMasterAccessZones", 0,
            [&] { WriteZone(MasterAccessZoneID, State().AfterMasterAccessZone[AfterIndex]); });
}

void CreateMasterDoorGroupsToMAZs(Long MasterDoorGroupID, Long MasterAccessZoneID) {
  GuardVoid("MMasterDoorGroup:CreateMasterDoorGroupsToMAZs", MasterDoorGroupID, [&] {
    Db().Call("SL_MDG_CreateMDGToMAZ", {MasterDoorGroupID, MasterAccessZoneID});
  });
}

void DeleteMasterDoorGroupsToMAZs(Long MasterDoorGroupID, Long MasterAccessZoneID) {
  GuardVoid("MMasterDoorGroup:DeleteMasterDoorGroupsToMAZs", MasterDoorGroupID, [&] {
    Db().Call("SL_MDG_DeleteMDGToMAZ", {MasterDoorGroupID, MasterAccessZoneID});
  });
}

void DeleteMasterAccessZone(Long MasterAccessZoneID) {
  GuardVoid("MMasterDoorGroup:DeleteMasterAccessZone", 0,
            [&] { Db().Call("SL_MDG_DeleteMasterAccessZone", {MasterAccessZoneID}); });
}

void DownloadMasterAccessZone(Long ControllerID, Long MasterAccessZoneID) {
  GuardVoid("MMasterDoorGroup:DownloadMasterAccessZone", 0, [&] {
    const Long tranID = BeginHostTransaction();
    InsertTransactionSet(tranID, ControllerID, kCmdMasterAccessZone, MasterAccessZoneID);
    AddToTransactionArray(tranID);
    WriteToLogFile(
        "Added command: MASTER_ACCESS_ZONE, ControllerID = " + std::to_string(ControllerID) +
        ", MasterAccessZoneID = " + std::to_string(MasterAccessZoneID));
  });
}

}  // namespace mdg
