// Rows the host has yet to write to its tables.
//
// The component's own connection holds the site database's write lock for
// the whole of a save, and the host's connection is a second writer in the
// same process: waiting for that lock would stall the save it is reporting
// on. So log rows are queued here and written when the lock is free: Flush
// waits only briefly and keeps the rows when it cannot write them.
//
// Used on the user-interface thread only.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/db/Connection.h"

namespace mdg::hostapp {

class PendingWrites {
 public:
  // REQUIRES: sql is one INSERT statement with a placeholder per value.
  void Add(std::string sql, db::Args values);

  // Writes every queued row in one transaction, waiting at most
  // wait_seconds for the write lock. Returns false, keeping the rows, when
  // they could not be written. Never throws.
  bool Flush(db::Connection& conn, int wait_seconds) noexcept;

  bool empty() const { return rows_.empty(); }
  std::size_t size() const { return rows_.size(); }

  // Writes each unwritten row as a line, so that nothing is lost silently
  // when the host closes while the database stays busy.
  void ReportUnwritten(std::FILE* out) const;

 private:
  struct Row {
    std::string sql;
    db::Args values;
  };
  std::vector<Row> rows_;
};

}  // namespace mdg::hostapp
