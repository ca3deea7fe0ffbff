// The database locks on a master door group's credentials and function
// groups.
//
// While a change to a master door group is sent to the database, its
// credentials and function groups are locked in the name of the host's
// operator and computer, so that no other operator changes them at the same
// time. Locks that other operators hold are left in the component state
// (LockedCredentials / LockedFunctionGroups with their flags) and shown
// through the registered lock-warning presenter; nothing is locked then.
//
// Both procedures handle their own errors ("MPublic:<procedure>", ID 0).
// They put the connection's cursor location and command timeout back on
// every path, a failure included, so that no later statement runs without a
// time limit. Runs on the component's one thread.
#pragma once

#include "platform/errors/Convert.h"
#include "platform/host/HostObjects.h"

namespace mdg {

// The only lock mode with which the locks are queried, taken and released.
inline constexpr Long kMasterDoorGroupLockMode = 5;

// Takes the locks on the group's credentials and function groups. When other
// operators hold some of them, shows the lock warning (owned by owner; 0 for
// none) and returns false without locking anything. REQUIRES: the component
// has an open connection and a host client.
bool ObtainLocks(Long MasterDoorGroupID, Long LockMode, host::WindowHandle owner);

// Releases this operator's locks on the group's credentials and function
// groups.
void ReleaseLocks(Long MasterDoorGroupID, Long LockMode);

}  // namespace mdg
