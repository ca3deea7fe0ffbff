// Transaction guard: begins in its constructor and rolls back in its
// destructor unless Commit() was called. The destructor never throws.
//
// Writers take the write lock at once (BEGIN IMMEDIATE), so two workstations
// never both read, decide and then find they cannot write. Inside an open
// transaction the guard becomes a savepoint, so a procedure that writes
// several tables joins its caller's transaction when there is one.
#pragma once

#include <string>

namespace mdg::db {

class Connection;

class Transaction {
 public:
  enum class Mode { kWrite, kRead };
  explicit Transaction(Connection& conn, Mode mode = Mode::kWrite);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // REQUIRES: not committed yet.
  void Commit();
  bool nested() const { return !savepoint_.empty(); }

 private:
  Connection& conn_;
  std::string savepoint_;
  bool done_ = false;
};

}  // namespace mdg::db
