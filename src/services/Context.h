// Short ways for module procedures to reach what the running request holds:
// the host client, the component's connection, the Ui service.
#pragma once

#include <string>

#include "platform/db/Connection.h"
#include "platform/host/HostObjects.h"
#include "platform/ui/Ui.h"
#include "services/ComponentState.h"

namespace mdg {

// The host client of the request; raises error 91 when none was assigned.
host::IHostClient& Host();
// The most recently created component object; raises error 91 when none.
IComponentContext& Component();
// The master door group the component edits, for error reports: 0 when
// there is no component.
Long EditedMasterDoorGroupID();
// The parent object of the request; raises error 91 when the host gave none.
host::IParent& Parent();
// The component's open connection; raises error 3709 when there is none.
db::Connection& Db();
// The process's Ui service. REQUIRES: one was installed in the state.
ui::Ui& TheUi();

// Lets pending window events run. While a save runs only painting and timer
// events get through: operator input waits until the save ends.
void LetEventsRun();

// A message box with an OK button and the information icon.
void ShowInfo(const std::string& text, const std::string& title);

}  // namespace mdg
