#include "platform/db/Transaction.h"

#include "platform/db/Connection.h"

namespace mdg::db {

namespace {
// Guards nest strictly, and a savepoint name refers to the innermost one of
// that name, so one name serves every level (and keeps one cached statement).
constexpr const char* kSavepoint = "mdg_savepoint";
}  // namespace

Transaction::Transaction(Connection& conn, Mode mode) : conn_(conn) {
  if (conn_.InTransaction()) {
    savepoint_ = kSavepoint;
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
