/*
 * Hands out IDs from a queue of reserved ranges: Next takes from the front, Reserve adds at the
 * back. The LastValue row in HostSequences holds the highest ID reserved so far, so moving it
 * forward inside a transaction claims a range.
 */
#include "host/client/TransactionIdPool.h"

#include <algorithm>

#include "platform/db/Transaction.h"

namespace mdg::hostapp {

namespace {
constexpr const char* kSequence = "HostTransactions";
}

TransactionIdPool::TransactionIdPool(db::Connection& conn, Long block_size)
    : conn_(conn), block_size_(block_size) {
  Reserve(block_size_);
}

TransactionIdPool::~TransactionIdPool() {
  if (ranges_.empty()) return;
  const Range& last = ranges_.back();
  try {
    // The LastValue test makes this change nothing once another block was reserved: with 101 to
    // 200 and 131 next, 130 is written only while the row still says 200.
    conn_.Execute("UPDATE HostSequences SET LastValue = ? WHERE SequenceName = ? AND LastValue = ?",
                  {db::Value(static_cast<long long>(last.next - 1)), db::Value(kSequence),
                   db::Value(static_cast<long long>(last.last))});
  } catch (...) {
    // The unused IDs are simply never handed out.
  }
}

void TransactionIdPool::Reserve(Long size) {
  db::Transaction tx(conn_);
  const long changed =
      conn_.Execute("UPDATE HostSequences SET LastValue = LastValue + ? WHERE SequenceName = ?",
                    {db::Value(size), db::Value(kSequence)});
  if (changed == 0) {
    // A site whose transactions predate the sequence continues after them.
    conn_.Execute(
        "INSERT INTO HostSequences (SequenceName, LastValue)"
        " SELECT ?, COALESCE(MAX(TransactionID), 0) + ? FROM HostTransactions",
        {db::Value(kSequence), db::Value(size)});
  }
  auto rs = conn_.Query("SELECT LastValue FROM HostSequences WHERE SequenceName = ?",
                        {db::Value(kSequence)});
  const std::int64_t last = rs["LastValue"].AsLong();
  tx.Commit();
  // Added only after the commit, so a failed reservation hands out nothing; last 200 and size 100
  // give 101 to 200.
  ranges_.push_back(Range{last - size + 1, last});
}

Long TransactionIdPool::Next() {
  while (!ranges_.empty() && ranges_.front().next > ranges_.front().last) ranges_.pop_front();
  if (ranges_.empty()) Reserve(block_size_);
  return CLng(ranges_.front().next++);
}

void TransactionIdPool::RefillIfLow() {
  if (Remaining() < block_size_ / 2) Reserve(block_size_);
}

void TransactionIdPool::EnsureAvailable(Long count) {
  const Long remaining = Remaining();
  if (remaining >= count) return;
  // At least a full block: with 30 left and blocks of 100, asking for 50 reserves 100, and asking
  // for 250 reserves 220.
  Reserve(std::max(block_size_, count - remaining));
}

Long TransactionIdPool::Remaining() const {
  std::int64_t n = 0;
  for (const auto& r : ranges_) n += r.last - r.next + 1;
  return CLng(n);
}

}  // namespace mdg::hostapp
