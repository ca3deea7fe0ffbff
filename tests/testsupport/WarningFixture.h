// The warning dialog on a fresh site, with a scripted operator. The tests
// and the benchmarks of its checks share it.
//
// The dialog is a fresh instance, as in a new process. When it shows itself
// the script counts the showing and answers with `answer` (by default the
// visible one of OK and Yes). After Load() the dialog is still loaded, so a
// test reads its controls before it calls Unload().
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dialogs/FWarning.h"
#include "platform/controls/ListView.h"
#include "services/ComponentState.h"
#include "testsupport/EngineFixture.h"
#include "testsupport/ScriptedUi.h"

namespace mdg::testing {

class WarningFixture {
 public:
  explicit WarningFixture(db::Backend backend = db::Backend::kSqlite) : env(backend) {
    State().Ui = &ui;
    ui.SetModalScript("FWarning", [this](ui::Form&) {
      ++shown;
      answer(warning);
    });
    warning.SetDBConnection(env.connection.get());
  }

  // Loads the dialog: runs the checks and, when something is found, shows it.
  void Load() { warning.EnsureLoaded(); }

  // The list views in front of all others, as many as `count`, front first.
  std::vector<std::string> FrontLists(std::size_t count) const {
    std::vector<std::string> names;
    for (controls::Control* c : warning.ZOrderList()) {
      if (names.size() == count) break;
      if (dynamic_cast<controls::ListView*>(c) != nullptr) names.push_back(c->Name());
    }
    return names;
  }

  // Each row as its text and sub-items joined by "|".
  static Rows RowsOf(const controls::ListView& list) {
    Rows rows;
    for (int i = 1; i <= list.Count(); ++i) {
      const controls::ListItem& item = list.Item(i);
      std::string row = item.Text();
      for (int s = 1; s < list.ColumnCount(); ++s) row += "|" + item.SubItems(s);
      rows.push_back(row);
    }
    return rows;
  }

  controls::ListView& List(const std::string& name) {
    return dynamic_cast<controls::ListView&>(*warning.FindControl(name));
  }

  EngineFixture env;
  ScriptedUi ui;
  FWarning warning{ui};
  int shown = 0;
  std::function<void(FWarning&)> answer = [](FWarning& w) {
    (w.cmdOK().Visible() ? w.cmdOK() : w.cmdYes()).Click();
  };
};

}  // namespace mdg::testing
