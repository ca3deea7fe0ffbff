// A door group change that reaches K master door groups: the host gives
// door group "Lobby" a door on another controller (or takes it away again),
// and the component's whole update, as the host calls it, makes every group
// holding Lobby join (or leave) that controller: a zone claimed there, the
// groups' credentials stored and queued (or deleted and queued).
//
// Site: Lobby is on controller 7 (door 2); K groups each hold Lobby and
// 1,000 credentials of their own, all stored on 7 in one shared zone.
// Controller 9 has door 3. The iterations alternate the door on 9 given and
// taken, so that each starts from the site the other left.
//
// The floor, on the same site: the same rows and commands with one plain
// statement per table, in one transaction, alternating the same way.
//
// Counters: statements per update (the component's own connection), queued
// commands.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/BenchSite.h"
#include "bench/OperationCounters.h"
#include "platform/db/Transaction.h"
#include "testsupport/ComponentFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

constexpr Long kLobby = 10;
constexpr Long kFirstGroup = 100;
constexpr long kCredentialsPerGroup = 1000;

struct ChangeSite {
  explicit ChangeSite(long groups) : last_group(static_cast<Long>(kFirstGroup + groups - 1)) {
    db::Connection& owner = f.env.owner();
    db::Transaction tx(owner);
    testing::SiteBuilder site(owner);
    site.Controller(7, {.zones = {2}, .mazPool = 4})
        .Controller(9, {.zones = {3}, .mazPool = 4})
        .DoorGroup(kLobby, "Lobby", {{7, 2}});
    std::vector<long> all;
    for (Long g = kFirstGroup; g <= last_group; ++g) {
      const long first = (g - kFirstGroup) * kCredentialsPerGroup + 1;
      site.MasterDoorGroup(g, "Group " + std::to_string(g), {kLobby})
          .Credentials(first, kCredentialsPerGroup, {.user = 1})
          .CredentialFunctions(first, kCredentialsPerGroup, 1, g);
      all.push_back(g);
    }
    site.MasterAccessZone(7, 1, {2}, all);
    owner.Execute(
        "INSERT INTO PanelCredentialZones"
        " (ControllerID, MasterDoorGroupID, CredentialID, MasterAccessZoneIndex)"
        " SELECT 7, MasterDoorGroupID, CredentialID, 1 FROM UserCredentialFunctions");
    tx.Commit();
    SiteBuilt(owner);
    f.AnswerEveryQuestionYes(shown);
  }

  // What the host does to Lobby before it reports the change.
  void GiveDoorOn9(bool give) {
    f.env.owner().Execute(
        give ? "INSERT INTO DoorGroupsToAccessZones (DoorGroupID, AccessZoneID)"
               " SELECT ?, AccessZoneID FROM ControllerStdAccesszones WHERE ControllerID = 9"
             : "DELETE FROM DoorGroupsToAccessZones WHERE DoorGroupID = ? AND AccessZoneID IN"
               " (SELECT AccessZoneID FROM ControllerStdAccesszones WHERE ControllerID = 9)",
        {kLobby});
  }

  Long last_group;
  testing::ComponentFixture f{BenchBackend()};
  int shown = 0;
};

void DoorGroupChangeReachingGroups(benchmark::State& st) {
  ChangeSite site(st.range(0));
  TolvekMasterDoorGroup& component = *site.f.component;
  bool given = false;
  long queued = 0;
  OperationCounters counters([&component] { return component.GetDBConnection(); },
                             OperationCounters::Memory::kEachOperation);
  for (auto _ : st) {
    st.PauseTiming();
    given = !given;
    site.GiveDoorOn9(given);
    counters.Start();
    st.ResumeTiming();
    const bool updated = component.UpdateMDGWhenDoorGroupChanged(kLobby, "Lobby");
    st.PauseTiming();
    counters.Stop();
    const long stored = testing::CountRows(
        site.f.env.owner(), "SELECT COUNT(*) FROM PanelCredentialZones WHERE ControllerID = 9");
    if (!updated || stored != (given ? st.range(0) * kCredentialsPerGroup : 0)) {
      st.SkipWithError("the update did not store (or delete) every credential on 9");
      break;
    }
    queued = TakeQueuedCommands(site.f.env.owner());
    st.ResumeTiming();
  }
  counters.Report(st);
  st.counters["queued"] = static_cast<double>(queued);
  st.counters["dialogs shown"] = site.shown;
}

// One direction of the floor: the groups join controller 9 (zone 1 claimed
// and linked, every credential stored and queued) or leave it.
void FloorChange(db::Connection& conn, bool join, Long first, Long last) {
  const std::string queue =
      FloorQueue("1", "9", "?", "CredentialID", "PanelCredentialZones WHERE ControllerID = 9");
  db::Transaction tx(conn);
  if (join) {
    conn.Execute(
        "UPDATE ControllerMasterAccessZones SET SAZ1 = 3, bUsedByAnyMDG = 1"
        " WHERE ControllerID = 9 AND MasterAccessZoneIndex = 1");
    conn.Execute(
        "INSERT INTO MasterDoorGroupsToMAZs (MasterDoorGroupID, ControllerMasterAccessZoneID)"
        " SELECT g.MasterDoorGroupID, z.ControllerMasterAccessZoneID FROM MasterDoorGroups g"
        " CROSS JOIN ControllerMasterAccessZones z WHERE z.ControllerID = 9"
        " AND z.MasterAccessZoneIndex = 1 AND g.MasterDoorGroupID BETWEEN ? AND ?",
        {first, last});
    conn.Execute(
        "INSERT INTO PanelCredentialZones"
        " (ControllerID, MasterDoorGroupID, CredentialID, MasterAccessZoneIndex)"
        " SELECT 9, MasterDoorGroupID, CredentialID, 1 FROM UserCredentialFunctions"
        " WHERE MasterDoorGroupID BETWEEN ? AND ?",
        {first, last});
    conn.Execute(queue, {"ADD_CREDENTIAL"});
  } else {
    conn.Execute(queue, {"DELETE_CREDENTIAL"});
    conn.Execute("DELETE FROM PanelCredentialZones WHERE ControllerID = 9");
    conn.Execute(
        "DELETE FROM MasterDoorGroupsToMAZs WHERE ControllerMasterAccessZoneID IN"
        " (SELECT ControllerMasterAccessZoneID FROM ControllerMasterAccessZones"
        " WHERE ControllerID = 9)");
    conn.Execute(
        "UPDATE ControllerMasterAccessZones SET SAZ1 = 0, bUsedByAnyMDG = 0"
        " WHERE ControllerID = 9");
  }
  tx.Commit();
}

void DoorGroupChangeReachingGroupsFloor(benchmark::State& st) {
  ChangeSite site(st.range(0));
  db::Connection& conn = site.f.env.owner();
  bool join = false;
  long queued = 0;
  OperationCounters counters(conn);
  for (auto _ : st) {
    join = !join;
    counters.Start();
    FloorChange(conn, join, kFirstGroup, site.last_group);
    counters.Stop();
    st.PauseTiming();
    queued = TakeQueuedCommands(conn);
    st.ResumeTiming();
  }
  st.counters["queued"] = static_cast<double>(queued);
  counters.Report(st);
}

// K groups of 1,000 credentials each.
void Groups(benchmark::internal::Benchmark* b) {
  b->ArgName("groups");
  for (long k : {1, 10, 100}) b->Arg(k);
  Milliseconds(b);
}

BENCHMARK(DoorGroupChangeReachingGroups)->Apply(Groups);
BENCHMARK(DoorGroupChangeReachingGroupsFloor)->Apply(Groups);

}  // namespace
}  // namespace mdg
