// The component's process-wide working state.
//
// Every component object, dialog and engine procedure of the process shares
// this one object: the host objects, the flags of the running request, the
// before/after lists, the transaction IDs and the lock lists. Nothing of it is
// stored on disk. ResetComponentState ends a request.
//
// The component runs on one user-interface thread; nothing here is locked.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/errors/Convert.h"
#include "platform/host/HostObjects.h"
#include "platform/ui/Ui.h"
#include "platform/util/DynArray.h"
#include "services/LockWarning.h"
#include "services/Progress.h"

namespace mdg {

struct DoorGroupEntry {
  Long DoorGroupID = 0;
  std::string DoorGroupName;
};

struct MasterAccessZoneEntry {
  Long ControllerID = 0;
  Long MasterAccessZoneID = 0;
  Byte MasterAccessZoneIndex = 0;
  Byte SAZ[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // SAZ1..SAZ8
  bool Tag = false;
  bool Alert = false;
};

struct LockedCredentialEntry {
  Long CredentialID = 0;
  std::string OperatorName;
  std::string WorkstationName;
  bool IsTemplate = false;
};

struct LockedFunctionGroupEntry {
  Long FunctiongroupID = 0;
  std::string OperatorName;
  std::string WorkstationName;
};

// What module procedures reach through the most recently created component
// object: the connection, the host client and the edited master door group.
class IComponentContext {
 public:
  virtual ~IComponentContext() = default;
  // nullptr when the component has no open connection.
  virtual db::Connection* DBConnection() = 0;
  virtual host::IHostClient* NTConnection() = 0;
  virtual Long MasterDoorGroupID() = 0;
};

// The host's common library, created on demand (as it is created by name).
using CommonLibraryFactory = std::function<std::unique_ptr<host::ICommonLibrary>()>;

// The part of the state that one request works on: its flags, its
// before/after lists, its transaction IDs and its lock lists.
struct RequestState {
  bool NewMDG = false;
  bool BeforeDGListEmpty = false;
  bool AfterDGListEmpty = false;
  bool BeforeMAZEmpty = false;
  bool AfterMAZEmpty = false;
  bool CredentialsLocked = false;
  bool FunctionGroupsLocked = false;
  // Lists, rebuilt by their producers before each use.
  DynArray<DoorGroupEntry> BeforeMDGDoorGroups;
  DynArray<DoorGroupEntry> AfterMDGDoorGroups;
  DynArray<MasterAccessZoneEntry> BeforeMasterAccessZone;
  DynArray<MasterAccessZoneEntry> AfterMasterAccessZone;
  DynArray<Long> TransactionIDs;
  // Every host transaction the running operation has taken, whether or not
  // its commands were kept: the operation ends each one, so none stays open.
  std::vector<Long> BegunTransactionIDs;
  DynArray<LockedCredentialEntry> LockedCredentials;
  DynArray<LockedFunctionGroupEntry> LockedFunctionGroups;
};

struct ComponentState : RequestState {
  // Host objects and the component itself.
  IComponentContext* Component = nullptr;
  std::shared_ptr<host::IParent> Parent;
  std::shared_ptr<host::IParent> SaveAsParent;
  std::shared_ptr<host::IHostClient> NTConnection;

  // Services of the process (not reset with a request).
  ui::Ui* Ui = nullptr;
  CommonLibraryFactory CommonLibrary;
  // Registered by the dialogs layer: the progress dialog and the warning
  // dialog's lock list.
  IProgressSink* Progress = nullptr;
  ILockWarningPresenter* LockWarning = nullptr;

  // Flags of the dialog and its save; the request's own flags and lists
  // are the RequestState part.
  bool FormLoaded = false;
  bool FormShown = false;
  bool Saving = false;

  // Save As.
  Long SaveAsFromMDGID = 0;
  Long SaveAsTimerID = 0;

  // The log writer's first-line flag.
  bool LogSeparatorWritten = false;
};

// Gives an entry point that does not go through the properties dialog
// (deletion, door group changes, Save As) a fresh request state, and puts
// the state it found back when it ends. What an earlier call left (an
// "after list is empty" flag, say) then never decides this call, and this
// call never disturbs a properties dialog that is open meanwhile.
class ScopedRequestState {
 public:
  ScopedRequestState();
  ~ScopedRequestState();
  ScopedRequestState(const ScopedRequestState&) = delete;
  ScopedRequestState& operator=(const ScopedRequestState&) = delete;

 private:
  RequestState saved_;
};

// The one state object of the process.
ComponentState& State();

// Ends a request: drops the parent and clears the request's flags. The
// component, the client object, the Save As parent, the lists and the Save As
// values stay as they are.
void ResetComponentState();

}  // namespace mdg
