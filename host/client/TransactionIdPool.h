// Host transaction IDs, reserved from the site's HostSequences table in
// blocks.
//
// The component takes transaction IDs in the middle of its own database
// transaction, while its connection holds the write lock; the host's
// connection could not write then without waiting for the very save that
// asks. So IDs are reserved ahead, in a block, and handed out from memory.
// Every workstation reserves its own blocks, so no ID is given twice.
//
// Used on the user-interface thread only. The connection must outlive it.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/db/Connection.h"
#include "platform/errors/Convert.h"

namespace mdg::hostapp {

class TransactionIdPool {
 public:
  // Reserves the first block. REQUIRES: block_size > 0.
  TransactionIdPool(db::Connection& conn, Long block_size);
  // Gives the unused end of the last block back when no one has reserved
  // after it. Never throws.
  ~TransactionIdPool();
  TransactionIdPool(const TransactionIdPool&) = delete;
  TransactionIdPool& operator=(const TransactionIdPool&) = delete;

  // The next unused ID. Reserves a new block when none is left (which waits
  // for the write lock).
  Long Next();
  // Reserves another block when less than half a block is left. Call it
  // where this process holds no write transaction.
  void RefillIfLow();
  // Reserves what is missing so that `count` IDs are at hand. Call it where
  // this process holds no write transaction, before one that needs them.
  void EnsureAvailable(Long count);
  Long Remaining() const;

 private:
  void Reserve(Long size);

  struct Range {
    std::int64_t next;  // wider than an ID, so stepping past the last never overflows
    std::int64_t last;
  };
  db::Connection& conn_;
  Long block_size_;
  std::deque<Range> ranges_;
};

}  // namespace mdg::hostapp
