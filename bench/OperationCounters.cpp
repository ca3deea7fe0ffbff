/*
 * Adds up the database work and peak memory of a benchmark's timed operations and writes them into
 * its counters. Work is summed over the Start/Stop pairs, or handed in through Add, and divided by
 * the iterations only in Report. Memory is kept as a maximum and not divided.
 */
#include "bench/OperationCounters.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>

namespace mdg {

namespace {

// Sets counter `name` to `total` divided by the iterations run.
void PerIteration(benchmark::State& st, const char* name, std::uint64_t total) {
  // At least 1, so that a run without iterations does not divide by zero.
  const auto runs = std::max<benchmark::IterationCount>(1, st.iterations());
  st.counters[name] = static_cast<double>(total) / static_cast<double>(runs);
}

// A "VmHWM:"-style field of /proc/self/status in MB, or -1.
double StatusMb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // The kernel gives these fields in kB: for "VmHWM:  2048 kB", stod skips the blanks, stops at
    // the unit and the result is 2.
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024.0;
  }
  return -1;
}

}  // namespace

void PeakMemory::Start() {
  // Writing 5 starts the peak (VmHWM) anew at what the process holds now.
  std::ofstream("/proc/self/clear_refs") << "5";
  held_ = StatusMb("VmRSS:");
}

void PeakMemory::Stop() {
  double peak = StatusMb("VmHWM:");
  if (peak < 0) {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    peak = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
  // Start may reset the kernel's peak, so the highest of all measurements is kept here.
  peak_ = std::max(peak_, peak);
}

void PeakMemory::Report(benchmark::State& st) const {
  st.counters["peak MB"] = peak_;
  st.counters["held before MB"] = held_;
}

OperationCounters::OperationCounters(db::Connection& watched, Memory memory)
    : OperationCounters([&watched] { return &watched; }, memory) {}

OperationCounters::OperationCounters(std::function<db::Connection*()> watched, Memory memory)
    : watched_(std::move(watched)), memory_mode_(memory) {
  if (memory_mode_ == Memory::kWholeLoop) memory_.Start();
}

void OperationCounters::Start() {
  if (memory_mode_ == Memory::kEachOperation) memory_.Start();
  // Drops what ran since the last Stop, such as untimed undo work.
  if (db::Connection* conn = watched_()) conn->ResetStats();
}

void OperationCounters::Stop() {
  // Asked for again here, since the operation itself may have opened the connection.
  if (db::Connection* conn = watched_()) {
    Add(conn->stats());
    conn->ResetStats();
  }
  if (memory_mode_ == Memory::kEachOperation) memory_.Stop();
}

void OperationCounters::Add(const db::Stats& done) {
  statements_ += done.statements;
  calls_ += done.calls;
  rows_written_ += done.rows_written;
}

void OperationCounters::Report(benchmark::State& st) {
  if (memory_mode_ == Memory::kWholeLoop) memory_.Stop();
  PerIteration(st, "statements", statements_);
  PerIteration(st, "calls", calls_);
  PerIteration(st, "rows written", rows_written_);
  memory_.Report(st);
}

db::Fault CountingHook::Before(db::StatementKind kind, std::string_view) {
  ++(kind == db::StatementKind::kCall ? counted_.calls : counted_.statements);
  return db::Fault::kNone;
}

void CountingHook::Executed(long changed) {
  // A negative count would wrap to a huge number in the unsigned cast.
  if (changed > 0) counted_.rows_written += static_cast<std::uint64_t>(changed);
}

db::Stats CountingHook::Take() {
  // Zeroes the counts as it returns them, so a Take just before the operation discards the
  // set-up's work.
  return std::exchange(counted_, {});
}

}  // namespace mdg
