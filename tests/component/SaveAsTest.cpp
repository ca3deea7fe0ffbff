// Save As through the component object: the right to add, the timer, the
// copy, what the host and its audit trail are told, and the mouse pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component/SaveAsDialog.h"
#include "component/SaveAsFixture.h"
#include "component/TolvekMasterDoorGroup.h"
#include "platform/errors/Error.h"
#include "testsupport/BackendTest.h"
#include "testsupport/CatalogOverride.h"

namespace mdg {
namespace {

using testing::CountRows;
using testing::SaveAsFixture;

// The tests drive SaveAs on the component object and then compare what the scripted UI, the host
// and the database have recorded. SaveAs itself only notes the source group and starts a timer.
// Firing that timer shows the dialog, runs the fixture's `answer` and makes the copy, so a test
// must set `answer` before it fires. State() is shared with the module procedures, which is why
// some tests plant leftovers there and check that a request neither uses nor loses them.
constexpr Integer kArrow = 1;

// Bases are built in the order listed, so the parameterised base exists before SaveAsFixture is
// given its backend.
class SaveAsTest : public testing::OnBothBackends, protected SaveAsFixture {
 protected:
  SaveAsTest() : SaveAsFixture(SiteBackend()) {
    component.SetParent(env.host);
    // Module procedures reach the site through the test's connection.
    State().Component = &env.component;
  }

  // The host calls SaveAs; once it has returned, the timer fires.
  void SaveAsAndRunTimer(Long from) {
    component.SaveAs(from);
    // This also fails when the host refuses the right to add, as no timer is started then. A
    // failed ASSERT leaves only this helper, and the calling test goes on.
    ASSERT_EQ(env.ui.PendingTimers().size(), 1u);
    env.ui.FireAllTimers();
  }

  // The DetailLogEvent texts, in order.
  std::vector<std::string> DetailTexts() const {
    std::vector<std::string> out;
    for (const auto& c : env.host->CallsTo("DetailLogEvent")) out.push_back(c.args.at(0));
    return out;
  }

  // The database assigns the copy's ID, so tests look it up by the exact name they expect to be
  // stored.
  Long IdOf(const std::string& name) {
    return env.owner()
        .Query("SELECT MasterDoorGroupID FROM MasterDoorGroups WHERE MasterDoorGroupName = ?",
               {name})
        .Field("MasterDoorGroupID")
        .AsLong();
  }

  // As a member of the derived class it is destroyed before `env`, whose host it was given as
  // parent.
  TolvekMasterDoorGroup component;
};

TEST_P(SaveAsTest, WithoutTheRightToAddNoTimerIsStartedAndTheHostHearsNothing) {
  env.host->can_add_new = false;
  component.SaveAs(5);

  // The source ID is noted even when the request is refused.
  EXPECT_EQ(State().SaveAsFromMDGID, 5);
  ASSERT_EQ(env.ui.message_boxes.size(), 1u);
  EXPECT_EQ(env.ui.message_boxes[0].text, "GRS(2654)");
  EXPECT_EQ(env.ui.message_boxes[0].title, "GRS(2652)");
  EXPECT_EQ(env.ui.message_boxes[0].icon, ui::Icon::kInformation);
  EXPECT_TRUE(env.ui.CallsStartingWith("SetTimer").empty());
  EXPECT_TRUE(env.ui.PendingTimers().empty());
  // Unlike a cancelled dialog, a refusal does not even send SHUTDOWN2.
  EXPECT_TRUE(env.host->calls.empty());
}

TEST_P(SaveAsTest, SaveAsReturnsBeforeAskingAndTheOneShotTimerAsksOnce) {
  component.SaveAs(5);
  EXPECT_EQ(env.ui.calls, (std::vector<std::string>{"SetTimer:100"}));
  ASSERT_EQ(env.ui.PendingTimers(), (std::vector<Long>{State().SaveAsTimerID}));
  EXPECT_EQ(shown, 0);

  env.ui.FireAllTimers();
  // The kill comes directly after the SetTimer call. Stopping the timer first keeps a dialog that
  // stays open longer than the interval from being asked for again.
  EXPECT_EQ(env.ui.calls.at(1), "KillTimer:" + std::to_string(State().SaveAsTimerID));
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(env.ui.PendingTimers().empty());
  EXPECT_FALSE(TheSaveAsDialog().IsLoaded());
}

TEST_P(SaveAsTest, CancellingSendsShutdown2AndNothingElse) {
  env.ui.SetMousePointer(kArrow);
  // Setting the pointer is itself a recorded call, so the record is emptied to leave only the
  // request's own calls.
  env.ui.ClearCalls();
  SaveAsAndRunTimer(5);

  EXPECT_EQ(shown, 1);
  EXPECT_EQ(env.host->CallBacks(), (std::vector<std::string>{"SHUTDOWN2:0:"}));
  EXPECT_EQ(env.host->calls.size(), 1u);
  // Still just Main and Spare.
  EXPECT_EQ(MasterDoorGroupCount(), 2);
  // Nothing was copied, so the pointer is the default one.
  EXPECT_EQ(env.ui.CallsStartingWith("SetMousePointer"),
            (std::vector<std::string>{"SetMousePointer:0"}));
}

TEST_P(SaveAsTest, ACopyWithoutDoorGroupsIsAddedAndLoggedWithoutMembers) {
  ComponentState& s = State();
  // What an earlier request left in the after list does not count.
  s.AfterMDGDoorGroups.ReDim(0);
  // ReDim(0) sets the upper bound, not the count: the list has one slot, index 0, which is why its
  // size is 1 below.
  s.AfterMDGDoorGroups[0] = {10, "Lobby"};
  s.AfterDGListEmpty = false;
  // The blanks around the name are deliberate: the stored name, the ADD callback and the log entry
  // must all carry it trimmed.
  answer = [](FSaveAs& d) { Accept(d, " Copy of Spare "); };
  SaveAsAndRunTimer(6);

  const Long copy = IdOf("Copy of Spare");
  EXPECT_EQ(
      env.host->CallBacks(),
      (std::vector<std::string>{"ADD:" + std::to_string(copy) + ":Copy of Spare", "SHUTDOWN2:0:"}));
  ASSERT_EQ(env.host->CallsTo("LogEvent").size(), 1u);
  EXPECT_EQ(env.host->CallsTo("LogEvent")[0].args,
            (std::vector<std::string>{"GRS(659)", "Master Door Group", std::to_string(copy),
                                      "Copy of Spare", "1172"}));
  // Spare has no door groups. Had the leftover list been used, "Lobby was added to Copy of Spare"
  // would appear here.
  EXPECT_TRUE(DetailTexts().empty());
  // The copy worked on lists of its own: what the state held before is back,
  // so nothing of this request decides the next one.
  EXPECT_FALSE(s.AfterDGListEmpty);
  ASSERT_EQ(s.AfterMDGDoorGroups.size(), 1u);
  EXPECT_EQ(s.AfterMDGDoorGroups[0].DoorGroupID, 10);
  EXPECT_TRUE(env.host->ErrorLocations().empty());
}

TEST_P(SaveAsTest, ACopyWithDoorGroupsLogsEachAsAdded) {
  ComponentState& s = State();
  // The before list as the properties dialog of the source left it: it must
  // not hide Lobby from the copy's audit entries.
  s.BeforeMDGDoorGroups.ReDim(0);
  s.BeforeMDGDoorGroups[0] = {10, "Lobby"};
  s.BeforeDGListEmpty = false;
  answer = [](FSaveAs& d) { Accept(d, "Copy of Main"); };
  SaveAsAndRunTimer(5);

  const Long copy = IdOf("Copy of Main");
  EXPECT_EQ(
      env.host->CallBacks(),
      (std::vector<std::string>{"ADD:" + std::to_string(copy) + ":Copy of Main", "SHUTDOWN2:0:"}));
  EXPECT_EQ(env.host->CallsTo("LogEvent").size(), 1u);
  // The entries follow the door group names, not the IDs: Annex (11) comes before Lobby (10).
  EXPECT_EQ(DetailTexts(), (std::vector<std::string>{"Annex was added to Copy of Main",
                                                     "Lobby was added to Copy of Main"}));
  EXPECT_FALSE(s.BeforeDGListEmpty);
  ASSERT_EQ(s.BeforeMDGDoorGroups.size(), 1u);
  EXPECT_EQ(s.BeforeMDGDoorGroups[0].DoorGroupID, 10);
  EXPECT_FALSE(s.AfterMDGDoorGroups.IsDimensioned()) << "the copy's list went with the request";
  // The audit texts alone do not prove that the links were stored, so the rows for Lobby and Annex
  // are counted too.
  EXPECT_EQ(
      CountRows(env.owner(),
                "SELECT COUNT(*) FROM MasterDoorGroupsToDoorGroups WHERE MasterDoorGroupID = ?",
                {copy}),
      2);
}

TEST_P(SaveAsTest, ACopyTheDatabaseRefusesIsToldToTheOperatorOnly) {
  // The source is deleted after the OK click and the copy still fails, so the copy runs once the
  // dialog has been answered, not inside the click.
  answer = [this](FSaveAs& d) {
    Accept(d, "Copy of Main");
    // Another workstation deletes the source while the name is being asked.
    env.owner().Call("SL_MDG_DeleteMasterDoorGroup", {5});
  };
  SaveAsAndRunTimer(5);

  ASSERT_EQ(env.ui.message_boxes.size(), 1u);
  EXPECT_EQ(env.ui.message_boxes[0].text,
            "Cannot successfully save this Master Door Group under name - Copy of Main");
  EXPECT_EQ(env.ui.message_boxes[0].title, "Tolvek Kandimor");
  EXPECT_EQ(env.ui.message_boxes[0].buttons, ui::Buttons::kOKOnly);
  EXPECT_EQ(env.ui.message_boxes[0].icon, ui::Icon::kInformation);
  EXPECT_EQ(env.host->CallBacks(), (std::vector<std::string>{"SHUTDOWN2:0:"}));
  // SHUTDOWN2 is the only call, so a refusal is not logged as an error, unlike the database
  // failure in the next test.
  EXPECT_EQ(env.host->calls.size(), 1u);
}

TEST_P(SaveAsTest, ADatabaseFailureIsLoggedAndTheComponentServesTheNextRequest) {
  env.connection->SetProcedureCatalog(testing::CatalogOverriding(
      "SL_MDG_SaveAsMasterDoorGroup",
      [](db::Connection&, const db::Args&, db::OutputValues&) -> db::Recordset {
        Raise(err::kDatabaseError, "The database is locked");
      }));
  answer = [](FSaveAs& d) { Accept(d, "Copy of Main"); };
  SaveAsAndRunTimer(5);

  EXPECT_EQ(env.host->ErrorLocations(),
            (std::vector<std::string>{"MasterDoorGroups.TolvekMasterDoorGroup:SaveAsTimerProc"}));
  EXPECT_EQ(env.host->CallsTo("LogError").at(0).args.at(0), "5");
  // The host gets its SHUTDOWN2 after a failure as well, but no ADD.
  EXPECT_EQ(env.host->CallBacks(), (std::vector<std::string>{"SHUTDOWN2:0:"}));
  EXPECT_FALSE(TheSaveAsDialog().IsLoaded());
  EXPECT_EQ(env.ui.MousePointer(), ui::kDefaultPointer);

  env.connection->SetProcedureCatalog(db::InstalledProcedureCatalog());
  // Drops the failed request's calls, so that the comparison below covers the second request
  // alone.
  env.host->Clear();
  SaveAsAndRunTimer(5);
  EXPECT_EQ(env.host->CallBacks(),
            (std::vector<std::string>{
                "ADD:" + std::to_string(IdOf("Copy of Main")) + ":Copy of Main", "SHUTDOWN2:0:"}));
}

// Once the database has kept the copy, the host hears of it, even when the
// copy's door groups cannot be read back for the audit trail.
TEST_P(SaveAsTest, AKeptCopyIsReportedWhenItsAuditEntriesCannotBeWritten) {
  // Only the read of the door groups fails. The copy is a separate procedure and has succeeded by
  // then.
  env.connection->SetProcedureCatalog(testing::CatalogOverriding(
      "SL_MDG_FetchDoorGroupDetailsByMDG",
      [](db::Connection&, const db::Args&, db::OutputValues&) -> db::Recordset {
        Raise(err::kDatabaseError, "the connection was lost");
      }));
  answer = [](FSaveAs& d) { Accept(d, "Copy of Main"); };
  SaveAsAndRunTimer(5);

  const Long copy = IdOf("Copy of Main");
  EXPECT_EQ(
      env.host->CallBacks(),
      (std::vector<std::string>{"ADD:" + std::to_string(copy) + ":Copy of Main", "SHUTDOWN2:0:"}));
  // The failure is still logged, in addition to the ADD.
  EXPECT_EQ(env.host->ErrorLocations(),
            std::vector<std::string>{"MasterDoorGroups.TolvekMasterDoorGroup:SaveAsTimerProc"});
}

TEST_P(SaveAsTest, TheHourglassShowsDuringTheCopyAndThePointerIsPutBack) {
  struct Case {
    const char* name;
    bool procedure_fails;
    bool source_deleted;
  } cases[] = {
      {"copied", false, false},
      {"refused by the database", false, true},
      {"database failure", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case uses the same name, so an earlier case's copy has to go. Main (5) and Spare (6)
    // stay.
    env.owner().Execute("DELETE FROM MasterDoorGroups WHERE MasterDoorGroupID > 6");
    // The start value is no pointer the test expects, so a procedure that is never called fails
    // the hourglass check.
    Integer pointer_during_copy = -1;
    env.connection->SetProcedureCatalog(testing::CatalogOverriding(
        "SL_MDG_SaveAsMasterDoorGroup",
        [&](db::Connection& conn, const db::Args& args, db::OutputValues& out) {
          // Read before the failure is raised, so the failing case records the pointer too.
          pointer_during_copy = env.ui.MousePointer();
          if (c.procedure_fails) Raise(err::kDatabaseError, "The database is locked");
          // The other cases run the real procedure, which refuses by itself once the source is
          // gone.
          return testing::SiteProcedure("SL_MDG_SaveAsMasterDoorGroup")(conn, args, out);
        }));
    answer = [&](FSaveAs& d) {
      Accept(d, "Copy of Spare");
      if (c.source_deleted) env.owner().Call("SL_MDG_DeleteMasterDoorGroup", {6});
    };
    env.ui.SetMousePointer(kArrow);
    SaveAsAndRunTimer(6);

    EXPECT_EQ(pointer_during_copy, ui::kHourglass);
    // After an attempted copy the earlier pointer returns, whereas a cancelled dialog leaves the
    // default one.
    EXPECT_EQ(env.ui.MousePointer(), kArrow);
    // Puts the source back under the same ID for the next case.
    if (c.source_deleted) testing::SiteBuilder(env.owner()).MasterDoorGroup(6, "Spare", {});
  }
}

// TEST_P bodies run only when instantiated; this line does so for the whole suite.
MDG_ON_BOTH_BACKENDS(SaveAsTest);

}  // namespace
}  // namespace mdg
