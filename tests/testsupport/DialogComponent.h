// The component object as module procedures reach it while the properties
// dialog holds the connection and the edited ID, as it does for a real save.
#pragma once

#include "dialogs/FMainView.h"
#include "services/ComponentState.h"

namespace mdg::testing {

class DialogComponent : public IComponentContext {
 public:
  explicit DialogComponent(FMainView& dialog) : dialog_(dialog) {}
  db::Connection* DBConnection() override { return dialog_.DBConnection(); }
  host::IHostClient* NTConnection() override { return State().NTConnection.get(); }
  Long MasterDoorGroupID() override { return dialog_.MasterDoorGroupID(); }

 private:
  FMainView& dialog_;
};

}  // namespace mdg::testing
