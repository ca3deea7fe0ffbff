// The database locks of a master door group as it grows: the two "are
// locked" checks a save makes before it locks (with nothing locked, the
// usual case), and locking and unlocking the group.
//
// Site: group 5 holds N credentials directly and N/10 more through a
// function group extended to it.
//
// Each operation runs next to its floor on the same database: the checks
// against reading the lock tables whole, the lock and unlock against
// writing and deleting the same rows (one for the group's credentials, one
// per function group) with plain statements.
#include <benchmark/benchmark.h>

#include "bench/BenchSite.h"
#include "bench/OperationCounters.h"
#include "platform/db/Connection.h"
#include "testsupport/EngineFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

constexpr Long kGroup = 5;

struct LockSite {
  explicit LockSite(long credentials) {
    const long throughFg = credentials / 10;
    testing::SiteBuilder(env.owner())
        .MasterDoorGroup(kGroup, "Everyone", {})
        .Credentials(1, credentials + throughFg, {.user = 1})
        .CredentialFunctions(1, credentials, 1, kGroup)
        .FunctionGroup(20, "Cleaners")
        .FunctionGroupExtension(30, 20, "12")
        .ExtensionFunction(40, 30, kGroup, 1);
    env.owner().Execute(
        "INSERT INTO UserCredentialFunctionGroups (CredentialID, FunctionGroupID)"
        " SELECT CredentialID, 20 FROM UserCredentials WHERE CredentialID > ?",
        {credentials});
    SiteBuilt(env.owner());
  }
  testing::EngineFixture env{BenchBackend()};
  db::Connection& conn() { return *env.connection; }
};

const db::Args kCaller{kGroup, "Administrator", "WS1"};

// Times the two checks a save makes before it locks, for `caller`.
void TimeChecks(benchmark::State& st, db::Connection& conn, const db::Args& caller) {
  OperationCounters counters(conn);
  for (auto _ : st) {
    counters.Start();
    benchmark::DoNotOptimize(conn.Call("SL_MDG_AreMasterDoorGroupUserCredentialsLocked", caller));
    benchmark::DoNotOptimize(conn.Call("SL_MDG_AreMasterDoorGroupFGsLocked", caller));
    counters.Stop();
  }
  counters.Report(st);
}

void AreLocked(benchmark::State& st) {
  LockSite site(st.range(0));
  TimeChecks(st, site.conn(), kCaller);
}

// The checks for a small group (6, one credential of its own) while
// another operator holds the lock on group 5's N credentials: the lists
// test each credential that lock covers.
void AreLockedBesideAnotherHoldersGroup(benchmark::State& st) {
  LockSite site(st.range(0));
  testing::SiteBuilder(site.env.owner())
      .MasterDoorGroup(6, "Few", {})
      .Credential(st.range(0) * 2, {.user = 1})
      .CredentialFunction(st.range(0) * 2, 1, 6);
  site.env.connection->Call("SL_MDG_LockMasterDoorGroupCredentials", {kGroup, "Other", "WS9"});
  TimeChecks(st, site.conn(), {6, "Administrator", "WS1"});
}

void AreLockedFloor(benchmark::State& st) {
  LockSite site(st.range(0));
  db::Connection& conn = site.conn();
  OperationCounters counters(conn);
  for (auto _ : st) {
    counters.Start();
    benchmark::DoNotOptimize(
        conn.Query("SELECT CredentialID, OperatorName, WorkstationName FROM CredentialLocks"));
    benchmark::DoNotOptimize(
        conn.Query("SELECT MasterDoorGroupID, OperatorName, WorkstationName"
                   " FROM MasterDoorGroupCredentialLocks"));
    benchmark::DoNotOptimize(conn.Query(
        "SELECT FunctionGroupID, OperatorName, WorkstationName FROM FunctionGroupLocks"));
    counters.Stop();
  }
  counters.Report(st);
}

void LockAndUnlock(benchmark::State& st) {
  LockSite site(st.range(0));
  db::Connection& conn = site.conn();
  OperationCounters counters(conn);
  for (auto _ : st) {
    counters.Start();
    conn.Call("SL_MDG_LockMasterDoorGroupCredentials", kCaller);
    conn.Call("SL_MDG_LockMasterDoorGroupFGs", kCaller);
    conn.Call("SL_MDG_UnLockMasterDoorGroupCredentials", kCaller);
    conn.Call("SL_MDG_UnLockMasterDoorGroupFGs", kCaller);
    counters.Stop();
  }
  counters.Report(st);
}

void LockAndUnlockFloor(benchmark::State& st) {
  LockSite site(st.range(0));
  db::Connection& conn = site.env.owner();
  OperationCounters counters(conn);
  for (auto _ : st) {
    counters.Start();
    conn.Execute(
        "INSERT INTO MasterDoorGroupCredentialLocks"
        " (MasterDoorGroupID, OperatorName, WorkstationName) VALUES (?, 'Administrator', 'WS1')",
        {kGroup});
    conn.Execute(
        "INSERT INTO FunctionGroupLocks (FunctionGroupID, OperatorName, WorkstationName)"
        " VALUES (20, 'Administrator', 'WS1')");
    conn.Execute("DELETE FROM MasterDoorGroupCredentialLocks");
    conn.Execute("DELETE FROM FunctionGroupLocks");
    counters.Stop();
  }
  counters.Report(st);
}

BENCHMARK(AreLocked)->Apply(CredentialSizes);
BENCHMARK(AreLockedFloor)->Apply(CredentialSizes);
BENCHMARK(AreLockedBesideAnotherHoldersGroup)->Apply(CredentialSizes);
BENCHMARK(LockAndUnlock)->Apply(CredentialSizes);
BENCHMARK(LockAndUnlockFloor)->Apply(CredentialSizes);

}  // namespace
}  // namespace mdg
