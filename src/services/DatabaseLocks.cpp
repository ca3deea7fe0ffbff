#include "services/DatabaseLocks.h"

#include "platform/db/Connection.h"
#include "services/ComponentState.h"
#include "services/Context.h"
#include "services/ErrorReport.h"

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

// Runs the credential statement and then the function group statement of one
// kind (lock or unlock) without a time limit: another operator's short
// transaction must not make them fail.
void RunBothWithoutTimeout(db::Connection& db, const char* credentials, const char* groups,
                           Long id) {
  const db::Args args = LockArgs(id);
  db.SetCommandTimeout(0);
  db.Call(credentials, args);
  db.Call(groups, args);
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
      RunBothWithoutTimeout(db, "SL_MDG_LockMasterDoorGroupCredentials",
                            "SL_MDG_LockMasterDoorGroupFGs", MasterDoorGroupID);
    }
    return true;
  });
}

void ReleaseLocks(Long MasterDoorGroupID, Long LockMode) {
  GuardVoid("MPublic:ReleaseLocks", 0, [&] {
    if (LockMode != kMasterDoorGroupLockMode) return;
    db::Connection& db = Db();
    ConnectionSettingsRestorer restore(db);
    RunBothWithoutTimeout(db, "SL_MDG_UnLockMasterDoorGroupCredentials",
                          "SL_MDG_UnLockMasterDoorGroupFGs", MasterDoorGroupID);
  });
}

}  // namespace mdg
