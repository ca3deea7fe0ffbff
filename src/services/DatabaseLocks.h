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
// Taking and releasing the locks waits for the database (another
// workstation writing) and for a holder that took one of them after the
// check (locks whose holder has gone are taken over by the database), but
// for at most kLockWaitSeconds: meanwhile the progress display says what it
// waits for, and when the time is up the operator is told who or what stood
// in the way, and nothing stays locked.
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

// The longest wait for the database locks, in seconds.
inline constexpr int kLockWaitSeconds = 120;

// The clock the wait is measured with. Tests put in their own; nullptr puts
// the system's steady clock back.
class ILockWaitClock {
 public:
  virtual ~ILockWaitClock() = default;
  virtual double NowSeconds() = 0;
  virtual void Sleep(double seconds) = 0;
};
void SetLockWaitClock(ILockWaitClock* clock);

// Takes the locks on the group's credentials and function groups. When other
// operators hold some of them, shows the lock warning (owned by owner; 0 for
// none) and returns false without locking anything; when the wait for them
// runs out, tells the operator why and returns false, likewise. REQUIRES:
// the component has an open connection and a host client.
bool ObtainLocks(Long MasterDoorGroupID, Long LockMode, host::WindowHandle owner);

// Releases this operator's locks on the group's credentials and function
// groups.
void ReleaseLocks(Long MasterDoorGroupID, Long LockMode);

}  // namespace mdg
