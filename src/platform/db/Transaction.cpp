#include "platform/db/Transaction.h"

#include <exception>

#include "platform/db/Connection.h"

namespace mdg::db {

// The connection keeps the state of every open guard, so that it can refuse
// statements once the database has ended their transaction.
Transaction::Transaction(Connection& conn, Mode mode)
    : conn_(conn),
      uncaught_(std::uncaught_exceptions()),
      nested_(conn.BeginGuard(mode == Mode::kWrite)) {}

Transaction::~Transaction() {
  if (!done_) conn_.EndGuard(nested_, std::uncaught_exceptions() > uncaught_);
}

void Transaction::Commit() {
  conn_.CommitGuard(nested_);
  done_ = true;
}

}  // namespace mdg::db
