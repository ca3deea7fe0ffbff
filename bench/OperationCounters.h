// What a benchmark reports besides time: the statements, procedure calls
// and rows written of each operation, and the process's peak memory.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/db/Connection.h"
#include "platform/db/FaultHook.h"

namespace mdg {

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
