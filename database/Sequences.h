// The site's number sequences (HostSequences): host transaction IDs and
// session IDs. A number is never handed out twice, even after the rows that
// used it are gone.
#pragma once

#include "platform/db/Connection.h"
#include "platform/errors/Convert.h"

namespace mdg::database {

enum class Sequence {
  kHostTransactions,  // HostTransactions.TransactionID
  kHostSessions,      // HostSessions.SessionID
};

// Takes the next number of `sequence` in the transaction open on `conn`, or
// in one of its own when none is open. Inside a transaction the number
// commits or rolls back with it, and no other connection can take a number
// until it ends, so numbers follow the order in which their transactions
// commit. A site whose rows predate the sequence continues after them.
Long NextInSequence(db::Connection& conn, Sequence sequence);

}  // namespace mdg::database
