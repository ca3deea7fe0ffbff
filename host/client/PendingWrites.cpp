/*
 * Holds log rows in memory in the order they were added and writes them all or none, so a failed
 * flush can simply be repeated.
 */
#include "host/client/PendingWrites.h"

#include "platform/db/Transaction.h"

namespace mdg::hostapp {

void PendingWrites::Add(std::string sql, db::Args values) {
  rows_.push_back(Row{std::move(sql), std::move(values)});
}

bool PendingWrites::Flush(db::Connection& conn, int wait_seconds) noexcept {
  if (rows_.empty()) return true;
  // The connection is shared with other work, so its timeout is put back below whether or not the
  // write succeeds.
  const int saved_timeout = conn.CommandTimeout();
  bool written = false;
  try {
    conn.SetCommandTimeout(wait_seconds);
    db::Transaction tx(conn);
    for (const auto& row : rows_) conn.Execute(row.sql, row.values);
    tx.Commit();
    // Cleared only after the commit; clearing earlier would lose the rows if the commit failed.
    rows_.clear();
    written = true;
  } catch (...) {
    // Busy or failing: the rows stay queued for the next attempt.
  }
  try {
    conn.SetCommandTimeout(saved_timeout);
  } catch (...) {
  }
  return written;
}

void PendingWrites::ReportUnwritten(std::FILE* out) const {
  for (const auto& row : rows_) {
    std::string line = "unwritten host row: " + row.sql + " with (";
    for (std::size_t i = 0; i < row.values.size(); ++i) {
      if (i > 0) line += ", ";
      line += row.values[i].ToLogText();
    }
    line += ")";
    std::fprintf(out, "%s\n", line.c_str());
  }
}

}  // namespace mdg::hostapp
