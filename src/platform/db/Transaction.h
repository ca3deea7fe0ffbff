// Transaction guard: begins in its constructor and rolls back in its
// destructor unless Commit() was called. The destructor never throws.
//
// Writers take the write lock at once (BEGIN IMMEDIATE), so two workstations
// never both read, decide and then find they cannot write. Inside an open
// transaction the guard becomes a savepoint, so a procedure that writes
// several tables joins its caller's transaction when there is one.
//
// The outermost guard's transaction is one operation: it commits whole or
// not at all. Once the database has ended it by itself (a full disk, an I/O
// error, an interrupt), every statement on the connection fails until the
// outermost guard is gone; once any error was raised inside a write
// transaction, even one a caller caught, the outermost Commit() raises an
// error instead of committing. Connection.h tells the details and how to
// ask (TransactionLost, TransactionFailed, FailTransaction). A nested guard
// that an error leaves (an exception unwinds it) fails the transaction too;
// one left on purpose, without commit and without an error, only undoes its
// own part.
#pragma once

namespace mdg::db {

class Connection;

class Transaction {
 public:
  enum class Mode { kWrite, kRead };
  explicit Transaction(Connection& conn, Mode mode = Mode::kWrite);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // Commits (the outermost guard) or releases the savepoint (a nested one).
  // Raises an error, committing nothing, when the transaction was lost or,
  // for the outermost guard of a write transaction, when an error was raised
  // inside it; the destructor then rolls back. REQUIRES: not committed yet.
  void Commit();
  bool nested() const { return nested_; }

 private:
  Connection& conn_;
  // Exceptions in flight when the guard began: more at its end means an
  // error is leaving it.
  int uncaught_;
  bool nested_;
  bool done_ = false;
};

}  // namespace mdg::db
