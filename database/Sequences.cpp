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
  if (!conn.InTransaction()) own.emplace(conn);
  if (conn.Execute("UPDATE HostSequences SET LastValue = LastValue + 1 WHERE SequenceName = ?",
                   {db::Value(row.name)}) == 0) {
    const Long last = conn.Query(row.start_after)["n"].AsLong();
    conn.Execute("INSERT INTO HostSequences (SequenceName, LastValue) VALUES (?, ?)",
                 {db::Value(row.name), db::Value(last + 1)});
  }
  const Long next = conn.Query("SELECT LastValue FROM HostSequences WHERE SequenceName = ?",
                               {db::Value(row.name)})["LastValue"]
                        .AsLong();
  if (own) own->Commit();
  return next;
}

}  // namespace mdg::database
