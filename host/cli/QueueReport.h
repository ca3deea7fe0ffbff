// What `mdg queue` prints: the controller commands waiting in
// TransactionSets, as the download service will read them, each with the
// state of the host transaction it was queued under.
#pragma once

#include <iosfwd>
#include <string>

#include "Transcript.h"
#include "platform/db/Connection.h"

namespace mdg::cli {

// Every queued command: tran_id, controller_id, controller, command,
// device_id, transaction ("closed", "open" or "not recorded").
Json QueuedCommands(db::Connection& owner);
// The commands of after that before does not hold (each row counted).
Json CommandsAdded(const Json& before, const Json& after);

// Reads as the database owner, as the host and the download service do.
// Raises when the database cannot be read.
void PrintTransactionQueue(const Json& commands, std::ostream& out);

}  // namespace mdg::cli
