// What `mdg queue` prints: the controller commands waiting in
// TransactionSets, as the download service will read them, each with the
// state of the host transaction it was queued under.
#pragma once

#include <iosfwd>
#include <string>

namespace mdg::cli {

// Reads as the database owner, as the host and the download service do.
// Raises when the database cannot be read.
void PrintTransactionQueue(const std::string& database_file, std::ostream& out);

}  // namespace mdg::cli
