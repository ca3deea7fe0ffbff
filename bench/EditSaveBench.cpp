// A whole edit of a master door group, saved with the properties dialog's
// OK: the group leaves one controller, joins another and moves to another
// zone on a third, while it holds N credentials directly and N/10 through a
// function group. Everything the save does is timed: the checks, the locks,
// the zones, the stored rows, the queued commands and the commit.
//
// Site: controllers 7, 9 and 12. "Main" (5) holds Lobby (7:2) and North
// (9:3), and shares its zone on 7 with "Other" (6), which holds Lobby too.
// Edit A: Main leaves North (9) and gains Garage (12:5) and Annex (7:4), so
// on 7 it needs a zone of its own. Edit B is the way back. The iterations
// alternate A and B, so that each starts from the site the other left.
//
// The floor, on the same site: the same rows with one plain statement per
// table and controller (the rows of the leaving controller deleted, those of
// the joining one inserted, the zone index of the direct credentials changed
// on the third, one command queued per row), in one transaction, alternating
// the same way. (Credentials through a function group reach a zone through
// the function group's own index, which a move of the group leaves alone.)
//
// FlagOnlyEdit: the same group, only its Tag flag changed and saved;
// FlagOnlyEditOwnZones: the same where the group shares no zone.
//
// Counters: queued commands, and the process's peak memory while the save
// ran (MB; it includes what the benchmark itself holds, which is
// what the process held just before: held before MB).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSite.h"
#include "bench/OperationCounters.h"
#include "platform/db/Transaction.h"
#include "testsupport/FMainViewSaveFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

constexpr Long kMain = 5;
constexpr Long kLobby = 10;
constexpr Long kNorth = 11;
constexpr Long kGarage = 12;
constexpr Long kAnnex = 14;

struct EditSite {
  explicit EditSite(long credentials, const std::vector<Long>& door_groups = {kLobby, kNorth}) {
    db::Connection& owner = f.env.owner();
    const long through_groups = credentials / 10;
    {
      db::Transaction tx(owner);
      testing::SiteBuilder(owner)
          .Controller(7, {.zones = {2, 4}, .mazPool = 4})
          .Controller(9, {.zones = {3}, .mazPool = 2})
          .Controller(12, {.zones = {5}, .mazPool = 2})
          .DoorGroup(kLobby, "Lobby", {{7, 2}})
          .DoorGroup(kNorth, "North", {{9, 3}})
          .DoorGroup(kGarage, "Garage", {{12, 5}})
          .DoorGroup(kAnnex, "Annex", {{7, 4}})
          .MasterDoorGroup(kMain, "Main", {})
          .MasterDoorGroup(6, "Other", {kLobby})
          .MasterAccessZone(7, 1, {2}, {6})
          .Credentials(1, credentials + through_groups, {.user = 1})
          .CredentialFunctions(1, credentials, 1, kMain)
          .FunctionGroup(20, "Cleaners")
          .FunctionGroupExtension(30, 20, "1")
          .ExtensionFunction(40, 30, kMain, 1);
      owner.Execute(
          "INSERT INTO UserCredentialFunctionGroups (CredentialID, FunctionGroupID)"
          " SELECT CredentialID, 20 FROM UserCredentials WHERE CredentialID > ?",
          {credentials});
      tx.Commit();
    }
    SiteBuilt(owner);
    // Main gets its door groups through the dialog, as an operator gives
    // them: the rows stored are then the ones a save stores.
    Prepare({}, door_groups);
    f.PressOK();
    SiteBuilt(owner);
  }

  // Opens Main and moves the door groups, ready for OK.
  void Prepare(const std::vector<Long>& leave, const std::vector<Long>& join) {
    std::unique_ptr<db::Connection> conn = f.env.site.OpenInRole();
    conn->SetFaultHook(counted);
    f.dialog.SetDBConnection(std::move(conn));
    f.host().Clear();
    f.Open(kMain);
    f.RemoveMembers(leave);
    f.AddMembers(join);
  }

  // True when the host heard of the edit.
  bool Saved() const {
    for (const std::string& c : f.env.host->CallBacks()) {
      if (c.rfind("EDIT:", 0) == 0) return true;
    }
    return false;
  }

  testing::FMainViewSaveFixture f{BenchBackend()};
  // What the dialog's connection ran (it closes on OK).
  std::shared_ptr<CountingHook> counted = std::make_shared<CountingHook>();
};

// Times the OK of saves that `prepare` readies on the dialog, untimed; its
// second argument alternates from false, so that each save can undo the
// one before.
void TimeSaves(benchmark::State& st, const std::function<void(EditSite&, bool)>& prepare,
               const std::vector<Long>& door_groups = {kLobby, kNorth}) {
  EditSite site(st.range(0), door_groups);
  if (!site.Saved()) {
    st.SkipWithError("the group's door groups were not saved");
    return;
  }
  TakeQueuedCommands(site.f.env.owner());
  bool there = false;
  long queued = 0;
  OperationCounters counters([] { return nullptr; }, OperationCounters::Memory::kEachOperation);
  for (auto _ : st) {
    st.PauseTiming();
    prepare(site, there);
    site.counted->Take();
    counters.Start();
    st.ResumeTiming();
    site.f.PressOK();
    st.PauseTiming();
    counters.Stop();
    counters.Add(site.counted->Take());
    if (!site.Saved()) {
      st.SkipWithError("the edit was not saved");
      break;
    }
    queued = TakeQueuedCommands(site.f.env.owner());
    there = !there;
    st.ResumeTiming();
  }
  st.counters["queued"] = static_cast<double>(queued);
  counters.Report(st);
}

void EditThatJoinsLeavesAndRezones(benchmark::State& st) {
  TimeSaves(st, [](EditSite& site, bool there) {
    if (there) {
      site.Prepare({kGarage, kAnnex}, {kNorth});
    } else {
      site.Prepare({kNorth}, {kGarage, kAnnex});
    }
  });
}

// Only the group's Tag flag changes (set, then cleared): every zone of the
// group takes the new flag on each of its controllers.
void ToggleTag(EditSite& site, bool there) {
  site.Prepare({}, {});
  site.f.dialog.chkTag().SetValue(there ? controls::kUnchecked : controls::kChecked);
}

void FlagOnlyEdit(benchmark::State& st) {
  TimeSaves(st, ToggleTag);
}

// The same where the group shares no zone (it holds North alone, on
// controller 9): its zone takes the flag and its credentials stay as they
// are, so the save does the same work at any N.
void FlagOnlyEditOwnZones(benchmark::State& st) {
  TimeSaves(st, ToggleTag, {kNorth});
}

// One direction of the floor: `from` loses the group's rows, `to` gains
// them, and the rows on 7 take zone index `index`.
void FloorEdit(db::Connection& conn, Long from, Long to, int index) {
  // One command per stored row of the group on a controller, of the table.
  const auto queue = [](const char* table) {
    return FloorQueue("?", "ControllerID", "?", "CredentialID",
                      std::string(table) + " WHERE ControllerID = ? AND MasterDoorGroupID = ?");
  };
  db::Transaction tx(conn);
  conn.Execute(queue("PanelCredentialZones"), {1, "DELETE_CREDENTIAL", from, kMain});
  conn.Execute(queue("PanelFunctionGroupCredentials"), {1, "DELETE_CREDENTIAL", from, kMain});
  conn.Execute("DELETE FROM PanelCredentialZones WHERE ControllerID = ? AND MasterDoorGroupID = ?",
               {from, kMain});
  conn.Execute(
      "DELETE FROM PanelFunctionGroupCredentials WHERE ControllerID = ? AND MasterDoorGroupID = ?",
      {from, kMain});
  conn.Execute(
      "INSERT INTO PanelCredentialZones"
      " (ControllerID, MasterDoorGroupID, CredentialID, MasterAccessZoneIndex)"
      " SELECT ?, ?, CredentialID, 1 FROM UserCredentialFunctions WHERE MasterDoorGroupID = ?",
      {to, kMain, kMain});
  conn.Execute(
      "INSERT INTO PanelFunctionGroupCredentials (ControllerID, MasterDoorGroupID, CredentialID)"
      " SELECT ?, ?, CredentialID FROM UserCredentialFunctionGroups WHERE FunctionGroupID = 20",
      {to, kMain});
  conn.Execute(queue("PanelCredentialZones"), {2, "ADD_CREDENTIAL", to, kMain});
  conn.Execute(queue("PanelFunctionGroupCredentials"), {2, "ADD_CREDENTIAL", to, kMain});
  conn.Execute(
      "UPDATE PanelCredentialZones SET MasterAccessZoneIndex = ?"
      " WHERE ControllerID = 7 AND MasterDoorGroupID = ?",
      {index, kMain});
  conn.Execute(queue("PanelCredentialZones"), {3, "ADD_CREDENTIAL", 7, kMain});
  tx.Commit();
}

void EditThatJoinsLeavesAndRezonesFloor(benchmark::State& st) {
  EditSite site(st.range(0));
  TakeQueuedCommands(site.f.env.owner());
  db::Connection& conn = site.f.env.owner();
  bool there = false;
  long queued = 0;
  OperationCounters counters(conn);
  for (auto _ : st) {
    counters.Start();
    FloorEdit(conn, there ? 12 : 9, there ? 9 : 12, there ? 1 : 2);
    counters.Stop();
    st.PauseTiming();
    queued = TakeQueuedCommands(site.f.env.owner());
    there = !there;
    st.ResumeTiming();
  }
  st.counters["queued"] = static_cast<double>(queued);
  counters.Report(st);
}

BENCHMARK(EditThatJoinsLeavesAndRezones)->Apply(CredentialSizes);
BENCHMARK(EditThatJoinsLeavesAndRezonesFloor)->Apply(CredentialSizes);
BENCHMARK(FlagOnlyEdit)->Apply(CredentialSizes);
BENCHMARK(FlagOnlyEditOwnZones)->Apply(CredentialSizes);

}  // namespace
}  // namespace mdg
