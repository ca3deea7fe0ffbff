/*
 * Hands out numbers by adding one to a counter row in HostSequences, or by creating that row from
 * the highest ID in use when it is missing. RowOf supplies the counter's name and the query that
 * finds that ID, and NextInSequence steps or seeds the counter within a single transaction.
 */
#include "database/Sequences.h"

#include <optional>

#include "platform/db/Transaction.h"

namespace mdg::database {

namespace {

struct SequenceRow {
  const char* name;
  // Where a site without the sequence's row starts: after its last number.
  const char* start_after;
};

SequenceRow RowOf(Sequence sequence) {
  switch (sequence) {
    case Sequence::kHostTransactions:
      return {"HostTransactions",
              "SELECT COALESCE(MAX(TransactionID), 0) AS n FROM HostTransactions"};
    case Sequence::kHostSessions:
      return {"HostSessions", "SELECT COALESCE(MAX(SessionID), 0) AS n FROM HostSessions"};
  }
  return {"", ""};
}

}  // namespace

Long NextInSequence(db::Connection& conn, Sequence sequence) {
  const SequenceRow row = RowOf(sequence);
  std::optional<db::Transaction> own;
  // Stepping, seeding and inserting must commit together, so a transaction is opened here when the
  // caller has none; a caller's own is left for the caller to commit.
  if (!conn.InTransaction()) own.emplace(conn);
  db::Recordset stepped = conn.Query(
      "UPDATE HostSequences SET LastValue = LastValue + 1 WHERE SequenceName = ?"
      " RETURNING LastValue",
      {db::Value(row.name)});
  Long next = 0;
  if (!stepped.IsEOF()) {
    next = stepped["LastValue"].AsLong();
  } else {
    // With a highest stored ID of 41 the first number is 42; an empty table gives 1.
    next = conn.Query(row.start_after)["n"].AsLong() + 1;
    conn.Execute("INSERT INTO HostSequences (SequenceName, LastValue) VALUES (?, ?)",
                 {db::Value(row.name), db::Value(next)});
  }
  if (own) own->Commit();
  return next;
}

}  // namespace mdg::database
