// Deleting a master door group through the component object, as the host
// calls it, every question answered Yes: the deletion's warning (which lists
// what goes with the group), the locks, the stored rows deleted and one
// command queued per row, the zones given up, and the commit.
//
// Site: controllers 7 and 9. "Main" (5) holds Lobby (7:2) and North (9:3),
// and shares its zone on 7 with "Other" (6). It holds N credentials directly
// and N/10 through function group 20, all stored on both controllers. Each
// iteration stores the group again, untimed.
//
// The floor, on the same site: the same rows with one plain statement per
// table (the commands queued from the stored rows, the stored rows, the
// group's links and the group), in one transaction.
//
// Counters: statements (the component's connection; the first deletion's
// include opening it), queued commands, and the process's peak memory while the deletion
// ran (MB; it includes what the benchmark itself holds, which is
// what the process held just before: held before MB).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/BenchSite.h"
#include "bench/OperationCounters.h"
#include "platform/db/Transaction.h"
#include "testsupport/ComponentFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

constexpr Long kMain = 5;

struct DeletionSite {
  explicit DeletionSite(long credentials) : direct(credentials) {
    db::Connection& owner = f.env.owner();
    {
      db::Transaction tx(owner);
      testing::SiteBuilder(owner)
          .Controller(7, {.zones = {2}, .mazPool = 4})
          .Controller(9, {.zones = {3}, .mazPool = 2})
          .DoorGroup(10, "Lobby", {{7, 2}})
          .DoorGroup(11, "North", {{9, 3}})
          .MasterDoorGroup(6, "Other", {10})
          .MasterAccessZone(7, 1, {2}, {6})
          .Credentials(1, credentials + credentials / 10, {.user = 1})
          .FunctionGroup(20, "Cleaners")
          .FunctionGroupExtension(30, 20, "1")
          .FunctionGroupIndex(20, 7, 1)
          .FunctionGroupIndex(20, 9, 1);
      owner.Execute(
          "INSERT INTO UserCredentialFunctionGroups (CredentialID, FunctionGroupID)"
          " SELECT CredentialID, 20 FROM UserCredentials WHERE CredentialID > ?",
          {credentials});
      tx.Commit();
    }
    StoreGroup();
    SiteBuilt(owner);
    f.AnswerEveryQuestionYes(shown);
  }

  // Main as a save leaves it, with everything stored; no command queued.
  void StoreGroup() {
    db::Connection& owner = f.env.owner();
    db::Transaction tx(owner);
    testing::SiteBuilder(owner)
        .MasterDoorGroup(kMain, "Main", {10, 11})
        .MasterAccessZone(7, 1, {2}, {kMain})
        .MasterAccessZone(9, 1, {3}, {kMain})
        .CredentialFunctions(1, direct, 1, kMain)
        .ExtensionFunction(40, 30, kMain, 1);
    for (Long controller : {7, 9}) {
      owner.Execute(
          "INSERT INTO PanelCredentialZones"
          " (ControllerID, MasterDoorGroupID, CredentialID, MasterAccessZoneIndex)"
          " SELECT ?, ?, CredentialID, 1 FROM UserCredentialFunctions WHERE MasterDoorGroupID = ?",
          {controller, kMain, kMain});
      owner.Execute(
          "INSERT INTO PanelFunctionGroupCredentials (ControllerID, MasterDoorGroupID,"
          " CredentialID) SELECT ?, ?, CredentialID FROM UserCredentialFunctionGroups",
          {controller, kMain});
    }
    owner.Execute("DELETE FROM TransactionSets");
    tx.Commit();
  }

  long direct;
  testing::ComponentFixture f{BenchBackend()};
  int shown = 0;
};

void DeleteGroup(benchmark::State& st) {
  DeletionSite site(st.range(0));
  long queued = 0;
  OperationCounters counters([&site] { return site.f.component->GetDBConnection(); },
                             OperationCounters::Memory::kEachOperation);
  for (auto _ : st) {
    st.PauseTiming();
    counters.Start();
    st.ResumeTiming();
    site.f.component->SetMasterDoorGroupID(kMain);
    const bool deleted = site.f.component->DeleteMasterDoorGroup();
    st.PauseTiming();
    counters.Stop();
    if (!deleted ||
        testing::CountRows(site.f.env.owner(), "SELECT COUNT(*) FROM PanelCredentialZones") != 0) {
      st.SkipWithError("the group was not deleted");
      break;
    }
    queued = TakeQueuedCommands(site.f.env.owner());
    site.StoreGroup();
    st.ResumeTiming();
  }
  st.counters["queued"] = static_cast<double>(queued);
  counters.Report(st);
  st.counters["dialogs shown"] = site.shown;
}

void DeleteGroupFloor(benchmark::State& st) {
  DeletionSite site(st.range(0));
  db::Connection& conn = site.f.env.owner();
  long queued = 0;
  OperationCounters counters(conn);
  for (auto _ : st) {
    counters.Start();
    {
      db::Transaction tx(conn);
      for (const char* table : {"PanelCredentialZones", "PanelFunctionGroupCredentials"}) {
        conn.Execute(FloorQueue("1", "ControllerID", "'DELETE_CREDENTIAL'", "CredentialID",
                                std::string(table) + " WHERE MasterDoorGroupID = ?"),
                     {kMain});
        conn.Execute("DELETE FROM " + std::string(table) + " WHERE MasterDoorGroupID = ?", {kMain});
      }
      conn.Execute("DELETE FROM UserCredentialFunctions WHERE MasterDoorGroupID = ?", {kMain});
      conn.Execute("DELETE FROM FunctionGroupExtensionFunctions WHERE MasterDoorGroupID = ?",
                   {kMain});
      conn.Execute("DELETE FROM MasterDoorGroupsToMAZs WHERE MasterDoorGroupID = ?", {kMain});
      conn.Execute(
          "UPDATE ControllerMasterAccessZones SET SAZ1 = 0, bUsedByAnyMDG = 0"
          " WHERE ControllerID = 9");
      conn.Execute("DELETE FROM MasterDoorGroupsToDoorGroups WHERE MasterDoorGroupID = ?", {kMain});
      conn.Execute("DELETE FROM MasterDoorGroups WHERE MasterDoorGroupID = ?", {kMain});
      tx.Commit();
    }
    counters.Stop();
    st.PauseTiming();
    queued = TakeQueuedCommands(site.f.env.owner());
    site.StoreGroup();
    st.ResumeTiming();
  }
  st.counters["queued"] = static_cast<double>(queued);
  counters.Report(st);
}

BENCHMARK(DeleteGroup)->Apply(CredentialSizes);
BENCHMARK(DeleteGroupFloor)->Apply(CredentialSizes);

}  // namespace
}  // namespace mdg
