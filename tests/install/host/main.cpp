// Makes the component object on the console's Ui service, as a host does,
// and prints its master door group ID: proof that the installed headers and
// libraries link and run.
#include <iostream>

#include "component/TolvekMasterDoorGroup.h"
#include "database/Catalog.h"
#include "platform/ui/ConsoleUi.h"
#include "services/ComponentState.h"

int main() {
  mdg::database::InstallCatalog();
  mdg::ui::ConsoleUi console("mdg-host");
  mdg::State().Ui = &console;
  {
    mdg::TolvekMasterDoorGroup component;
    component.SetMasterDoorGroupID(7);
    std::cout << "component " << component.GetMasterDoorGroupID() << "\n";
  }
  mdg::State().Ui = nullptr;
  return 0;
}
