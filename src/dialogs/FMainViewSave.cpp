// What OK does once it is pressed: the checks, then the save of the group's
// row and members, and the zone work that carries the change to the
// controllers.
//
// The save changes the database in one transaction, opened once every
// question to the operator has been answered and the group's credentials and
// function groups are locked, and committed before the host's transactions
// are closed. A save that fails leaves nothing behind: the transaction rolls
// back, no host transaction is closed for rows that were never kept, and the
// dialog stays open so that the operator can try again or cancel.
#include <exception>
#include <string>

#include "dialogs/FMainView.h"
#include "dialogs/Forms.h"
#include "engine/MMasterDoorGroup.h"
#include "platform/db/Transaction.h"
#include "platform/errors/Error.h"
#include "services/ComponentState.h"
#include "services/Context.h"
#include "services/DatabaseLocks.h"
#include "services/ErrorReport.h"
#include "services/Logging.h"

namespace mdg {

namespace {

constexpr const char* kOKLocation = "FMainView:cmdOK_Click";

// The progress bar of a save runs from 0 to this; the conflict and index
// checks take the first 20,000 and the locks the next 80,000, the zone work
// what lies between.
constexpr Long kSaveProgressRange = 1000000;
constexpr Long kChecksProgress = 20000;
constexpr Long kLocksProgress = 80000;

bool Checked(const controls::CheckBox& box) {
  return box.Value() == controls::kChecked;
}

bool Listed(const DynArray<DoorGroupEntry>& list, Long last, Long door_group_id) {
  for (Long i = 0; i <= last; ++i) {
    if (list[i].DoorGroupID == door_group_id) return true;
  }
  return false;
}

// How many entries a snapshot holds, by its Empty flag.
template <class T>
Long Entries(const DynArray<T>& list, bool empty) {
  return empty || !list.IsDimensioned() ? 0 : list.UBound() + 1;
}

}  // namespace

// --- The OK handler ------------------------------------------------------------

bool FMainView::ValidateAndSave() {
  // An error anywhere ends the request as a finished save does: the locks
  // are released and the dialog closes.
  const OKOutcome outcome = Guard(kOKLocation, master_door_group_id_, OKOutcome::kBrokenOff,
                                  [&] { return CheckAndSave(); });
  switch (outcome) {
    case OKOutcome::kStopped:
      return false;
    case OKOutcome::kRowUpdated:
      return true;
    case OKOutcome::kSaved:
      EndSave(true);
      return true;
    case OKOutcome::kSaveFailed:
      // Nothing of the save was kept, so the operator may change the input
      // and press OK again.
      EndSave(false);
      return false;
    case OKOutcome::kBrokenOff:
      EndSave(true);
      return false;
  }
  return false;
}

FMainView::OKOutcome FMainView::CheckAndSave() {
  ComponentState& s = State();
  if (!NameIsAcceptable()) return OKOutcome::kStopped;
  BuildAfterMDGDoorGroupList();

  if (!s.NewMDG && !NeedsZoneUpdate()) return SaveWithoutZoneWork();

  if (!CheckSAZSlotAvailability()) return OKOutcome::kStopped;
  BuildAfterMasterAccessZone(true, m_DoorGroupIDList, Checked(chkTag()), Checked(chkAlert()), 0);
  if (!CheckZoneAvailability()) return OKOutcome::kStopped;

  s.Saving = true;
  ui().SetMousePointer(ui::kHourglass);
  FProgress& progress = TheForms().Progress();
  progress.ShowBar(hwnd(), kSaveProgressRange);

  // A new group has no credentials or function groups yet: nothing can
  // conflict, need an index or be locked.
  if (!s.NewMDG) {
    progress.SetText(Host().GRS(2823));
    if (!CheckConflictingDoorGroups() || !CheckFGIndexSlotAvailability()) return AbortSave();
    progress.IncrementBar(kChecksProgress);
    progress.SetText(Host().GRS(2825));
    if (!ObtainLocks(master_door_group_id_, kMasterDoorGroupLockMode, hwnd())) return AbortSave();
    progress.IncrementBar(kLocksProgress);
  }

  cmdOK().SetEnabled(false);
  if (!SendToDatabase()) {
    TellNothingWasSaved(true);
    return OKOutcome::kSaveFailed;
  }
  const std::string name = MasterDoorGroupName();
  if (s.NewMDG) {
    OperatorLogging(kAuditAdded, master_door_group_id_, name);
    NotifyParent(master_door_group_id_, "ADD", name);
    s.NewMDG = false;
  } else {
    OperatorLogging(kAuditChanged, master_door_group_id_, name);
    NotifyParent(master_door_group_id_, "EDIT", name);
  }
  return OKOutcome::kSaved;
}

// A rename, or new flags for a group without members, changes nothing on
// any controller: only the group's row is written. A row that could not be
// written is not reported as changed, and the dialog stays open with the
// operator's input.
FMainView::OKOutcome FMainView::SaveWithoutZoneWork() {
  save_failure_.clear();
  if (!UpdateMasterDoorGroup()) {
    TellNothingWasSaved(false);
    return OKOutcome::kStopped;
  }
  const std::string name = MasterDoorGroupName();
  OperatorLogging(kAuditChanged, master_door_group_id_, name);
  NotifyParent(master_door_group_id_, "EDIT", name);
  Unload();
  return OKOutcome::kRowUpdated;
}

// A refusal after the progress dialog appeared: nothing was written and no
// lock is held.
FMainView::OKOutcome FMainView::AbortSave() {
  ui().SetMousePointer(ui::kDefaultPointer);
  TheForms().Progress().RemoveBar();
  State().Saving = false;
  cmdOK().SetEnabled(true);
  return OKOutcome::kStopped;
}

// After a save that kept nothing. A zone that another workstation took
// after the checks shows as the same warning the check before the save
// gives; any other failure as a message that says nothing was kept and why.
void FMainView::TellNothingWasSaved(bool zones_may_have_gone) {
  GuardVoid(kOKLocation, master_door_group_id_, [&] {
    if (zones_may_have_gone && !CheckZoneAvailability()) return;
    std::string text =
        "The master door group could not be saved. Nothing of this change was kept: the site "
        "is as it was before OK was pressed.";
    if (!save_failure_.empty()) text += "\n\nThe reason: " + save_failure_;
    text += "\n\nYou may change the input and press OK again, or cancel.";
    ShowInfo(text, Host().GRS(2652));
  });
}

// Keeps the first failure's description of a save for the operator.
void FMainView::NoteSaveFailure(const std::string& description) {
  if (save_failure_.empty()) save_failure_ = description;
}

void FMainView::EndSave(bool unload) {
  FProgress& progress = TheForms().Progress();
  GuardVoid(kOKLocation, master_door_group_id_, [&] { progress.SetText(Host().GRS(2833)); });
  // Also when no lock was taken: releasing what is not held changes nothing.
  ReleaseLocks(master_door_group_id_, kMasterDoorGroupLockMode);
  GuardVoid(kOKLocation, master_door_group_id_, [&] {
    progress.SetValue(kSaveProgressRange);
    progress.RemoveBar();
  });
  State().Saving = false;
  ui().SetMousePointer(ui::kDefaultPointer);
  if (!IsLoaded()) return;
  cmdOK().SetEnabled(true);
  if (unload) Unload();
}

// --- The membership at OK ------------------------------------------------------

void FMainView::BuildAfterMDGDoorGroupList() {
  GuardVoid("FMainView:BuildAfterMDGDoorGroupList", master_door_group_id_, [&] {
    ComponentState& s = State();
    controls::ListView& members = lvwContains();
    if (members.Count() == 0) {
      // The old list stays: nothing reads it while the flag is set.
      s.AfterDGListEmpty = true;
      m_DoorGroupIDList.clear();
      return;
    }
    s.AfterDGListEmpty = false;
    s.AfterMDGDoorGroups.ReDim(members.Count() - 1);
    for (int position = 1; position <= members.Count(); ++position) {
      const controls::ListItem& row = members.Item(position);
      DoorGroupEntry& entry = s.AfterMDGDoorGroups[position - 1];
      entry.DoorGroupID = DoorGroupIDOfKey(row.Key());
      entry.DoorGroupName = row.Text();
      const std::string id = std::to_string(entry.DoorGroupID);
      m_DoorGroupIDList = position == 1 ? id : m_DoorGroupIDList + "," + id;
    }
  });
}

bool FMainView::NeedsZoneUpdate() {
  const ComponentState& s = State();
  db::Recordset rs = Conn().Call("SL_MDG_FetchMasterDoorGroup", {master_door_group_id_});
  bool stored_tag = false;
  bool stored_alert = false;
  if (!rs.IsEOF()) {
    stored_tag = rs["Tag"].AsBool();
    stored_alert = rs["Alert"].AsBool();
  }
  rs.Close();

  const Long before_last = s.BeforeDGListEmpty ? -1 : s.BeforeMDGDoorGroups.UBound();
  const Long after_last = s.AfterDGListEmpty ? -1 : s.AfterMDGDoorGroups.UBound();
  if (before_last != after_last) return true;
  for (Long i = 0; i <= after_last; ++i) {
    if (!Listed(s.BeforeMDGDoorGroups, before_last, s.AfterMDGDoorGroups[i].DoorGroupID)) {
      return true;
    }
  }
  for (Long i = 0; i <= before_last; ++i) {
    if (!Listed(s.AfterMDGDoorGroups, after_last, s.BeforeMDGDoorGroups[i].DoorGroupID)) {
      return true;
    }
  }
  // Without members the flags reach no zone.
  if (s.AfterDGListEmpty) return false;
  return stored_tag != Checked(chkTag()) || stored_alert != Checked(chkAlert());
}

// --- Writing -------------------------------------------------------------------

bool FMainView::SendToDatabase() {
  constexpr const char* kLocation = "FMainView:SendToDatabase";
  const Long id_before = master_door_group_id_;
  save_failure_.clear();
  const LogFileHold log;  // a line per queued row: the file stays open
  const bool kept = Guard(kLocation, master_door_group_id_, false, [&] {
    const ComponentState& s = State();
    ResetTransactionIDs();
    ReserveHostTransactions(
        HostTransactionsFor(Entries(s.BeforeMasterAccessZone, s.BeforeMAZEmpty) +
                            Entries(s.AfterMasterAccessZone, s.AfterMAZEmpty)));
    // REQUIRES: the engine works on this dialog's connection (the component
    // hands it out), so that its writes belong to this transaction.
    db::Transaction transaction(Conn());
    // A part that failed has marked the transaction with its error.
    const auto failed = [&] {
      NoteSaveFailure(Conn().TransactionFailure());
      return false;
    };
    if (!SetMasterDoorGroupData()) return failed();
    if (!SetMasterAccessZoneData(master_door_group_id_, true)) return failed();
    OptimizeTranactions();
    try {
      transaction.Commit();
    } catch (...) {
      NoteSaveFailure(CurrentErrorInfo(std::current_exception()).description);
      throw;
    }
    return true;
  });
  // The save is kept (or not) whatever happens now: a transaction the host
  // could not close is reported, and the next save starts a new list.
  GuardVoid(kLocation, master_door_group_id_, [&] { EndHostTransactions("SendToDatabase", kept); });
  if (!kept) {
    // The rollback took a new group's row with it.
    master_door_group_id_ = id_before;
    return false;
  }
  return true;
}

// Unlike a save without a transaction, a failed write of the group's own
// row or members fails the save: the zone work would otherwise run for a
// group that is not stored as the operator left it.
bool FMainView::SetMasterDoorGroupData() {
  return Guard("FMainView:SetMasterDoorGroupData", master_door_group_id_, false, [&] {
    const bool stored = State().NewMDG ? CreateMasterDoorGroup() : UpdateMasterDoorGroup();
    return stored && UpdateMDGsToDGs();
  });
}

bool FMainView::CreateMasterDoorGroup() {
  return Guard("FMainView:CreateMasterDoorGroup", master_door_group_id_, false, [&] {
    db::OutputValues outputs;
    Conn().Call("SL_MDG_CreateMasterDoorGroup",
                {MasterDoorGroupName(), chkTag().Value(), chkAlert().Value()}, outputs);
    master_door_group_id_ = db::OutputByName(outputs, "MDGID").AsLong();
    return true;
  });
}

bool FMainView::UpdateMasterDoorGroup() {
  return Guard("FMainView:UpdateMasterDoorGroup", master_door_group_id_, false, [&] {
    try {
      Conn().Call("SL_MDG_UpdateMasterDoorGroup", {master_door_group_id_, MasterDoorGroupName(),
                                                   chkTag().Value(), chkAlert().Value()});
    } catch (...) {
      NoteSaveFailure(CurrentErrorInfo(std::current_exception()).description);
      throw;
    }
    return true;
  });
}

bool FMainView::UpdateMDGsToDGs() {
  return Guard("FMainView:UpdateMDGsToDGs", master_door_group_id_, false, [&] {
    db::Connection& db = Conn();
    db.Execute("DELETE FROM MasterDoorGroupsToDoorGroups WHERE MasterDoorGroupID = ?",
               {master_door_group_id_});
    const ComponentState& s = State();
    if (!s.AfterDGListEmpty) {
      for (const DoorGroupEntry& member : s.AfterMDGDoorGroups) {
        db.Call("SL_MDG_CreateMDGToDG", {master_door_group_id_, member.DoorGroupID});
      }
    }
    return true;
  });
}

}  // namespace mdg
