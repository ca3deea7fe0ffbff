#include "platform/db/Transaction.h"

#include "platform/db/Connection.h"

namespace mdg::db {

namespace {
int NextSavepoint() {
  static int counter = 0;
  return ++counter;
}
}  // namespace

Transaction::Transaction(Connection& conn, Mode mode) : conn_(conn) {
  if (conn_.InTransaction()) {
    savepoint_ = "mdg_sp_" + std::to_string(NextSavepoint());
    conn_.Execute("SAVEPOINT " + savepoint_);
  } else {
    conn_.Execute(mode == Mode::kWrite ? "BEGIN IMMEDIATE" : "BEGIN");
  }
}

Transaction::~Transaction() {
  if (done_) return;
  try {
    if (savepoint_.empty()) {
      if (conn_.InTransaction()) conn_.Execute("ROLLBACK");
    } else {
      conn_.Execute("ROLLBACK TO " + savepoint_);
      conn_.Execute("RELEASE " + savepoint_);
    }
  } catch (...) {
    // A failed rollback leaves nothing more to do; the database undoes an
    // unfinished transaction when the connection closes.
  }
}

void Transaction::Commit() {
  conn_.Execute(savepoint_.empty() ? "COMMIT" : "RELEASE " + savepoint_);
  done_ = true;
}

}  // namespace mdg::db
