#include <cstdio>

#include "host/client/HostClient.h"
#include "host/client/HostErrors.h"
#include "platform/db/Transaction.h"
#include "platform/util/LocalTime.h"

namespace mdg::hostapp {

Long HostClient::BeginTran() {
  const Long id = transaction_ids_->Next();
  open_transactions_.emplace(id, util::LocalTimestamp());
  return id;
}

void HostClient::ReserveTransactions(Long count) {
  transaction_ids_->EnsureAvailable(count);
}

void HostClient::EndTranEx(Long transaction_id) {
  const std::string at = util::LocalTimestamp();
  const auto open = open_transactions_.find(transaction_id);
  if (open != open_transactions_.end()) {
    // Another host may have closed it already, seeing its commands without
    // a transaction row (CloseLeftoverTransactions): closing is idempotent.
    conn_->Execute(
        "INSERT INTO HostTransactions (TransactionID, OpenedAt, OpenedByOperatorID,"
        " OpenedByOperator, OpenedOnWorkstation, Closed, ClosedAt, ClosedByOperatorID,"
        " ClosedByOperator, ClosedOnWorkstation) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?)"
        " ON CONFLICT (TransactionID) DO UPDATE SET Closed = 1, ClosedAt = excluded.ClosedAt,"
        " ClosedByOperatorID = excluded.ClosedByOperatorID,"
        " ClosedByOperator = excluded.ClosedByOperator,"
        " ClosedOnWorkstation = excluded.ClosedOnWorkstation",
        {db::Value(transaction_id), db::Value(open->second), db::Value(operator_id_),
         db::Value(operator_name_), db::Value(computer_name_), db::Value(at),
         db::Value(operator_id_), db::Value(operator_name_), db::Value(computer_name_)});
    open_transactions_.erase(open);
  } else {
    // Opened elsewhere (or by an earlier client object) and written open.
    const long closed = conn_->Execute(
        "UPDATE HostTransactions SET Closed = 1, ClosedAt = ?, ClosedByOperatorID = ?,"
        " ClosedByOperator = ?, ClosedOnWorkstation = ? WHERE TransactionID = ? AND Closed = 0",
        {db::Value(at), db::Value(operator_id_), db::Value(operator_name_),
         db::Value(computer_name_), db::Value(transaction_id)});
    if (closed == 0) {
      auto rs = conn_->Query("SELECT Closed FROM HostTransactions WHERE TransactionID = ?",
                             {db::Value(transaction_id)});
      const std::string which = "Host transaction " + std::to_string(transaction_id);
      if (rs.IsEOF()) Raise(hosterr::kUnknownTransaction, which + " does not exist");
      Raise(hosterr::kTransactionClosed, which + " is already closed");
    }
  }
  // The component closes its transactions after its own has committed: a
  // good moment to write what waited for the lock.
  pending_logs_.Flush(*conn_, kLogWaitSeconds);
  transaction_ids_->RefillIfLow();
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

void HostClient::WriteOpenTransactions() noexcept {
  for (const auto& [id, opened_at] : open_transactions_) {
    try {
      conn_->Execute(
          "INSERT INTO HostTransactions (TransactionID, OpenedAt, OpenedByOperatorID,"
          " OpenedByOperator, OpenedOnWorkstation) VALUES (?, ?, ?, ?, ?)",
          {db::Value(id), db::Value(opened_at), db::Value(operator_id_), db::Value(operator_name_),
           db::Value(computer_name_)});
    } catch (...) {
      std::fprintf(stderr, "host transaction %ld was never closed and could not be recorded\n",
                   static_cast<long>(id));
    }
  }
  open_transactions_.clear();
}

}  // namespace mdg::hostapp
