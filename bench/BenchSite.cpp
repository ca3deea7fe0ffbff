#include "bench/BenchSite.h"

#include <sys/resource.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "testsupport/SiteBuilder.h"

namespace mdg {

namespace {
db::Backend g_backend = db::Backend::kSqlite;
}  // namespace

void UseBackend(db::Backend backend) {
  g_backend = backend;
}

db::Backend BenchBackend() {
  return g_backend;
}

void SiteBuilt(db::Connection& owner) {
  if (owner.backend() == db::Backend::kPostgres) owner.Execute("ANALYZE");
}

void CredentialSizes(benchmark::internal::Benchmark* b) {
  for (long n : {1000, 10000, 100000, 1000000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond);
}

long TakeQueuedCommands(db::Connection& owner) {
  const long n = testing::CountRows(owner, "SELECT COUNT(*) FROM TransactionSets");
  owner.Execute("DELETE FROM TransactionSets");
  return n;
}

void PerIteration(benchmark::State& st, const char* name, std::uint64_t total) {
  const auto runs = std::max<benchmark::IterationCount>(1, st.iterations());
  st.counters[name] = static_cast<double>(total) / static_cast<double>(runs);
}

void ResetPeakMemory() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

namespace {

// A "VmHWM:"-style field of /proc/self/status in MB, or -1.
double StatusMb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024.0;
  }
  return -1;
}

}  // namespace

double PeakMemoryMb() {
  if (const double peak = StatusMb("VmHWM:"); peak >= 0) return peak;
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double ResidentMb() {
  return StatusMb("VmRSS:");
}

}  // namespace mdg
