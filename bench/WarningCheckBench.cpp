// How the warning dialog's capacity checks scale with the C controllers a
// change reaches: the checks run as the dialog runs them when it loads, with
// every controller listed, and find nothing (the answer most saves get).
//
// Site: controllers 1..C, each with standard access zones 1 and 2, a pool of
// two master access zones and, of its function group indexes, three held by
// the function groups below and three by others. Door group 10 is on zone 1
// of every controller; group 5 holds it, and reaches three function groups
// through an extension each.
//
// The checks, by the dialog's warning type (the benchmark's `type`):
// - 5, zones run out: the group's zones after a save, one per controller;
//   each controller is asked for a free master access zone.
// - 6, zones run out after a door group change: the listed controllers
//   without a free zone.
// - 7, more than eight doors: the listed door groups on controllers where
//   they need more than eight standard access zones.
// - 8, the same after a change, for each group holding door group 10,
//   counting the zones it will have.
// - 9, function group indexes run out: for each listed controller, the
//   indexes in use and those the group's function groups hold already.
// Types 5 and 9 ask per controller. Their floors answer the same question
// for every controller with one plain statement.
//
// Counters: statements per check.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "bench/BenchSite.h"
#include "bench/OperationCounters.h"
#include "dialogs/FWarning.h"
#include "platform/db/Placeholders.h"
#include "platform/db/Transaction.h"
#include "services/ComponentState.h"
#include "testsupport/SiteBuilder.h"
#include "testsupport/WarningFixture.h"

namespace mdg {
namespace {

constexpr Long kGroup = 5;
constexpr Long kDoorGroup = 10;
constexpr long kFunctionGroups = 3;

struct WarningSite {
  explicit WarningSite(long controllers) {
    testing::SiteBuilder site(f.env.owner());
    std::vector<testing::ZoneRef> doors;
    db::Transaction tx(f.env.owner());
    for (long c = 1; c <= controllers; ++c) {
      site.Controller(c, {.zones = {1, 2}, .mazPool = 2});
      doors.emplace_back(c, 1);
      all_controllers += (c > 1 ? "," : "") + std::to_string(c);
      controller_ids.push_back(static_cast<Long>(c));
    }
    site.DoorGroup(kDoorGroup, "Everywhere", doors).MasterDoorGroup(kGroup, "Main", {kDoorGroup});
    for (long g = 1; g <= 2 * kFunctionGroups; ++g) {
      site.FunctionGroup(100 + g, "Function group " + std::to_string(g));
      if (g <= kFunctionGroups) {
        site.FunctionGroupExtension(1000 + g, 100 + g, std::to_string(g))
            .ExtensionFunction(10000 + g, 1000 + g, kGroup, 1);
      }
      for (long c = 1; c <= controllers; ++c) site.FunctionGroupIndex(100 + g, c, int(g));
    }
    tx.Commit();
    SiteBuilt(f.env.owner());
  }

  // The dialog's inputs for a check; unloading the dialog clears them.
  void Arrange(WarningType type) {
    FWarning& w = f.warning;
    w.SetDBConnection(f.env.connection.get());
    w.Warning_Type = type;
    w.MasterDoorGroupID = kGroup;
    w.DoorGroupID = kDoorGroup;
    w.ListOfControllers = all_controllers;
    w.ListOfDoorGroups = std::to_string(kDoorGroup);
    if (type != ControllersRunOutofMAZ) return;
    // The group's zones after a save: door 1 of every controller, none before.
    ComponentState& s = State();
    s.AfterMasterAccessZone.Erase();
    s.BeforeMasterAccessZone.Erase();
    for (Long c : controller_ids) {
      MasterAccessZoneEntry e;
      e.ControllerID = c;
      e.SAZ[0] = 1;
      s.AfterMasterAccessZone.Append(e);
    }
    s.AfterMAZEmpty = false;
    s.BeforeMAZEmpty = true;
  }

  testing::WarningFixture f{BenchBackend()};
  std::string all_controllers;
  std::vector<Long> controller_ids;
};

void WarningCheck(benchmark::State& st) {
  const auto type = static_cast<WarningType>(st.range(0));
  WarningSite site(st.range(1));
  db::Connection& conn = *site.f.env.connection;
  OperationCounters counters(conn);
  for (auto _ : st) {
    st.PauseTiming();
    site.Arrange(type);
    counters.Start();
    st.ResumeTiming();

    site.f.Load();

    st.PauseTiming();
    counters.Stop();
    const bool found = !site.f.warning.NoConflict() || site.f.shown != 0;
    site.f.warning.Unload();
    if (found || !site.f.env.host->ErrorLocations().empty()) {
      std::string why = "the check found something or failed:";
      for (const ErrorInfo& e : site.f.env.host->errors) why += " " + e.description;
      st.SkipWithError(why.c_str());
      break;
    }
    st.ResumeTiming();
  }
  counters.Report(st);
}

// The floors: every controller answered by one statement.
void WarningCheckFloor(benchmark::State& st) {
  const bool zones = st.range(0) == ControllersRunOutofMAZ;
  const long controllers = st.range(1);
  WarningSite site(controllers);
  db::Connection& conn = site.f.env.owner();
  db::Args function_groups;
  for (long g = 1; g <= kFunctionGroups; ++g) function_groups.emplace_back(Long(100 + g));
  const std::string sql =
      zones
          // Controllers with a free master access zone.
          ? "SELECT z.ControllerID, COUNT(*) FROM ControllerMasterAccessZones z"
            " WHERE z.bUsedByAnyMDG = 0 AND NOT EXISTS (SELECT 1 FROM MasterDoorGroupsToMAZs l"
            " WHERE l.ControllerMasterAccessZoneID = z.ControllerMasterAccessZoneID)"
            " GROUP BY z.ControllerID"
          // Per controller, the indexes in use and those the function groups hold.
          : "SELECT ControllerID, COUNT(*), COUNT(DISTINCT CASE WHEN FunctionGroupID IN (" +
                db::Placeholders(function_groups.size()) +
                ") THEN FunctionGroupID END) FROM FunctionGroupIDtoFGIndex"
                " WHERE FunctionGroupIndex <> 0 GROUP BY ControllerID";
  const db::Args args = zones ? db::Args{} : function_groups;
  long rows = 0;
  OperationCounters counters(conn);
  for (auto _ : st) {
    counters.Start();
    db::Recordset rs = conn.Query(sql, args);
    for (rows = 0; !rs.IsEOF(); rs.MoveNext()) ++rows;
    counters.Stop();
  }
  counters.Report(st);
  if (rows != controllers) st.SkipWithError("the floor did not answer for every controller");
}

// Each of `types` (warning types) at C = 10, 100 and 1,000 controllers.
void Sizes(benchmark::internal::Benchmark* b, std::initializer_list<long> types) {
  b->ArgNames({"type", "controllers"});
  for (long type : types) {
    for (long controllers : {10L, 100L, 1000L}) b->Args({type, controllers});
  }
  Milliseconds(b);
}

BENCHMARK(WarningCheck)->Apply([](benchmark::internal::Benchmark* b) {
  Sizes(b, {ControllersRunOutofMAZ, ControllersRunOutofMAZDueToDGChange, MAZexceed8SAZLimit,
            MAZexceed8SAZLimitDueToDGChange, ControllersRunOutofFGIndexDuetoDGChange});
});
BENCHMARK(WarningCheckFloor)->Apply([](benchmark::internal::Benchmark* b) {
  Sizes(b, {ControllersRunOutofMAZ, ControllersRunOutofFGIndexDuetoDGChange});
});

}  // namespace
}  // namespace mdg
