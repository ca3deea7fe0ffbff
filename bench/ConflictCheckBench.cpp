// How the conflict checks scale with the credentials of the group being
// saved or changed: the save check (door group list) and the door group
// change check (door by door, and per controller), each the credential and
// the function group extension procedure, as the warning dialog calls them.
//
// Site: group 5 "Everyone" holds N credentials (function 1) and door group
// 10 on door 1 of controller 7; group 6 "Few" holds 100 of them (function 1,
// the same set) and door group 11. Sharing:
// - kApart: door group 11 is on door 2, so no door is shared (the target
//   case: a large group that shares no door must be answered at once);
// - kShared: door group 11 is on door 1 as well, so every credential of
//   group 6 is judged, and found in agreement.
// Each check is timed from both sides (saving or changing group 5 and 6).
//
// Counters: rows found (0 everywhere: identical sets never conflict).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/BenchSite.h"
#include "bench/OperationCounters.h"
#include "platform/db/Connection.h"
#include "testsupport/EngineFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

constexpr Long kEveryone = 5, kFew = 6;
constexpr long kFewCredentials = 100;
enum Sharing : long { kApart = 0, kShared = 1 };
enum Check : long { kSave = 0, kChangePerDoor = 1, kChangePerController = 2 };

struct ConflictSite {
  explicit ConflictSite(long credentials, bool shared) {
    testing::SiteBuilder(env.owner())
        .Controller(7, {.zones = {1, 2}})
        .DoorGroup(10, "Everywhere", {{7, 1}})
        .DoorGroup(11, "Somewhere", {{7, shared ? 1 : 2}})
        .MasterDoorGroup(kEveryone, "Everyone", {10})
        .MasterDoorGroup(kFew, "Few", {11})
        .Credentials(1, credentials, {.user = 1})
        .CredentialFunctions(1, credentials, 1, kEveryone)
        .CredentialFunctions(1, kFewCredentials, 1, kFew)
        .FunctionGroup(20, "Cleaners", {1, 2, 3})
        .FunctionGroupExtension(30, 20, "12")
        .ExtensionFunction(40, 30, kEveryone, 1)
        .ExtensionFunction(41, 30, kFew, 1);
    door = std::to_string(testing::CountRows(
        env.owner(),
        "SELECT MIN(AccessZoneID) FROM ControllerStdAccesszones WHERE ControllerID = 7"));
    SiteBuilt(env.owner());
  }
  testing::EngineFixture env{BenchBackend()};
  std::string door;  // door 1 of controller 7, as a zone list
};

// The arguments the warning dialog passes for the group and check.
db::Args ArgsFor(Check check, Long group, const ConflictSite& site) {
  const Long doorGroup = group == kEveryone ? 10 : 11;
  switch (check) {
    case kSave:
      return {group, std::to_string(doorGroup)};
    case kChangePerDoor:
      return {group, "7", site.door, doorGroup};
    case kChangePerController:
      return {group, "7"};
  }
  return {};
}

void ConflictCheck(benchmark::State& st) {
  const long credentials = st.range(0);
  const auto sharing = static_cast<Sharing>(st.range(1));
  const auto check = static_cast<Check>(st.range(2));
  const Long group = st.range(3) == 0 ? kEveryone : kFew;
  ConflictSite site(credentials, sharing == kShared);
  db::Connection& conn = *site.env.connection;
  const db::Args args = ArgsFor(check, group, site);
  const char* credentialsProc =
      check == kSave ? "kek_FetchConflictingCredentialsControllersforMDG"
                     : "kek_FetchConflictingCredentialsControllersforMDGDueToDGChange";
  const char* extensionsProc =
      check == kSave ? "kek_FetchConflictingFunctionGroupControllersforMDG"
                     : "kek_FetchConflictingFunctionGroupControllersforMDGDueToDGChange";
  long found = 0;
  OperationCounters counters(conn);
  for (auto _ : st) {
    counters.Start();
    found = conn.Call(credentialsProc, args).RecordCount() +
            conn.Call(extensionsProc, args).RecordCount();
    counters.Stop();
  }
  counters.Report(st);
  st.counters["found"] = static_cast<double>(found);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"credentials", "shared", "check", "checksFew"});
  for (long n : {1000L, 100000L, 1000000L}) {
    for (long sharing : {kApart, kShared}) {
      for (long check : {kSave, kChangePerDoor, kChangePerController}) {
        for (long side : {0L, 1L}) b->Args({n, sharing, check, side});
      }
    }
  }
}
BENCHMARK(ConflictCheck)->Apply(Sizes)->Apply(Milliseconds)->Iterations(5);

}  // namespace
}  // namespace mdg
