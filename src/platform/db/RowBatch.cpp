/*
 * Collects rows of values and sends them in multi-row statements instead of one statement per row.
 * Add checks that a row is as wide as those already waiting and keeps it; Flush takes the waiting
 * rows, builds each statement's text and its parameters in the same row order, and runs it.
 */
#include "platform/db/RowBatch.h"

#include <algorithm>
#include <utility>

#include "platform/db/Placeholders.h"
#include "platform/errors/Error.h"

namespace mdg::db {

// A limit of 0 becomes 1: Flush steps by it and would otherwise never end.
RowBatch::RowBatch(Connection& conn, std::string head, std::string tail,
                   std::size_t rows_per_statement)
    : conn_(conn),
      head_(std::move(head)),
      tail_(std::move(tail)),
      rows_per_statement_(std::max<std::size_t>(1, rows_per_statement)) {}

void RowBatch::Add(Args row) {
  if (!rows_.empty() && row.size() != rows_.front().size()) {
    Raise(err::kDatabaseError, "A row of a batch has " + std::to_string(row.size()) +
                                   " values where the others have " +
                                   std::to_string(rows_.front().size()));
  }
  rows_.push_back(std::move(row));
}

long RowBatch::Flush() {
  std::vector<Args> rows;
  rows.swap(rows_);
  long affected = 0;
  // With 200 rows per statement, 450 rows go out as 200, 200 and 50.
  for (std::size_t first = 0; first < rows.size(); first += rows_per_statement_) {
    const std::size_t last = std::min(rows.size(), first + rows_per_statement_);
    const std::string one = "(" + Placeholders(rows[first].size()) + ")";
    std::string sql = head_;
    Args params;
    params.reserve((last - first) * rows[first].size());
    for (std::size_t r = first; r < last; ++r) {
      sql += r == first ? " " : ", ";
      sql += one;
      for (auto& value : rows[r]) params.push_back(std::move(value));
    }
    if (!tail_.empty()) sql += " " + tail_;
    affected += conn_.Execute(sql, params);
  }
  return affected;
}

}  // namespace mdg::db
