// Credentials that reach a master door group through a function group, as a
// controller joins the group and leaves it: the stored rows and one queued
// command per credential, under one host transaction.
//
// Site: group 5 is extended to by function group 20, whose N members hold
// no function at the group directly; controller 7.
//
// The floor, on the same database: one INSERT..SELECT (or DELETE) for the
// stored rows and one INSERT..SELECT for the queued commands.
//
// Counters: statements per change, commands queued.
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

struct FgSite {
  explicit FgSite(long members) {
    testing::SiteBuilder(env.owner())
        .Controller(kController, {.zones = {2, 4}})
        .MasterDoorGroup(kGroup, "Everyone", {})
        .Credentials(1, members, {.user = 1})
        .FunctionGroup(20, "Cleaners")
        .FunctionGroupExtension(30, 20, "12")
        .ExtensionFunction(40, 30, kGroup, 1);
    env.owner().Execute(
        "INSERT INTO UserCredentialFunctionGroups (CredentialID, FunctionGroupID)"
        " SELECT CredentialID, 20 FROM UserCredentials");
    SiteBuilt(env.owner());
  }
  testing::EngineFixture env{BenchBackend()};
};

// Joining (kChangeAdd) or leaving (kChangeRemove), the other change undone
// untimed.
void FgCredentials(benchmark::State& st, Integer timed) {
  FgSite site(st.range(0));
  db::Connection& conn = *site.env.connection;
  const Integer untimed = timed == kChangeAdd ? kChangeRemove : kChangeAdd;
  long queued = 0;
  if (timed == kChangeRemove) UpdateUserCredentialsInFG(kChangeAdd, kController, kGroup);
  TakeQueuedCommands(site.env.owner());
  OperationCounters counters(conn);
  for (auto _ : st) {
    ResetTransactionIDs();
    counters.Start();
    UpdateUserCredentialsInFG(timed, kController, kGroup);
    counters.Stop();
    st.PauseTiming();
    queued = TakeQueuedCommands(site.env.owner());
    UpdateUserCredentialsInFG(untimed, kController, kGroup);
    TakeQueuedCommands(site.env.owner());
    st.ResumeTiming();
  }
  counters.Report(st);
  st.counters["queued"] = static_cast<double>(queued);
}

void FgCredentialsJoin(benchmark::State& st) {
  FgCredentials(st, kChangeAdd);
}
void FgCredentialsLeave(benchmark::State& st) {
  FgCredentials(st, kChangeRemove);
}

// One command per member of function group 20; controller and type are
// parameters.
std::string FloorQueueOfMembers() {
  return FloorQueue("1", "?", "?", "CredentialID",
                    "UserCredentialFunctionGroups WHERE FunctionGroupID = 20");
}

void FgCredentialsJoinFloor(benchmark::State& st) {
  FgSite site(st.range(0));
  db::Connection& conn = site.env.owner();
  OperationCounters counters(conn);
  for (auto _ : st) {
    counters.Start();
    conn.Execute("BEGIN");
    conn.Execute(
        "INSERT INTO PanelFunctionGroupCredentials (ControllerID, MasterDoorGroupID, CredentialID)"
        " SELECT ?, ?, CredentialID FROM UserCredentialFunctionGroups WHERE FunctionGroupID = 20",
        {kController, kGroup});
    conn.Execute(FloorQueueOfMembers(), {kController, "ADD_CREDENTIAL"});
    conn.Execute("COMMIT");
    counters.Stop();
    st.PauseTiming();
    conn.Execute("DELETE FROM PanelFunctionGroupCredentials");
    TakeQueuedCommands(site.env.owner());
    st.ResumeTiming();
  }
  counters.Report(st);
}

void FgCredentialsLeaveFloor(benchmark::State& st) {
  FgSite site(st.range(0));
  db::Connection& conn = site.env.owner();
  const db::Args add{kController, kGroup};
  const char* store =
      "INSERT INTO PanelFunctionGroupCredentials (ControllerID, MasterDoorGroupID, CredentialID)"
      " SELECT ?, ?, CredentialID FROM UserCredentialFunctionGroups WHERE FunctionGroupID = 20";
  conn.Execute(store, add);
  OperationCounters counters(conn);
  for (auto _ : st) {
    counters.Start();
    conn.Execute("BEGIN");
    conn.Execute(FloorQueueOfMembers(), {kController, "DELETE_CREDENTIAL"});
    conn.Execute(
        "DELETE FROM PanelFunctionGroupCredentials WHERE MasterDoorGroupID = ? AND ControllerID = "
        "?",
        {kGroup, kController});
    conn.Execute("COMMIT");
    counters.Stop();
    st.PauseTiming();
    conn.Execute(store, add);
    TakeQueuedCommands(site.env.owner());
    st.ResumeTiming();
  }
  counters.Report(st);
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (long n : {1000, 10000, 100000}) b->Arg(n);
  Milliseconds(b);
}

BENCHMARK(FgCredentialsJoin)->Apply(Sizes);
BENCHMARK(FgCredentialsJoinFloor)->Apply(Sizes);
BENCHMARK(FgCredentialsLeave)->Apply(Sizes);
BENCHMARK(FgCredentialsLeaveFloor)->Apply(Sizes);

}  // namespace
}  // namespace mdg
