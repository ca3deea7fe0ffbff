// Which database the benchmarks build their sites in: SQLite files unless
// the program is started with --on_postgresql, then databases on a private
// PostgreSQL cluster (started once for the whole run, stopped at its end).
//
//   testing::EngineFixture env{BenchBackend()};
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/Connection.h"
#include "platform/db/Driver.h"

namespace mdg {

db::Backend BenchBackend();
// Set once by the program's entry, before any benchmark runs.
void UseBackend(db::Backend backend);

// Call once a benchmark's site is built. On a server it brings the
// planner's statistics up to date and clears the rows deleted so far, as
// autovacuum does on a site in use: statements planned for the empty tables
// of a fresh bulk load would walk every row per row (a quadratic plan), and
// a scan of the staging table's index would pass over every row a set-up
// save staged and deleted, which no running site sees.
void SiteBuilt(db::Connection& owner);

// The group sizes the credential benchmarks run at: N = 1,000 to 1,000,000,
// timed in milliseconds. BENCHMARK(Op)->Apply(CredentialSizes);
void CredentialSizes(benchmark::internal::Benchmark* b);

// Times in milliseconds, iterations chosen by the wall clock: on a server
// the work is another process's, and the program's own CPU time would pick
// hundreds of iterations where a few do (and a lock table's dead rows pile
// up over them).
void Milliseconds(benchmark::internal::Benchmark* b);

// A floor's statement that queues one command per row of `from` (the rest
// of the statement: a table, a join, conditions): each argument is an SQL
// expression of that row or a parameter. Workstation, operator, server and
// addresses are constants.
std::string FloorQueue(std::string_view tran_id, std::string_view controller,
                       std::string_view device_type, std::string_view device,
                       std::string_view from);

// Counts the commands queued in TransactionSets and empties the queue, so
// that the next iteration starts from the same site.
long TakeQueuedCommands(db::Connection& owner);

}  // namespace mdg
