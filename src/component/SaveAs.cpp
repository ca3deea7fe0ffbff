// Save As: copying a master door group under a new name.
//
// SaveAs returns to the host at once; the question for the name and the copy
// run from a one-shot timer, so that the host's call has ended before the
// modal dialog opens.
#include <string>

#include "component/HostReports.h"
#include "component/SaveAsDialog.h"
#include "component/TolvekMasterDoorGroup.h"
#include "services/ComponentState.h"
#include "services/Context.h"
#include "services/ErrorReport.h"
#include "services/Logging.h"

namespace mdg {

namespace {

constexpr int kSaveAsDelayMs = 100;

// Runs one statement; a failure is passed over and the next statement runs.
template <class F>
void IgnoringErrors(F&& statement) {
  try {
    statement();
  } catch (...) {
  }
}

// Lets the database make the copy and reports it. The copy's door groups
// become the after list against an empty before list, so that the audit
// trail names each of them as added.
void CopyMasterDoorGroup(Long from_id, const std::string& name) {
  ComponentState& s = State();
  db::OutputValues outputs;
  Db().Call("SL_MDG_SaveAsMasterDoorGroup", {from_id, name}, outputs);
  if (db::OutputByName(outputs, "return_value").AsInteger() != 0) {
    ShowInfo("Cannot successfully save this Master Door Group under name - " + name,
             "Tolvek Kandimor");
    return;
  }
  const Long new_id = db::OutputByName(outputs, "NewMDGID").AsLong();
  // The copy is kept from here on: the host hears of it even when its audit
  // entries cannot be written (that failure is reported on its own).
  GuardVoid(ComponentLocation("SaveAsTimerProc"), new_id, [&] {
    s.BeforeDGListEmpty = true;
    db::Recordset rs = Db().Call("SL_MDG_FetchDoorGroupDetailsByMDG", {new_id});
    Long n = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++n) {
      s.AfterMDGDoorGroups.ReDimPreserve(n);
      s.AfterMDGDoorGroups[n].DoorGroupID = rs.Field("DoorGroupID").AsLong();
      s.AfterMDGDoorGroups[n].DoorGroupName = rs.Field("DoorGroupName").AsString();
    }
    s.AfterDGListEmpty = n == 0;
    OperatorLogging(kAuditAdded, new_id, name);
  });
  NotifyParent(new_id, "ADD", name);
}

// The timer's callback: asks for the name, makes the copy, and always ends
// with the dialog unloaded and the pointer put back. A failure is reported to
// the host's error log; the component goes on serving requests.
void SaveAsTimerProc() {
  const ScopedRequestState request;
  ComponentState& s = State();
  ui::Ui& ui = TheUi();
  const Long from_id = s.SaveAsFromMDGID;
  Integer saved_pointer = ui::kDefaultPointer;
  GuardVoid(ComponentLocation("SaveAsTimerProc"), from_id, [&] {
    ui.KillTimer(s.SaveAsTimerID);
    FSaveAs& dialog = TheSaveAsDialog();
    dialog.SetMasterDoorGroupID(from_id);
    dialog.ShowModal();
    const std::string name = dialog.NewMDGName();
    if (name.empty()) return;
    saved_pointer = ui.MousePointer();
    ui.SetMousePointer(ui::kHourglass);
    CopyMasterDoorGroup(from_id, name);
  });
  GuardVoid(ComponentLocation("SaveAsTimerProc"), from_id, [&] { TheSaveAsDialog().Unload(); });
  ui.SetMousePointer(saved_pointer);
}

}  // namespace

void TolvekMasterDoorGroup::SaveAs(Long FromMasterDoorgroupId) {
  ComponentState& s = State();
  s.SaveAsFromMDGID = FromMasterDoorgroupId;
  // A right that cannot be read counts as refused: no copy is started.
  bool can_add_new = false;
  IgnoringErrors([&] { can_add_new = Host().Security().CanAddNew(); });
  if (!can_add_new) {
    IgnoringErrors([&] {
      host::IHostClient& host = Host();
      ShowInfo(host.GRS(2654), host.GRS(2652));
    });
    return;
  }
  IgnoringErrors([&] { s.SaveAsTimerID = TheUi().SetTimer(kSaveAsDelayMs, SaveAsTimerProc); });
}

}  // namespace mdg
