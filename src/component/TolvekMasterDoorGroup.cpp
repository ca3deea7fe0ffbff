// The component object: its properties and opening and closing the
// properties dialog.
#include "component/TolvekMasterDoorGroup.h"

#include "component/HostReports.h"
#include "component/SaveAsDialog.h"
#include "dialogs/FMainView.h"
#include "dialogs/Forms.h"
#include "platform/errors/Error.h"
#include "services/ComponentLock.h"
#include "services/Context.h"
#include "services/DatabaseConnection.h"
#include "services/ErrorReport.h"

namespace mdg {

namespace {

FMainView& MainView() {
  return TheForms().MainView();
}

// What module procedures reach "through the component". A component object
// holds nothing of its own: the connection and the edited ID live in the
// properties dialog, the client object in the state. So every object gives
// the same answers, and the answers must not go away with the object that
// happened to be created last: the host may release it (or create and
// release another) while a dialog it raised is still open.
class ProcessComponent final : public IComponentContext {
 public:
  db::Connection* DBConnection() override { return MainView().DBConnection(); }
  host::IHostClient* NTConnection() override { return State().NTConnection.get(); }
  Long MasterDoorGroupID() override { return MainView().MasterDoorGroupID(); }
};

IComponentContext& TheProcessComponent() {
  static ProcessComponent component;
  return component;
}

}  // namespace

TolvekMasterDoorGroup::TolvekMasterDoorGroup() {
  State().Component = &TheProcessComponent();
}

TolvekMasterDoorGroup::~TolvekMasterDoorGroup() = default;

// --- Properties --------------------------------------------------------------

void TolvekMasterDoorGroup::SetMasterDoorGroupID(Long id) {
  MainView().SetMasterDoorGroupID(id);
}

Long TolvekMasterDoorGroup::GetMasterDoorGroupID() {
  return MainView().MasterDoorGroupID();
}

std::string TolvekMasterDoorGroup::MasterDoorGroupName() {
  return MainView().MasterDoorGroupName();
}

void TolvekMasterDoorGroup::SetParent(std::shared_ptr<host::IParent> parent) {
  State().Parent = parent;
  State().SaveAsParent = std::move(parent);
}

void TolvekMasterDoorGroup::SetDBConnectionString(const std::string& connection_string) {
  FMainView& main = MainView();
  if (State().FormLoaded) {
    // The open dialog keeps its connection: a new string cannot be set on an
    // open connection, and the operator is told so as for any other failure.
    try {
      Raise(3705, "Operation is not allowed when the object is open.");
    } catch (...) {
      TheUi().MsgBox(ConnectionFailureMessage(CurrentErrorInfo(std::current_exception())),
                     ui::Buttons::kOKOnly, ui::Icon::kNone, "MasterDoorGroups");
    }
    return;
  }
  // A failure leaves the component without a connection: later database
  // work fails and is logged where it runs.
  main.SetDBConnection(ConnectOrReport(connection_string));
}

db::Connection* TolvekMasterDoorGroup::GetDBConnection() {
  return MainView().DBConnection();
}

void TolvekMasterDoorGroup::SetNTConnection(std::shared_ptr<host::IHostClient> client) {
  State().NTConnection = client;
  if (!client) Raise(err::kObjectNotSet);
  client->Security().SetComponentType(static_cast<Integer>(kMasterDoorGroupComponentType));
}

std::shared_ptr<host::IHostClient> TolvekMasterDoorGroup::GetNTConnection() {
  return State().NTConnection;
}

// --- The properties dialog -------------------------------------------------

void TolvekMasterDoorGroup::RaiseForm() {
  const Long id = GetMasterDoorGroupID();
  // True when the dialog now runs the request; false when the request ends
  // here with "SHUTDOWN".
  const bool running = Guard(ComponentLocation("RaiseForm"), id, false, [&] {
    ui::Ui& ui = TheUi();
    // One properties dialog per process, and one copy of the program on
    // the machine.
    if (State().FormLoaded || ui.AnotherInstanceRunning()) {
      ui.Beep();
      return false;
    }
    host::IHostClient& host = Host();
    host::ISecurity& security = host.Security();
    if (!security.CanView()) {
      ShowInfo(host.GRS(2653), host.GRS(2652));
      NotifyParent(id, "CANCEL");
      return false;
    }
    if (id == 0 && !security.CanAddNew()) {
      ShowInfo(host.GRS(2654), host.GRS(2652));
      NotifyParent(id, "CANCEL");
      return false;
    }
    // The load checks the tab rights, locks an existing group, fills the
    // dialog and shows it; a load that did not show it is undone by its
    // unload, which ends the request.
    FMainView& main = MainView();
    main.EnsureLoaded();
    if (!State().FormShown) main.Unload();
    return true;
  });
  if (running) return;
  GuardVoid(ComponentLocation("RaiseForm"), id,
            [&] { NotifyParent(GetMasterDoorGroupID(), "SHUTDOWN"); });
  ResetComponentState();
}

bool TolvekMasterDoorGroup::ShutDown() {
  if (State().Saving) return false;
  MainView().Unload();
  TheSaveAsDialog().Unload();
  TheForms().Warning().Unload();
  return true;
}

bool TolvekMasterDoorGroup::ShutDownSaveAs() {
  TheSaveAsDialog().Unload();
  return true;
}

}  // namespace mdg
