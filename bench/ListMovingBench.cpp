// The properties dialog's "<<" and ">>": every door group moved across to
// the other list and back, as the lists grow.
//
// The floor: filling an empty list with the same rows and sorting it once,
// twice (across and back).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchSite.h"
#include "bench/OperationCounters.h"
#include "platform/controls/ListView.h"
#include "services/ComponentState.h"
#include "services/ListMoving.h"
#include "testsupport/RecordingHost.h"

namespace mdg {
namespace {

void Fill(controls::ListView& list, long rows) {
  for (long i = 1; i <= rows; ++i) {
    list.Add("D" + std::to_string(i), "Door group " + std::to_string(i * 7919 % rows));
  }
}

void MoveAllAcrossAndBack(benchmark::State& st) {
  ComponentState saved = State();
  State() = ComponentState{};
  State().NTConnection = std::make_shared<testing::RecordingHost>();
  controls::ListView contains("lvwContains");
  controls::ListView notContains("lvwNotContains");
  Fill(notContains, st.range(0));
  notContains.SetSorted(true);
  PeakMemory memory;
  memory.Start();
  for (auto _ : st) {
    MoveAllItems(notContains, contains);
    MoveAllItems(contains, notContains);
  }
  memory.Stop();
  memory.Report(st);
  st.counters["rows"] = static_cast<double>(notContains.Count());
  State() = saved;
}

void MoveAllAcrossAndBackFloor(benchmark::State& st) {
  const long rows = st.range(0);
  PeakMemory memory;
  memory.Start();
  for (auto _ : st) {
    for (int twice = 0; twice < 2; ++twice) {
      controls::ListView list("list");
      Fill(list, rows);
      list.SetSorted(true);
      benchmark::DoNotOptimize(list.Count());
    }
  }
  memory.Stop();
  memory.Report(st);
}

BENCHMARK(MoveAllAcrossAndBack)->Arg(1000)->Arg(2000)->Arg(10000)->Arg(40000)->Apply(Milliseconds);
BENCHMARK(MoveAllAcrossAndBackFloor)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(10000)
    ->Arg(40000)
    ->Apply(Milliseconds);

}  // namespace
}  // namespace mdg
