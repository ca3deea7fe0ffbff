// Which database the benchmarks build their sites in: SQLite files unless
// the program is started with --on_postgresql, then databases on a private
// PostgreSQL cluster (started once for the whole run, stopped at its end).
//
//   testing::EngineFixture env{BenchBackend()};
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "platform/db/Connection.h"
#include "platform/db/Driver.h"

namespace mdg {

db::Backend BenchBackend();
// Set once by the program's entry, before any benchmark runs.
void UseBackend(db::Backend backend);

// Call once a benchmark's site is built. On a server it brings the
// planner's statistics up to date, as autovacuum does on a site in use:
// statements planned for the empty tables of a fresh bulk load would walk
// every row per row (a quadratic plan), which no running site sees.
void SiteBuilt(db::Connection& owner);

// The group sizes the credential benchmarks run at: N = 1,000 to 1,000,000,
// timed in milliseconds. BENCHMARK(Op)->Apply(CredentialSizes);
void CredentialSizes(benchmark::internal::Benchmark* b);

// Counts the commands queued in TransactionSets and empties the queue, so
// that the next iteration starts from the same site.
long TakeQueuedCommands(db::Connection& owner);

// Sets counter `name` to `total` divided by the iterations run.
void PerIteration(benchmark::State& st, const char* name, std::uint64_t total);

// The process's peak memory (resident set): ResetPeakMemory() starts a new
// peak at what the process holds now, PeakMemoryMb() reads the peak since.
// Where the system does not let a peak be reset, the peak is the process's
// whole life's.
// ResidentMb() is what the process holds now.
void ResetPeakMemory();
double PeakMemoryMb();
double ResidentMb();

}  // namespace mdg
