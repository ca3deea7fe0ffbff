// Opening the properties dialog for a new master door group on a site of N
// door groups: the dialog reads them all into its "not contained" list.
//
// The floor: the same door groups read with one plain query, put into an
// empty list and sorted once; on the connection of the first showing (which
// has read them before), and on a new connection as each showing gets.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchSite.h"
#include "bench/OperationCounters.h"
#include "platform/controls/ListView.h"
#include "platform/db/Transaction.h"
#include "testsupport/MainViewFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

struct DoorGroupsSite {
  explicit DoorGroupsSite(long doorGroups) {
    testing::SiteBuilder site(f.env.owner());
    db::Transaction tx(f.env.owner());
    for (long id = 1; id <= doorGroups; ++id) {
      site.DoorGroup(id, "Door group " + std::to_string(id * 7919 % doorGroups), {});
    }
    tx.Commit();
    SiteBuilt(f.env.owner());
  }
  testing::MainViewFixture f{BenchBackend()};
};

void OpenPropertiesDialog(benchmark::State& st) {
  DoorGroupsSite site(st.range(0));
  testing::MainViewFixture& f = site.f;
  long listed = 0;
  OperationCounters counters([&f] { return f.dialog.DBConnection(); });
  for (auto _ : st) {
    counters.Start();
    f.Open(0);
    counters.Stop();
    st.PauseTiming();
    listed = f.dialog.lvwNotContains().Count();
    f.dialog.Unload();
    // Unloading closes the dialog's connection; the component object gives
    // each showing a new one.
    f.dialog.SetDBConnection(f.env.site.OpenInRole());
    st.ResumeTiming();
  }
  st.counters["listed"] = static_cast<double>(listed);
  counters.Report(st);
}

// The floor's rows: read with one plain query into an empty list, sorted once.
void FillFromPlainQuery(db::Connection& conn, controls::ListView& list) {
  for (auto rs = conn.Query("SELECT DoorGroupID, DoorGroupName FROM DoorGroups"); !rs.IsEOF();
       rs.MoveNext()) {
    list.Add("D" + rs.Field("DoorGroupID").AsString(), rs.Field("DoorGroupName").AsString());
  }
  list.SetSorted(true);
}

// On the connection of the first showing, which has read the rows before.
void OpenPropertiesDialogFloor(benchmark::State& st) {
  DoorGroupsSite site(st.range(0));
  db::Connection& conn = *site.f.dialog.DBConnection();
  OperationCounters counters(conn);
  for (auto _ : st) {
    counters.Start();
    controls::ListView list("list");
    FillFromPlainQuery(conn, list);
    benchmark::DoNotOptimize(list.Count());
    counters.Stop();
  }
  counters.Report(st);
}

// On a new connection each time, as each showing of the dialog gets one;
// opening it and freeing the list are not timed, as in the dialog's case.
void OpenPropertiesDialogFloorNewConnection(benchmark::State& st) {
  DoorGroupsSite site(st.range(0));
  std::unique_ptr<db::Connection> conn;
  OperationCounters counters([&conn] { return conn.get(); });
  for (auto _ : st) {
    st.PauseTiming();
    conn = site.f.env.site.OpenInRole();
    auto list = std::make_unique<controls::ListView>("list");
    counters.Start();
    st.ResumeTiming();
    FillFromPlainQuery(*conn, *list);
    st.PauseTiming();
    counters.Stop();
    benchmark::DoNotOptimize(list->Count());
    list.reset();
    conn.reset();
    st.ResumeTiming();
  }
  counters.Report(st);
}

BENCHMARK(OpenPropertiesDialog)->Arg(1000)->Arg(10000)->Apply(Milliseconds);
BENCHMARK(OpenPropertiesDialogFloor)->Arg(1000)->Arg(10000)->Apply(Milliseconds);
BENCHMARK(OpenPropertiesDialogFloorNewConnection)->Arg(1000)->Arg(10000)->Apply(Milliseconds);

}  // namespace
}  // namespace mdg
