// Save As on a small site, with a scripted operator in the Save As dialog.
//
// The site has master door group 5 "Main" (door groups Lobby and Annex) and
// 6 "Spare" (no door groups), and a door group whose name holds an
// apostrophe. The host's parent object is also the Save As parent. Each
// time the dialog shows itself, the script counts the showing and runs
// `answer` (by default: Cancel).
#pragma once

#include <functional>
#include <string>

#include "component/FSaveAs.h"
#include "services/ComponentState.h"
#include "testsupport/EngineFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg::testing {

class SaveAsFixture {
 public:
  explicit SaveAsFixture(db::Backend backend = db::Backend::kSqlite) : env(backend) {
    State().SaveAsParent = env.host;
    SiteBuilder(env.owner())
        .Controller(7, {.zones = {1, 2}})
        .DoorGroup(10, "Lobby", {{7, 1}})
        .DoorGroup(11, "Annex", {{7, 2}})
        .DoorGroup(12, "O'Brien's Office", {})
        .MasterDoorGroup(5, "Main", {10, 11})
        .MasterDoorGroup(6, "Spare", {});
    env.ui.SetModalScript("FSaveAs", [this](ui::Form& form) {
      ++shown;
      answer(static_cast<FSaveAs&>(form));
    });
  }

  // The operator replaces the box's text with `name` and presses OK.
  static void Accept(FSaveAs& dialog, const std::string& name) {
    dialog.txtNewName().SetText(name);
    dialog.cmdOK().Click();
  }

  // `text` repeated `count` times.
  static std::string Repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
  }

  long MasterDoorGroupCount() {
    return CountRows(env.owner(), "SELECT COUNT(*) FROM MasterDoorGroups");
  }

  EngineFixture env;
  int shown = 0;
  std::function<void(FSaveAs&)> answer = [](FSaveAs& dialog) { dialog.cmdCancel().Click(); };
};

}  // namespace mdg::testing
