/*
 * Keeps one holder per component in HostComponentLocks, keyed by type and ID. Taking a lock and
 * asking about one go through the same two steps: read the holder with its session, then judge
 * whether that session is still live. Another session's lock blocks only while it is live;
 * otherwise it can be taken over, which leaves an audit entry. Ownership follows the session ID,
 * not the operator or workstation name.
 */
#include <optional>

#include "database/Sessions.h"
#include "host/client/HostClient.h"
#include "host/client/HostErrors.h"
#include "platform/db/Transaction.h"
#include "platform/util/LocalTime.h"

namespace mdg::hostapp {

namespace {

// The holder of a component lock, with what its session tells of it.
struct ComponentHolder {
  std::string operator_name;
  std::string workstation;
  database::HolderSession session;
};

std::optional<ComponentHolder> HolderOf(db::Connection& conn, Long type, Long id) {
  auto rs =
      conn.Query("SELECT l.OperatorName AS OperatorName, l.WorkstationName AS WorkstationName, " +
                     std::string(database::kHolderSessionColumns) + " FROM HostComponentLocks l" +
                     std::string(database::kHolderSessionJoin) +
                     " WHERE l.ComponentType = ? AND l.ComponentID = ?",
                 {db::Value(type), db::Value(id)});
  if (rs.IsEOF()) return std::nullopt;
  return ComponentHolder{rs["OperatorName"].AsString(), rs["WorkstationName"].AsString(),
                         database::ReadHolderSession(rs)};
}

// A lock row without a session ID never counts as this client's own, so it goes on to the liveness
// check.
bool IsSession(const ComponentHolder& holder, Long session_id) {
  return holder.session.session_id && *holder.session.session_id == session_id;
}

}  // namespace

void HostClient::LockComponent(Long type, Long id) {
  // Reading the holder, the audit entry and the new lock row share one transaction, so a takeover
  // is never recorded without the lock having changed hands.
  db::Transaction tx(*conn_);
  if (const auto holder = HolderOf(*conn_, type, id); holder && !IsSession(*holder, session_id_)) {
    const database::Liveness liveness =
        database::JudgeHolder(*conn_, holder->session, computer_name_, database::NowSeconds());
    if (liveness == database::Liveness::kLive) {
      Raise(hosterr::kComponentLocked, "Component " + std::to_string(id) +
                                           " is locked by operator " + holder->operator_name +
                                           " at workstation " + holder->workstation);
    }
    database::AuditTakeover(
        *conn_, {operator_name_, computer_name_, "Component " + std::to_string(type), id,
                 "Took over the lock on component " + std::to_string(type) + "/" +
                     std::to_string(id) + " from " + holder->operator_name + " at " +
                     holder->workstation + ": " + database::Describe(liveness)});
  }
  // Taking it again refreshes this holder's own lock.
  conn_->Execute("DELETE FROM HostComponentLocks WHERE ComponentType = ? AND ComponentID = ?",
                 {db::Value(type), db::Value(id)});
  // The session ID stored here is what IsSession and ReleaseComponent later match on.
  conn_->Execute(
      "INSERT INTO HostComponentLocks (ComponentType, ComponentID, OperatorID, OperatorName,"
      " WorkstationName, LockedAt, SessionID) VALUES (?, ?, ?, ?, ?, ?, ?)",
      {db::Value(type), db::Value(id), db::Value(operator_id_), db::Value(operator_name_),
       db::Value(computer_name_), db::Value(util::LocalTimestamp()), db::Value(session_id_)});
  tx.Commit();
  // Noted only after the commit, so a refused or failed attempt leaves no entry behind.
  held_locks_.emplace(type, id);
}

// The answer is a snapshot and reserves nothing; only LockComponent does. Both output strings are
// left untouched when the result is false.
bool HostClient::ComponentIsLocked(Long type, Long id, std::string& holder,
                                   std::string& holder_detail) {
  const auto current = HolderOf(*conn_, type, id);
  if (!current || IsSession(*current, session_id_)) return false;
  if (database::JudgeHolder(*conn_, current->session, computer_name_, database::NowSeconds()) !=
      database::Liveness::kLive) {
    // A holder that is not live counts as no lock, because LockComponent would take it over.
    return false;
  }
  holder = "Operator " + current->operator_name;
  holder_detail = "Workstation " + current->workstation;
  return true;
}

// The session condition keeps a lock that another session has since taken over; the delete then
// matches no row.
void HostClient::ReleaseComponent(Long type, Long id) {
  conn_->Execute(
      "DELETE FROM HostComponentLocks WHERE ComponentType = ? AND ComponentID = ?"
      " AND SessionID = ?",
      {db::Value(type), db::Value(id), db::Value(session_id_)});
  held_locks_.erase({type, id});
  // Released after the component's work is done: write what waited.
  pending_logs_.Flush(*conn_, kLogWaitSeconds);
}

}  // namespace mdg::hostapp
