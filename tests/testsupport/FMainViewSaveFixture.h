// The properties dialog on a fresh site, ready for OK to be pressed, with a
// screen that also keeps what the progress bar showed.
//
//   FMainViewSaveFixture f;
//   SiteBuilder(f.env.owner()).Controller(7, {.zones = {2}}).DoorGroup(10, "Lobby", {{7, 2}});
//   f.Open(0);                        // a new master door group
//   f.dialog.txtName().SetText("North");
//   f.AddMembers({10});
//   f.dialog.cmdOK().Click();
//   EXPECT_EQ(f.ui.bar_values, (std::vector<Long>{0, 500000, 1000000}));
//
// The dialog is a fresh instance, as in a new process; every dialog of the
// save (warnings, progress) shows through the same scripted screen. A warning
// shown is answered with OK and its type is kept in `warnings`. The
// component state's component reaches the dialog's connection and ID, as the
// real component object does. The operator may view the tab "General".
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialogs/FMainView.h"
#include "dialogs/FProgress.h"
#include "dialogs/FWarning.h"
#include "dialogs/Forms.h"
#include "platform/db/Connection.h"
#include "services/ComponentState.h"
#include "testsupport/DialogComponent.h"
#include "testsupport/EngineFixture.h"
#include "testsupport/ScriptedUi.h"

namespace mdg::testing {

// A scripted screen that also keeps each value the progress bar was drawn
// with (a value once, however often it is redrawn), and counts the modal
// dialogs and message boxes that waited for the operator while the
// watched connection had a transaction open, and the progress bar's draws
// made while no save was running.
class SaveScreen : public ScriptedUi {
 public:
  std::vector<Long> bar_values;
  int waits_in_transaction = 0;
  int draws_outside_save = 0;
  std::function<db::Connection*()> watched;

  void Refresh(ui::Form& form) override {
    ScriptedUi::Refresh(form);
    auto* progress = dynamic_cast<FProgress*>(&form);
    if (progress == nullptr || !progress->IsLoaded()) return;
    if (!State().Saving) ++draws_outside_save;
    const Long value = CLng(static_cast<double>(progress->ProgressBar1().Value()));
    if (bar_values.empty() || bar_values.back() != value) bar_values.push_back(value);
  }
  ui::Answer MsgBox(const std::string& text, ui::Buttons buttons, ui::Icon icon,
                    const std::string& title) override {
    NoteWait();
    return ScriptedUi::MsgBox(text, buttons, icon, title);
  }
  void ShowForm(ui::Form& form, bool modal, ui::WindowHandle owner) override {
    if (modal) NoteWait();
    ScriptedUi::ShowForm(form, modal, owner);
  }

 private:
  void NoteWait() {
    db::Connection* conn = watched ? watched() : nullptr;
    if (conn != nullptr && conn->InTransaction()) ++waits_in_transaction;
  }
};

class FMainViewSaveFixture {
 public:
  explicit FMainViewSaveFixture(db::Backend backend = db::Backend::kSqlite,
                                const SiteContent& content = {})
      : env(backend, content) {
    env.host->sub_permissions["General"] = true;
    State().Ui = &ui;
    State().Component = &component;
    State().LockWarning = &TheForms().Warning();
    ui.watched = [this] { return dialog.DBConnection(); };
    ui.SetModalScript("FWarning", [this](ui::Form& form) {
      auto& warning = static_cast<FWarning&>(form);
      warnings.push_back(warning.Warning_Type);
      warning.cmdOK().Click();
    });
    dialog.SetDBConnection(env.site.OpenInRole());
  }

  // What the component's RaiseForm does: sets the ID and loads the dialog.
  // REQUIRES: the site holds what the dialog shows.
  void Open(Long id) {
    State().Parent = env.host;
    dialog.SetMasterDoorGroupID(id);
    dialog.EnsureLoaded();
  }

  // The operator moves door groups into "Contains:" one by one.
  void AddMembers(const std::vector<Long>& door_groups) {
    for (Long id : door_groups) MoveOne(dialog.lvwNotContains(), id, dialog.cmdAdd());
  }
  void RemoveMembers(const std::vector<Long>& door_groups) {
    for (Long id : door_groups) MoveOne(dialog.lvwContains(), id, dialog.cmdRemove());
  }

  // The operator presses OK.
  void PressOK() { dialog.cmdOK().Click(); }

  RecordingHost& host() { return *env.host; }

  // Every row a save may write, table by table: equal before and after an
  // OK press when nothing was written.
  Rows SiteContent() {
    Rows all;
    for (const char* table :
         {"MasterDoorGroups", "MasterDoorGroupsToDoorGroups", "MasterDoorGroupsToMAZs",
          "ControllerMasterAccessZones", "TransactionSets", "MDGTempTransactionSets",
          "CredentialLocks", "MasterDoorGroupCredentialLocks", "FunctionGroupLocks",
          "PanelCredentialZones", "PanelFunctionGroupCredentials", "FunctionGroupIDtoFGIndex"}) {
      all.push_back(table);
      for (std::string& row :
           env.RowsOf(std::string("SELECT * FROM ") + table + " ORDER BY 1, 2")) {
        all.push_back(std::move(row));
      }
    }
    return all;
  }

  EngineFixture env;
  SaveScreen ui;
  FMainView dialog{ui};
  std::vector<Long> warnings;

 private:
  static void MoveOne(controls::ListView& from, Long id, controls::Button& button) {
    const controls::ListItem* row = from.Find(DoorGroupKey(id));
    if (row == nullptr) throw std::logic_error("no row for door group " + std::to_string(id));
    from.ClickItem(row->Index());
    button.Click();
  }

  DialogComponent component{dialog};
};

}  // namespace mdg::testing
