// How a controller joining a master door group scales with the number of
// credentials the group holds: the batch procedure that stores their zone,
// the one staging statement, and the merge into TransactionSets.
//
// Counters: statements and procedure calls per change (they must not grow
// with the credentials), and commands queued per change.
#include <benchmark/benchmark.h>

#include "bench/BenchSite.h"
#include "bench/OperationCounters.h"
#include "engine/MMasterDoorGroup.h"
#include "testsupport/EngineFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

constexpr Long kGroup = 5;
constexpr Long kController = 7;
constexpr Byte kZoneIndex = 3;

void ControllerJoinsGroup(benchmark::State& st) {
  const long credentials = st.range(0);
  testing::EngineFixture env{BenchBackend()};
  testing::SiteBuilder(env.owner())
      .Controller(kController, {.zones = {2, 4}})
      .MasterDoorGroup(kGroup, "Everyone", {})
      .Credentials(1, credentials)
      .CredentialFunctions(1, credentials, 1, kGroup);
  SiteBuilt(env.owner());
  db::Connection& conn = *env.connection;

  OperationCounters counters(conn);
  long queued = 0;
  for (auto _ : st) {
    ResetTransactionIDs();
    counters.Start();
    UpdateUserCredentialsInMDG(kChangeAdd, kController, kZoneIndex, kGroup);
    OptimizeTranactions();
    counters.Stop();

    st.PauseTiming();
    queued = TakeQueuedCommands(env.owner());
    UpdateUserCredentialsInMDG(kChangeRemove, kController, kZoneIndex, kGroup);
    env.owner().Execute("DELETE FROM MDGTempTransactionSets");
    st.ResumeTiming();
  }
  counters.Report(st);
  st.counters["queued"] = static_cast<double>(queued);
  st.counters["credentials/s"] = benchmark::Counter(static_cast<double>(credentials),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ControllerJoinsGroup)->Apply(CredentialSizes);

// The floor: the same rows (stored zones and queued commands) with one
// INSERT..SELECT per table in one transaction, on the same site.
void ControllerJoinsGroupFloor(benchmark::State& st) {
  const long credentials = st.range(0);
  testing::EngineFixture env{BenchBackend()};
  testing::SiteBuilder(env.owner())
      .Controller(kController, {.zones = {2, 4}})
      .MasterDoorGroup(kGroup, "Everyone", {})
      .Credentials(1, credentials)
      .CredentialFunctions(1, credentials, 1, kGroup);
  SiteBuilt(env.owner());
  db::Connection& conn = env.owner();
  OperationCounters counters(conn);
  for (auto _ : st) {
    counters.Start();
    conn.Execute("BEGIN");
    conn.Execute(
        "INSERT INTO PanelCredentialZones"
        " (ControllerID, MasterDoorGroupID, CredentialID, MasterAccessZoneIndex)"
        " SELECT ?, ?, CredentialID, ? FROM UserCredentialFunctions WHERE MasterDoorGroupID = ?",
        {kController, kGroup, kZoneIndex, kGroup});
    conn.Execute(FloorQueue("1", "?", "'ADD_CREDENTIAL'", "CredentialID",
                            "UserCredentialFunctions WHERE MasterDoorGroupID = ?"),
                 {kController, kGroup});
    conn.Execute("COMMIT");
    counters.Stop();
    st.PauseTiming();
    conn.Execute("DELETE FROM TransactionSets");
    conn.Execute("DELETE FROM PanelCredentialZones");
    st.ResumeTiming();
  }
  counters.Report(st);
}
BENCHMARK(ControllerJoinsGroupFloor)->Apply(CredentialSizes);

}  // namespace
}  // namespace mdg
