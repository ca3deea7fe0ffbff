#include <optional>

#include "database/Sequences.h"
#include "host/client/HostClient.h"
#include "host/client/HostErrors.h"
#include "platform/db/Transaction.h"
#include "platform/util/LocalTime.h"

namespace mdg::hostapp {

Long HostClient::BeginTran() {
  return OpenTransaction(*conn_);
}

Long HostClient::BeginTranIn(db::Connection& writer) {
  return OpenTransaction(writer.InTransaction() ? writer : *conn_);
}

// The ID and the open transaction's row are written together, in the
// transaction open on `conn` or in one of their own: a rolled-back save
// leaves neither, and a committed one leaves its commands under a recorded
// transaction.
Long HostClient::OpenTransaction(db::Connection& conn) {
  std::optional<db::Transaction> own;
  if (!conn.InTransaction()) own.emplace(conn);
  const Long id = database::NextInSequence(conn, database::Sequence::kHostTransactions);
  conn.Execute(
      "INSERT INTO HostTransactions (TransactionID, OpenedAt, OpenedByOperatorID,"
      " OpenedByOperator, OpenedOnWorkstation) VALUES (?, ?, ?, ?, ?)",
      {db::Value(id), db::Value(util::LocalTimestamp()), db::Value(operator_id_),
       db::Value(operator_name_), db::Value(computer_name_)});
  if (own) own->Commit();
  opened_here_.insert(id);
  return id;
}

void HostClient::EndTranEx(Long transaction_id) {
  const bool mine = opened_here_.erase(transaction_id) > 0;
  // Only the row this client wrote when it opened it: the ID of a save that
  // rolled back may be another workstation's by now.
  const std::string sql =
      "UPDATE HostTransactions SET Closed = 1, ClosedAt = ?1, ClosedByOperatorID = ?2,"
      " ClosedByOperator = ?3, ClosedOnWorkstation = ?4 WHERE TransactionID = ?5" +
      std::string(mine ? " AND OpenedByOperatorID = ?2 AND OpenedOnWorkstation = ?4"
                       : " AND Closed = 0");
  const long closed = conn_->Execute(
      sql, {db::Value(util::LocalTimestamp()), db::Value(operator_id_), db::Value(operator_name_),
            db::Value(computer_name_), db::Value(transaction_id)});
  if (!mine && closed == 0) {
    auto rs = conn_->Query("SELECT Closed FROM HostTransactions WHERE TransactionID = ?",
                           {db::Value(transaction_id)});
    const std::string which = "Host transaction " + std::to_string(transaction_id);
    if (rs.IsEOF()) Raise(hosterr::kUnknownTransaction, which + " does not exist");
    Raise(hosterr::kTransactionClosed, which + " is already closed");
  }
  // The component closes its transactions after its own has committed: a
  // good moment to write what waited for the lock.
  pending_logs_.Flush(*conn_, kLogWaitSeconds);
}

// A host that crashed between committing its commands and closing their
// transactions left commands under a transaction with no row, which the
// download service would never pick up; one that ended without closing a
// transaction that holds commands left it open. Any host that logs on to
// the site closes both, so every queued command ends up under a closed
// transaction. (An open transaction without commands stays as it is: its
// owner may still close it.)
void HostClient::CloseLeftoverTransactions() {
  const std::string at = util::LocalTimestamp();
  db::Transaction tx(*conn_);
  conn_->Execute(
      "INSERT INTO HostTransactions (TransactionID, OpenedAt, Closed, ClosedAt,"
      " ClosedByOperatorID, ClosedByOperator, ClosedOnWorkstation)"
      " SELECT DISTINCT t.TranID, ?, 1, ?, ?, ?, ? FROM TransactionSets t"
      " WHERE NOT EXISTS (SELECT 1 FROM HostTransactions h WHERE h.TransactionID = t.TranID)",
      {db::Value(at), db::Value(at), db::Value(operator_id_), db::Value(operator_name_),
       db::Value(computer_name_)});
  conn_->Execute(
      "UPDATE HostTransactions SET Closed = 1, ClosedAt = ?, ClosedByOperatorID = ?,"
      " ClosedByOperator = ?, ClosedOnWorkstation = ? WHERE Closed = 0 AND EXISTS"
      " (SELECT 1 FROM TransactionSets t WHERE t.TranID = HostTransactions.TransactionID)",
      {db::Value(at), db::Value(operator_id_), db::Value(operator_name_),
       db::Value(computer_name_)});
  tx.Commit();
}

}  // namespace mdg::hostapp
