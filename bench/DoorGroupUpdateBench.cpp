// A door group update that changes nothing, through the component object as
// the host calls it: door group "Lobby" is in a group holding N credentials
// that are all stored on the door group's controller already, and the host
// reports the door group changed without a change to its doors. Nothing is
// written but the group's locks and the update's own bookkeeping, so its
// cost should not grow with N.
//
// Counters: statements per update (the component's own connection).
#include <benchmark/benchmark.h>

#include "bench/BenchSite.h"
#include "bench/OperationCounters.h"
#include "testsupport/ComponentFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

constexpr Long kGroup = 5;
constexpr Long kController = 7;
constexpr Long kLobby = 10;

struct UpdateSite {
  explicit UpdateSite(long credentials) {
    db::Connection& owner = f.env.owner();
    testing::SiteBuilder(owner)
        .Controller(kController, {.zones = {2}, .mazPool = 4})
        .DoorGroup(kLobby, "Lobby", {{kController, 2}})
        .MasterDoorGroup(kGroup, "Everyone", {kLobby})
        .MasterAccessZone(kController, 1, {2}, {kGroup})
        .Credentials(1, credentials, {.user = 1})
        .CredentialFunctions(1, credentials, 1, kGroup);
    owner.Execute(
        "INSERT INTO PanelCredentialZones"
        " (ControllerID, MasterDoorGroupID, CredentialID, MasterAccessZoneIndex)"
        " SELECT ?, ?, CredentialID, 1 FROM UserCredentialFunctions WHERE MasterDoorGroupID = ?",
        {kController, kGroup, kGroup});
    SiteBuilt(owner);
    f.AnswerEveryQuestionYes(shown);
  }
  testing::ComponentFixture f{BenchBackend()};
  int shown = 0;
};

void DoorGroupUpdateThatChangesNothing(benchmark::State& st) {
  UpdateSite site(st.range(0));
  TolvekMasterDoorGroup& component = *site.f.component;
  // The first update opens the component's connection; it is not timed.
  if (!component.UpdateMDGWhenDoorGroupChanged(kLobby, "Lobby") ||
      component.GetDBConnection() == nullptr) {
    st.SkipWithError("the update failed");
    return;
  }
  db::Connection& conn = *component.GetDBConnection();
  OperationCounters counters(conn);
  for (auto _ : st) {
    counters.Start();
    const bool updated = component.UpdateMDGWhenDoorGroupChanged(kLobby, "Lobby");
    counters.Stop();
    if (!updated || &conn != component.GetDBConnection()) {
      st.SkipWithError("the update failed or changed connections");
      break;
    }
  }
  counters.Report(st);
  st.counters["dialogs shown"] = site.shown;
}
BENCHMARK(DoorGroupUpdateThatChangesNothing)->Apply(CredentialSizes);

}  // namespace
}  // namespace mdg
