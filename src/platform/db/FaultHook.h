// Faults on demand, for tests of what an operation does when the database
// fails under it; a hook that only watches serves the benchmarks' counts.
//
// A connection asks its hook before every statement it runs: Execute,
// Query, a procedure Call (and then each statement the procedure runs on the
// same connection), and the transaction guards' own BEGIN, SAVEPOINT,
// RELEASE and COMMIT. Rollbacks are never asked: cleaning up must always be
// possible. What the hook answers happens instead of the statement:
//
// - kError: the statement fails with an ordinary run-time error, as a
//   trigger or a constraint would make it fail; an open transaction stays
//   open.
// - kLostTransaction: the database ends the open transaction by itself, as
//   SQLite does on a full disk, an I/O error or an interrupt: everything the
//   transaction wrote is rolled back, then the statement fails. Without a
//   transaction it is an ordinary error.
//
//   auto fault = std::make_shared<db::FailNthStatement>(3, db::Fault::kLostTransaction);
//   conn.SetFaultHook(fault);
//   RunTheOperation();            // its third statement finds the disk full
//   conn.SetFaultHook(nullptr);
//   if (!fault->fired()) ...      // the operation has fewer than 3 statements
//
// Running an operation once per k = 1, 2, ... until the fault no longer
// fires reaches every statement it sends.
#pragma once

#include <string_view>

namespace mdg::db {

enum class StatementKind { kExecute, kQuery, kCall, kTransactionControl };
enum class Fault { kNone, kError, kLostTransaction };

class FaultHook {
 public:
  virtual ~FaultHook() = default;
  // `text` is the statement's SQL (without values) or the procedure's name.
  virtual Fault Before(StatementKind kind, std::string_view text) = 0;
  // Told after each Execute that ran, with the rows it changed (0 for a
  // statement that changes no rows): a hook that only watches can count
  // what an operation wrote on a connection that does not outlive it.
  virtual void Executed(long /*changed*/) {}
};

// Fails the k-th statement asked about from its creation (1 = the next
// one), once; every other statement runs.
class FailNthStatement final : public FaultHook {
 public:
  FailNthStatement(long k, Fault fault) : k_(k), fault_(fault) {}
  Fault Before(StatementKind, std::string_view) override {
    return ++seen_ == k_ ? fault_ : Fault::kNone;
  }
  // Statements asked about so far.
  long seen() const { return seen_; }
  bool fired() const { return seen_ >= k_; }

 private:
  long k_;
  Fault fault_;
  long seen_ = 0;
};

}  // namespace mdg::db
