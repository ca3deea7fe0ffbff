// The properties dialog on a fresh site, opened as the component object
// opens it, with a recording host and a scripted screen.
//
//   MainViewFixture f;
//   SiteBuilder(f.env.owner()).DoorGroup(10, "Lobby", {});
//   f.Open(0);                        // a new master door group
//   f.dialog.cmdAddAll().Click();
//   EXPECT_EQ(f.RowsOf(f.dialog.lvwContains()), (Rows{"D10:Lobby"}));
//
// The dialog is a fresh instance, as in a new process, and the component
// state's component reaches the dialog's connection and ID, as the real
// component object does. The operator may view the tab "General".
#pragma once

#include <memory>
#include <string>

#include "dialogs/FMainView.h"
#include "platform/controls/ListView.h"
#include "services/ComponentState.h"
#include "testsupport/DialogComponent.h"
#include "testsupport/EngineFixture.h"

namespace mdg::testing {

class MainViewFixture {
 public:
  explicit MainViewFixture(db::Backend backend = db::Backend::kSqlite) : env(backend) {
    env.host->sub_permissions["General"] = true;
    State().Component = &component;
    dialog.SetDBConnection(env.site.OpenInRole());
  }

  // What the component's RaiseForm does: sets the ID, loads the dialog and
  // unloads it again when it did not show.
  void Open(Long id) {
    State().Parent = env.host;
    dialog.SetMasterDoorGroupID(id);
    dialog.EnsureLoaded();
    if (!State().FormShown) dialog.Unload();
  }

  // Each row as "key:text".
  static Rows RowsOf(const controls::ListView& list) {
    Rows rows;
    for (int i = 1; i <= list.Count(); ++i) {
      rows.push_back(list.Item(i).Key() + ":" + list.Item(i).Text());
    }
    return rows;
  }

  // The enabled state of cmdRemove, cmdRemoveAll, cmdAdd and cmdAddAll.
  std::string MoveButtons() {
    std::string states;
    for (controls::Button* b :
         {&dialog.cmdRemove(), &dialog.cmdRemoveAll(), &dialog.cmdAdd(), &dialog.cmdAddAll()}) {
      states += b->Enabled() ? "1" : "0";
    }
    return states;
  }

  RecordingHost& host() { return *env.host; }

  EngineFixture env;
  FMainView dialog{env.ui};

 private:
  DialogComponent component{dialog};
};

}  // namespace mdg::testing
