// Which database the benchmarks build their sites in: SQLite files unless
// the program is started with --on_postgresql, then databases on a private
// PostgreSQL cluster (started once for the whole run, stopped at its end).
//
//   testing::EngineFixture env{BenchBackend()};
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/db/Connection.h"
#include "platform/db/Driver.h"
#include "platform/db/FaultHook.h"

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

// Sets counter `name` to `total` divided by the iterations run.
void PerIteration(benchmark::State& st, const char* name, std::uint64_t total);

// The process's resident memory around the timed operation of each
// iteration: Start() just before it, Stop() just after, both untimed.
// Report() sets the counters "peak MB", the highest peak while an operation
// ran, and "held before MB", what the process held when the last one
// started (the benchmark's own site and fixtures, and the heap they freed).
// Where the system does not let a peak be reset, the peak is the process's
// whole life's.
class PeakMemory {
 public:
  void Start();
  void Stop();
  void Report(benchmark::State& st) const;

 private:
  double peak_ = 0;
  double held_ = 0;
};

// The counters an operation's benchmark reports, per iteration:
// "statements" (every statement the watched connection ran, the
// procedures' own included), "calls" (procedures called), "rows written"
// (the rows its data changes changed), and PeakMemory's "peak MB" and
// "held before MB".
//
//   OperationCounters counters(conn);
//   for (auto _ : st) {
//     counters.Start();
//     ...the operation...
//     counters.Stop();
//   }
//   counters.Report(st);
//
// Counting costs nothing worth timing, so Start and Stop may run on the
// clock. Memory is watched over the whole loop, untimed work between the
// operations included; with Memory::kEachOperation, Start and Stop also
// reset and read the peak (a file each) and must run with the clock paused.
class OperationCounters {
 public:
  enum class Memory { kWholeLoop, kEachOperation };

  explicit OperationCounters(db::Connection& watched, Memory memory = Memory::kWholeLoop);
  // A connection that may not be open yet (nullptr): a component opens its
  // own on first use. Counted from Start when it is open then, else from
  // its opening.
  explicit OperationCounters(std::function<db::Connection*()> watched,
                             Memory memory = Memory::kWholeLoop);
  void Start();
  void Stop();
  // Counts what a connection that is gone by Stop ran (CountingHook).
  void Add(const db::Stats& done);
  void Report(benchmark::State& st);

 private:
  std::function<db::Connection*()> watched_;
  Memory memory_mode_;
  PeakMemory memory_;
  std::uint64_t statements_ = 0;
  std::uint64_t calls_ = 0;
  std::uint64_t rows_written_ = 0;
};

// Counts what a connection runs, as its own statistics would, for a
// connection that closes inside the operation (the properties dialog's
// closes on OK): set it on the connection, Take after the operation.
class CountingHook final : public db::FaultHook {
 public:
  db::Fault Before(db::StatementKind kind, std::string_view) override;
  void Executed(long changed) override;
  db::Stats Take();

 private:
  db::Stats counted_;
};

}  // namespace mdg
