// Rows of one INSERT, sent many to a statement. A server answers every
// statement in a round trip of its own, so a table filled one row per
// statement spends most of its time waiting on them.
//
//   db::RowBatch users(conn, "INSERT INTO Users (HostUserID, FirstName) VALUES");
//   users.Add({1, "Ann"});
//   users.Add({2, "Bo"});
//   users.Flush();  // before anything reads the table, and at the end
//
// Add only keeps the row; Flush sends what was added, in the order added (so
// generated keys come out as they would one row at a time), in statements of
// at most `rows_per_statement` rows. `tail` follows the list of rows, e.g.
// an ON CONFLICT clause. Rows not flushed are dropped with the batch.
//
// A flush whose statement fails raises its error and drops every row it was
// given; the statements it sent before that one stand unless the caller's
// transaction is rolled back (fill inside one).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/db/Connection.h"

namespace mdg::db {

class RowBatch {
 public:
  RowBatch(Connection& conn, std::string head, std::string tail = {},
           std::size_t rows_per_statement = 200);

  // REQUIRES: every row of the batch has the same number of values.
  void Add(Args row);
  // Sends the rows added since the last flush; returns the rows affected.
  long Flush();

 private:
  Connection& conn_;
  std::string head_;
  std::string tail_;
  std::size_t rows_per_statement_;
  std::vector<Args> rows_;
};

}  // namespace mdg::db
