#include "services/DatabaseLocks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>

#include "platform/db/Connection.h"
#include "platform/errors/Error.h"
#include "services/ComponentState.h"
#include "services/Context.h"
#include "services/ErrorReport.h"
#include "services/Logging.h"

namespace mdg {

namespace {

// Puts the connection's cursor location and command timeout back when it
// goes out of scope, however the work ended.
class ConnectionSettingsRestorer {
 public:
  explicit ConnectionSettingsRestorer(db::Connection& connection)
      : connection_(connection),
        cursor_location_(connection.GetCursorLocation()),
        command_timeout_(connection.CommandTimeout()) {}
  ~ConnectionSettingsRestorer() {
    connection_.SetCursorLocation(cursor_location_);
    connection_.SetCommandTimeout(command_timeout_);
  }
  ConnectionSettingsRestorer(const ConnectionSettingsRestorer&) = delete;
  ConnectionSettingsRestorer& operator=(const ConnectionSettingsRestorer&) = delete;

 private:
  db::Connection& connection_;
  db::CursorLocation cursor_location_;
  int command_timeout_;
};

// The group and the holder of the locks: this operator at this computer.
db::Args LockArgs(Long id) {
  host::IHostClient& host = Host();
  return {id, host.OperatorName(), host.ComputerName()};
}

// Stores the rows of a lock query from index 0, keeping what lies beyond.
template <class Entry, class Read>
bool StoreRows(db::Recordset& rs, DynArray<Entry>& list, Read read) {
  if (rs.IsEOF()) return false;
  list.ReDimPreserve(static_cast<Long>(rs.RecordCount()) - 1);
  for (Long i = 0; !rs.IsEOF(); ++i, rs.MoveNext()) list[i] = read(rs);
  return true;
}

class SteadyClock : public ILockWaitClock {
 public:
  double NowSeconds() override {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  void Sleep(double seconds) override {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  }
};

ILockWaitClock* g_wait_clock = nullptr;

ILockWaitClock& WaitClock() {
  static SteadyClock steady;
  return g_wait_clock ? *g_wait_clock : steady;
}

// One try waits this long for the database; between tries that another
// holder's lock stopped at once, the wait pauses this long.
constexpr int kTrySeconds = 5;
constexpr double kPauseSeconds = 1;

// Tells the progress display (when one is shown) what the locks wait for.
void ShowWaiting(Long id, const std::string& reason, double waited, bool first) {
  if (first) {
    WriteToLogFile("Waiting for the locks of master door group " + std::to_string(id) + ": " +
                   reason);
  }
  if (State().Progress != nullptr) {
    State().Progress->SetText(
        Host().GRS(2826, {reason, std::to_string(static_cast<long>(waited))}));
  }
  LetEventsRun();
}

// Runs the credential statement and then the function group statement of one
// kind (lock or unlock). While the database or another holder keeps them
// waiting (kLockUnavailable), tries them again, showing what they wait for,
// until kLockWaitSeconds have passed. Returns what stood in the way when the
// time ran out; nothing when both statements ran. Inside a transaction a try
// cannot be repeated: the one try waits for the database as long as the
// bound allows.
std::optional<std::string> RunBothWithinBound(db::Connection& db, const char* credentials,
                                              const char* groups, Long id) {
  const db::Args args = LockArgs(id);
  ILockWaitClock& clock = WaitClock();
  const double deadline = clock.NowSeconds() + kLockWaitSeconds;
  const bool once = db.InTransaction();
  for (bool first = true;; first = false) {
    const double left = deadline - clock.NowSeconds();
    db.SetCommandTimeout(once ? kLockWaitSeconds
                              : std::clamp(static_cast<int>(std::ceil(left)), 1, kTrySeconds));
    try {
      db.Call(credentials, args);
      db.Call(groups, args);
      return std::nullopt;
    } catch (const VbError& e) {
      if (e.number() != err::kLockUnavailable || once) throw;
      const double now = clock.NowSeconds();
      if (now >= deadline) return e.description();
      ShowWaiting(id, e.description(), now + kLockWaitSeconds - deadline, first);
      clock.Sleep(std::min(kPauseSeconds, deadline - now));
    }
  }
}

// Releases what a lock attempt that gave up may have taken, or what a
// release that failed left held. Never throws: whatever stays stops blocking
// once this process's session ends. True when both statements ran.
bool ReleaseAfterFailure(db::Connection& db, Long id) noexcept {
  try {
    db.SetCommandTimeout(kTrySeconds);
    const db::Args args = LockArgs(id);
    db.Call("SL_MDG_UnLockMasterDoorGroupCredentials", args);
    db.Call("SL_MDG_UnLockMasterDoorGroupFGs", args);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace

bool ObtainLocks(Long MasterDoorGroupID, Long LockMode, host::WindowHandle owner) {
  return Guard("MPublic:ObtainLocks", 0, false, [&] {
    db::Connection& db = Db();
    ComponentState& s = State();
    {
      ConnectionSettingsRestorer restore(db);
      db.SetCursorLocation(db::CursorLocation::kClient);
      db::Recordset credentials;
      db::Recordset groups;
      if (LockMode == kMasterDoorGroupLockMode) {
        // Named, this operator's own locks (from an earlier save that did
        // not get to release them) do not count as held by others.
        const db::Args args = LockArgs(MasterDoorGroupID);
        credentials = db.Call("SL_MDG_AreMasterDoorGroupUserCredentialsLocked", args);
        groups = db.Call("SL_MDG_AreMasterDoorGroupFGsLocked", args);
      }
      s.CredentialsLocked = false;
      s.FunctionGroupsLocked = false;
      s.CredentialsLocked = StoreRows(credentials, s.LockedCredentials, [](db::Recordset& rs) {
        return LockedCredentialEntry{rs["CredentialID"].AsLong(), rs["OperatorName"].AsString(),
                                     rs["WorkstationName"].AsString(), rs["IsTemplate"].AsBool()};
      });
      s.FunctionGroupsLocked = StoreRows(groups, s.LockedFunctionGroups, [](db::Recordset& rs) {
        return LockedFunctionGroupEntry{rs["FunctiongroupID"].AsLong(),
                                        rs["OperatorName"].AsString(),
                                        rs["WorkstationName"].AsString()};
      });
      credentials.Close();
      groups.Close();
    }

    if (s.CredentialsLocked || s.FunctionGroupsLocked) {
      if (s.LockWarning == nullptr) {
        Raise(91, "Object variable or With block variable not set", "MPublic");
      }
      s.LockWarning->ShowLockWarning(db, Host(), owner);
      return false;
    }
    if (LockMode == kMasterDoorGroupLockMode) {
      ConnectionSettingsRestorer restore(db);
      std::optional<std::string> in_the_way;
      try {
        in_the_way = RunBothWithinBound(db, "SL_MDG_LockMasterDoorGroupCredentials",
                                        "SL_MDG_LockMasterDoorGroupFGs", MasterDoorGroupID);
      } catch (...) {
        ReleaseAfterFailure(db, MasterDoorGroupID);
        throw;
      }
      if (in_the_way) {
        ReleaseAfterFailure(db, MasterDoorGroupID);
        WriteToLogFile("Gave up waiting for the locks of master door group " +
                       std::to_string(MasterDoorGroupID) + ": " + *in_the_way);
        ShowInfo(Host().GRS(2827, {std::to_string(kLockWaitSeconds), *in_the_way}),
                 Host().GRS(2707));
        return false;
      }
    }
    return true;
  });
}

void ReleaseLocks(Long MasterDoorGroupID, Long LockMode) {
  GuardVoid("MPublic:ReleaseLocks", 0, [&] {
    if (LockMode != kMasterDoorGroupLockMode) return;
    db::Connection& db = Db();
    ConnectionSettingsRestorer restore(db);
    std::optional<std::string> in_the_way;
    try {
      in_the_way = RunBothWithinBound(db, "SL_MDG_UnLockMasterDoorGroupCredentials",
                                      "SL_MDG_UnLockMasterDoorGroupFGs", MasterDoorGroupID);
    } catch (const VbError& e) {
      // The release runs after the save has ended, whatever became of it: a
      // statement that failed once (an I/O error, an interrupt) must not
      // leave every lock of the group held, blocking other workstations for
      // as long as this process runs. One more try of both; only when that
      // fails too is the error reported.
      if (!ReleaseAfterFailure(db, MasterDoorGroupID)) throw;
      WriteToLogFile("Released the locks of master door group " +
                     std::to_string(MasterDoorGroupID) + " at the second try: " + e.description());
    }
    if (in_the_way) {
      Raise(err::kLockUnavailable, "The locks could not be released within " +
                                       std::to_string(kLockWaitSeconds) +
                                       " seconds: " + *in_the_way);
    }
  });
}

void SetLockWaitClock(ILockWaitClock* clock) {
  g_wait_clock = clock;
}

}  // namespace mdg
