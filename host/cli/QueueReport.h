// What `mdg queue` prints: the controller commands waiting in
// TransactionSets, as the download service will read them, each with the
// state of the host transaction it was queued under.
//
// The printed table is written as the rows are read, so a queue of millions
// of commands costs the memory of one row: the column widths come from one
// aggregate query over the same rows before them.
#pragma once

#include <iosfwd>
#include <string>

#include "Transcript.h"
#include "platform/db/Connection.h"

namespace mdg::cli {

// Every queued command: tran_id, controller_id, controller, command,
// device_id, transaction ("closed", "open" or "not recorded"). Holds every
// row: for answers and comparisons, not for printing a whole queue.
Json QueuedCommands(db::Connection& owner);
// The commands of after that before does not hold (each row counted).
Json CommandsAdded(const Json& before, const Json& after);

// Prints the queue as it reads it, as the database owner, as the host and
// the download service do. Raises when the database cannot be read.
void PrintQueuedCommands(db::Connection& owner, std::ostream& out);
// Prints commands QueuedCommands returned (or a part of them) the same way.
void PrintTransactionQueue(const Json& commands, std::ostream& out);

}  // namespace mdg::cli
