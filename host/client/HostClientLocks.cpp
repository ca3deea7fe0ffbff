#include "host/client/HostClient.h"
#include "host/client/HostErrors.h"
#include "host/client/HostTime.h"
#include "platform/db/Transaction.h"

namespace mdg::hostapp {

namespace {

// The lock on a component held by someone other than this operator at this
// workstation: the same operator at another workstation is someone else.
db::Recordset OtherHolder(db::Connection& conn, Long type, Long id, Long operator_id,
                          const std::string& workstation) {
  return conn.Query(
      "SELECT OperatorName, WorkstationName FROM HostComponentLocks"
      " WHERE ComponentType = ? AND ComponentID = ?"
      " AND NOT (OperatorID = ? AND WorkstationName = ?)",
      {db::Value(type), db::Value(id), db::Value(operator_id), db::Value(workstation)});
}

}  // namespace

void HostClient::LockComponent(Long type, Long id) {
  db::Transaction tx(*conn_);
  auto rs = OtherHolder(*conn_, type, id, operator_id_, computer_name_);
  if (!rs.IsEOF()) {
    Raise(hosterr::kComponentLocked, "Component " + std::to_string(id) + " is locked by operator " +
                                         rs["OperatorName"].AsString() + " at workstation " +
                                         rs["WorkstationName"].AsString());
  }
  // Taking it again refreshes this holder's own lock.
  conn_->Execute("DELETE FROM HostComponentLocks WHERE ComponentType = ? AND ComponentID = ?",
                 {db::Value(type), db::Value(id)});
  conn_->Execute(
      "INSERT INTO HostComponentLocks (ComponentType, ComponentID, OperatorID, OperatorName,"
      " WorkstationName, LockedAt) VALUES (?, ?, ?, ?, ?, ?)",
      {db::Value(type), db::Value(id), db::Value(operator_id_), db::Value(operator_name_),
       db::Value(computer_name_), db::Value(LocalTimestamp())});
  tx.Commit();
  held_locks_.emplace(type, id);
}

bool HostClient::ComponentIsLocked(Long type, Long id, std::string& holder,
                                   std::string& holder_detail) {
  auto rs = OtherHolder(*conn_, type, id, operator_id_, computer_name_);
  if (rs.IsEOF()) return false;
  holder = "Operator " + rs["OperatorName"].AsString();
  holder_detail = "Workstation " + rs["WorkstationName"].AsString();
  return true;
}

void HostClient::ReleaseComponent(Long type, Long id) {
  conn_->Execute(
      "DELETE FROM HostComponentLocks WHERE ComponentType = ? AND ComponentID = ? AND"
      " OperatorID = ? AND WorkstationName = ?",
      {db::Value(type), db::Value(id), db::Value(operator_id_), db::Value(computer_name_)});
  held_locks_.erase({type, id});
  // Released after the component's work is done: write what waited.
  pending_logs_.Flush(*conn_, kLogWaitSeconds);
}

}  // namespace mdg::hostapp
