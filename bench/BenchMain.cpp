// The benchmark program's entry: takes --on_postgresql off the command line
// (Google Benchmark refuses flags it does not know), names the site
// database in the run's context, and runs the benchmarks.
#include <benchmark/benchmark.h>

#include <cstring>
#include <iostream>

#include "bench/BenchSite.h"
#include "platform/util/HeapPolicy.h"
#include "testsupport/PostgresServer.h"

namespace mdg {
namespace {

// Removes the flag from argv; true when it was there.
bool TakeFlag(int& argc, char** argv, const char* flag) {
  bool found = false;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], flag) == 0) {
      found = true;
    } else {
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return found;
}

}  // namespace
}  // namespace mdg

int main(int argc, char** argv) {
  // The component runs in the admin window's process, with its heap policy.
  mdg::util::KeepFreedMemoryForReuse();
  if (mdg::TakeFlag(argc, argv, "--on_postgresql")) {
    if (mdg::testing::PostgresServer::Shared() == nullptr) {
      std::cerr << "mdg_bench: no PostgreSQL cluster: "
                << mdg::testing::PostgresServer::Unavailable() << "\n";
      return 2;
    }
    mdg::UseBackend(mdg::db::Backend::kPostgres);
  }
  benchmark::AddCustomContext("site database", mdg::BenchBackend() == mdg::db::Backend::kPostgres
                                                   ? "PostgreSQL (private cluster)"
                                                   : "SQLite");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (mdg::BenchBackend() == mdg::db::Backend::kPostgres)
    mdg::testing::PostgresServer::Shared()->Stop();
  return 0;
}
