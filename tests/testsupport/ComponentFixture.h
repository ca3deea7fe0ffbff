// The component object on a fresh site, set up as the host sets it up: a
// connection string, the client object and the parent (both the recording
// host), on SQLite unless another backend is given. The operator may view the properties dialog's
// "General" tab.
//
// The dialogs of the process are made anew for each fixture, so nothing a
// dialog kept from an earlier test leaks in; the destructor unloads them and
// parks them on a Ui of their own before the fixture's Ui goes away.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "component/SaveAsDialog.h"
#include "component/TolvekMasterDoorGroup.h"
#include "dialogs/FMessageBox.h"
#include "dialogs/FWarning.h"
#include "dialogs/Forms.h"
#include "services/ComponentState.h"
#include "testsupport/EngineFixture.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempSite.h"

namespace mdg::testing {

class ComponentFixture {
 public:
  explicit ComponentFixture(db::Backend backend = db::Backend::kSqlite,
                            const SiteContent& content = {})
      : env(backend, content) {
    BindDialogsTo(env.ui);
    env.host->sub_permissions["General"] = true;
    State().CommonLibrary = [] { return std::make_unique<FixedCommonLibrary>(kTestRolePassword); };
    component = std::make_unique<TolvekMasterDoorGroup>();
    component->SetDBConnectionString(env.site.connection_string());
    component->SetNTConnection(env.host);
    component->SetParent(env.host);
  }

  ~ComponentFixture() {
    // A test may have ended the request (and dropped the parent) while a
    // dialog stayed loaded: its unload still reports to the parent.
    State().Parent = env.host;
    TheForms().Warning().Unload();
    TheForms().MessageBox().Unload();
    TheSaveAsDialog().Unload();
    TheForms().MainView().Unload();
    BindDialogsTo(Parking());
    component.reset();
  }

  ComponentFixture(const ComponentFixture&) = delete;
  ComponentFixture& operator=(const ComponentFixture&) = delete;

  // Answers every showing of the form by pressing the button `press` picks,
  // and counts the showings.
  template <class FormT, class Press>
  void Answer(const std::string& form_name, int& shown, Press press) {
    env.ui.SetModalScript(form_name, [&shown, press](ui::Form& form) {
      ++shown;
      press(static_cast<FormT&>(form)).Click();
    });
  }

  // Answers every question of the warning dialog and every confirmation
  // Yes, and the lock warning (which only tells) OK; counts the showings.
  void AnswerEveryQuestionYes(int& shown) {
    Answer<FWarning>("FWarning", shown, [](FWarning& w) -> controls::Button& {
      return w.Warning_Type == Locks ? w.cmdOK() : w.cmdYes();
    });
    Answer<FMessageBox>("FMessageBox", shown,
                        [](FMessageBox& b) -> controls::Button& { return b.cmdYes(); });
  }

  // How often the form was unloaded (a loaded form is always unloaded by
  // the code that loaded it).
  int Unloads(const std::string& form_name) const {
    return static_cast<int>(env.ui.CallsStartingWith("FormUnloaded:" + form_name).size());
  }

  // The host's calls of one method, each as its arguments joined by "|".
  std::vector<std::string> Calls(const std::string& method) const {
    std::vector<std::string> out;
    for (const HostCall& c : env.host->CallsTo(method)) {
      std::string line;
      for (std::size_t i = 0; i < c.args.size(); ++i) line += (i ? "|" : "") + c.args[i];
      out.push_back(line);
    }
    return out;
  }

  EngineFixture env;
  std::unique_ptr<TolvekMasterDoorGroup> component;

 private:
  // Makes the process's dialogs anew, bound to ui: passing through a Ui
  // that differs from every fixture's forces a fresh set even when ui sits
  // at the address of an earlier test's.
  static void BindDialogsTo(ui::Ui& ui) {
    for (ui::Ui* u : {static_cast<ui::Ui*>(&Parking()), &ui}) {
      State().Ui = u;
      TheForms();
      TheSaveAsDialog();
    }
  }
  static ScriptedUi& Parking() {
    static ScriptedUi parking;
    return parking;
  }
};

}  // namespace mdg::testing
