// How a master door group joining C controllers at once scales with C and
// with the N credentials it holds: the zone work of a save (a free zone
// claimed and queued on each controller, the group's credentials stored and
// staged there, the merge into TransactionSets), in one transaction.
//
// Site: controllers 1..C, each with standard access zone 1; door group 1
// covers all of them; group 5 holds N credentials directly and no door group
// yet. The change gives it door group 1.
//
// The floor, on the same database: the same rows with one plain statement
// per table (the zones claimed, their links, the zone commands, the stored
// zones, the credential commands), in one transaction.
//
// StoredZones: the stored zones alone, one procedure call per controller,
// as a save stores them.
//
// Counters: statements per change, rows stored (N * C).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchSite.h"
#include "bench/OperationCounters.h"
#include "engine/MMasterDoorGroup.h"
#include "platform/db/Transaction.h"
#include "testsupport/EngineFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

constexpr Long kGroup = 5;
constexpr Long kDoorGroup = 1;

struct ControllersSite {
  ControllersSite(long controllers, long credentials) {
    testing::SiteBuilder site(env.owner());
    std::vector<testing::ZoneRef> zones;
    db::Transaction tx(env.owner());
    for (long c = 1; c <= controllers; ++c) {
      site.Controller(c, {.zones = {1}, .mazPool = 2});
      zones.emplace_back(c, 1);
    }
    site.DoorGroup(kDoorGroup, "Everywhere", zones)
        .MasterDoorGroup(kGroup, "Everyone", {})
        .Credentials(1, credentials)
        .CredentialFunctions(1, credentials, 1, kGroup);
    tx.Commit();
    SiteBuilt(env.owner());
    env.component.id = kGroup;
  }

  // Back to the site before the change, untimed.
  void Undo() {
    db::Connection& owner = env.owner();
    owner.Execute("BEGIN");
    owner.Execute("DELETE FROM TransactionSets");
    owner.Execute("DELETE FROM MDGTempTransactionSets");
    owner.Execute("DELETE FROM PanelCredentialZones");
    owner.Execute("DELETE FROM MasterDoorGroupsToMAZs");
    owner.Execute(
        "UPDATE ControllerMasterAccessZones SET SAZ1 = 0, SAZ2 = 0, SAZ3 = 0, SAZ4 = 0,"
        " SAZ5 = 0, SAZ6 = 0, SAZ7 = 0, SAZ8 = 0, Tag = 0, Alert = 0, bUsedByAnyMDG = 0");
    owner.Execute("COMMIT");
  }

  testing::EngineFixture env{BenchBackend()};
};

void GroupJoinsControllers(benchmark::State& st) {
  const long controllers = st.range(0);
  const long credentials = st.range(1);
  ControllersSite site(controllers, credentials);
  db::Connection& conn = *site.env.connection;
  long stored = 0;
  OperationCounters counters(conn);
  for (auto _ : st) {
    ComponentState& s = State();
    s.NewMDG = false;
    s.AfterDGListEmpty = false;
    ResetTransactionIDs();
    counters.Start();
    bool done = BuildBeforeMasterAccessZone(kGroup) &&
                BuildAfterMasterAccessZone(true, std::to_string(kDoorGroup), false, false, kGroup);
    {
      db::Transaction tx(conn);
      done = done && SetMasterAccessZoneData(kGroup, false);
      OptimizeTranactions();
      tx.Commit();
    }
    counters.Stop();

    st.PauseTiming();
    stored = testing::CountRows(site.env.owner(), "SELECT COUNT(*) FROM PanelCredentialZones");
    if (!done || stored != controllers * credentials) {
      st.SkipWithError("the change did not store every credential's zone");
      break;
    }
    site.Undo();
    st.ResumeTiming();
  }
  counters.Report(st);
  st.counters["stored"] = static_cast<double>(stored);
}

// The floor: the same rows with one statement per table.
void GroupJoinsControllersFloor(benchmark::State& st) {
  const long controllers = st.range(0);
  const long credentials = st.range(1);
  ControllersSite site(controllers, credentials);
  db::Connection& conn = site.env.owner();
  OperationCounters counters(conn);
  for (auto _ : st) {
    counters.Start();
    conn.Execute("BEGIN");
    conn.Execute(
        "UPDATE ControllerMasterAccessZones SET SAZ1 = 1, bUsedByAnyMDG = 1"
        " WHERE MasterAccessZoneIndex = 1");
    conn.Execute(
        "INSERT INTO MasterDoorGroupsToMAZs (MasterDoorGroupID, ControllerMasterAccessZoneID)"
        " SELECT ?, ControllerMasterAccessZoneID FROM ControllerMasterAccessZones"
        " WHERE MasterAccessZoneIndex = 1",
        {kGroup});
    conn.Execute(FloorQueue("1", "ControllerID", "'MASTER_ACCESS_ZONE'",
                            "ControllerMasterAccessZoneID",
                            "ControllerMasterAccessZones WHERE MasterAccessZoneIndex = 1"));
    conn.Execute(
        "INSERT INTO PanelCredentialZones"
        " (ControllerID, MasterDoorGroupID, CredentialID, MasterAccessZoneIndex)"
        " SELECT c.Controller_ID, ?, f.CredentialID, 1"
        " FROM UserCredentialFunctions f CROSS JOIN Controllers c"
        " WHERE f.MasterDoorGroupID = ?",
        {kGroup, kGroup});
    conn.Execute(FloorQueue("2", "c.Controller_ID", "'ADD_CREDENTIAL'", "f.CredentialID",
                            "Controllers c CROSS JOIN UserCredentialFunctions f"
                            " WHERE f.MasterDoorGroupID = ?"),
                 {kGroup});
    conn.Execute("COMMIT");
    counters.Stop();
    st.PauseTiming();
    site.Undo();
    st.ResumeTiming();
  }
  counters.Report(st);
}

// The stored zones alone, on the same site with every zone claimed: one
// call per controller, as a save stores them.
void StoredZones(benchmark::State& st) {
  const long controllers = st.range(0);
  const long credentials = st.range(1);
  ControllersSite site(controllers, credentials);
  db::Connection& conn = *site.env.connection;
  OperationCounters counters(conn);
  for (auto _ : st) {
    counters.Start();
    {
      db::Transaction tx(conn);
      for (long c = 1; c <= controllers; ++c) {
        conn.Call("SL_MDG_BatchCreatePanelCredentialZone", {kGroup, c, 1});
      }
      tx.Commit();
    }
    counters.Stop();
    st.PauseTiming();
    site.Undo();
    st.ResumeTiming();
  }
  counters.Report(st);
}

// Controllers C, credentials N: up to a million stored rows.
void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"controllers", "credentials"});
  for (const auto& [c, n] : std::vector<std::pair<long, long>>{
           {10, 1000}, {100, 1000}, {1000, 1000}, {10, 10000}, {100, 10000}, {10, 100000}}) {
    b->Args({c, n});
  }
  Milliseconds(b);
}

BENCHMARK(GroupJoinsControllers)->Apply(Sizes);
BENCHMARK(GroupJoinsControllersFloor)->Apply(Sizes);
BENCHMARK(StoredZones)->Apply(Sizes);

}  // namespace
}  // namespace mdg
