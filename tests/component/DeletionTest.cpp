/*
 * Deletes master door groups through the component object on both backends and checks every trace
 * this leaves: database rows, locks, queued controller commands, host transactions, callbacks and
 * audit entries. A deletion goes through a fixed course: the right to delete, the component lock,
 * a question to the operator, the credential locks, the work itself, the closing of the host
 * transactions, the report to the host and the release of the component lock. The tests stop it at
 * different points and check that what was taken by then is given back. The dialogs are answered
 * by scripts that read the fixture's fields, so a test steers the operator by setting them before
 * it calls Delete.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/FMessageBox.h"
#include "dialogs/FWarning.h"
#include "platform/errors/Error.h"
#include "testsupport/BackendTest.h"
#include "testsupport/CatalogOverride.h"
#include "testsupport/ComponentFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

using testing::ComponentFixture;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::Rows;

constexpr Long kMain = 5;   // credentials, two zones (one shared with kOther)
constexpr Long kOther = 6;  // shares the zone on controller 12
constexpr Long kBare = 8;   // no door groups, no zones, no credentials

// Controller 7 holds kMain's own zone 1 (standard zones 2 and 4); controller
// 12 holds zone 1 (standard zone 9), which kMain shares with kOther.
// Credential 100 (Ann Lee) holds a function at kMain and is stored on both
// controllers for it.
class DeletionTest : public testing::OnBothBackends {
 protected:
  // The seed gives kMain one zone of its own and one shared zone, so a single deletion shows both
  // what is freed and what has to stay.
  DeletionTest() {
    testing::SiteBuilder(f.env.owner())
        .Controller(7, {.name = "North", .zones = {2, 4}, .mazPool = 3})
        .Controller(12, {.name = "South", .zones = {9}, .mazPool = 3})
        .DoorGroup(10, "Lobby", {{7, 2}, {7, 4}})
        .DoorGroup(11, "Yard", {{12, 9}})
        .MasterDoorGroup(kMain, "Main", {10, 11})
        .MasterDoorGroup(kOther, "Other", {11})
        .MasterDoorGroup(kBare, "Bare", {})
        .MasterAccessZone(7, 1, {2, 4}, {kMain})
        .MasterAccessZone(12, 1, {9}, {kMain, kOther})
        .User(1, "Ann", "Lee")
        .Credential(100, {.user = 1})
        .CredentialFunction(100, 1, kMain)
        .PanelCredentialZone(7, kMain, 100, 1)
        .PanelCredentialZone(12, kMain, 100, 1);
    // The operator answers Yes unless a test says otherwise.
    // The lock warning only tells; the deletion warning asks.
    f.Answer<FWarning>("FWarning", warnings_shown, [this](FWarning& w) -> controls::Button& {
      // FWarning serves two purposes, told apart by its type. The script looks at the type and at
      // the answer when the dialog is shown, so a test may change the answer after construction.
      if (w.Warning_Type == Locks) return w.cmdOK();
      return yes ? w.cmdYes() : w.cmdNo();
    });
    f.Answer<FMessageBox>(
        "FMessageBox", confirmations_shown,
        [this](FMessageBox& b) -> controls::Button& { return yes ? b.cmdYes() : b.cmdNo(); });
  }

  bool Delete(Long id) {
    f.component->SetMasterDoorGroupID(id);
    // Setting the ID may already have called the host. Clearing the record afterwards leaves only
    // the calls of the deletion itself.
    f.env.host->Clear();
    return f.component->DeleteMasterDoorGroup();
  }
  long Count(const std::string& sql) { return testing::CountRows(f.env.owner(), sql); }
  bool GroupExists(Long id) {
    return Count("SELECT COUNT(*) FROM MasterDoorGroups WHERE MasterDoorGroupID = " +
                 std::to_string(id)) == 1;
  }
  // Queued commands as "controller,command,device".
  Rows Commands() {
    // The columns are joined into one string and sorted, so tests can compare whole commands
    // without depending on the order they were queued in.
    return f.env.RowsOf(
        "SELECT ControllerID || ',' || DeviceType || ',' || DeviceID FROM TransactionSets "
        "ORDER BY ControllerID, DeviceType, DeviceID");
  }
  // Zones in use, as "controller:index".
  Rows ZonesInUse() {
    return f.env.RowsOf(
        "SELECT ControllerID || ':' || MasterAccessZoneIndex FROM ControllerMasterAccessZones "
        "WHERE bUsedByAnyMDG <> 0 ORDER BY ControllerID, MasterAccessZoneIndex");
  }
  // A lock of this operator that an earlier save left behind.
  void LeftOverLockOnCredential100() {
    // The row belongs to the operator the tests run as, in contrast to the rows of Operator2,
    // which stand for somebody else's lock.
    f.env.owner().Execute(
        "INSERT INTO CredentialLocks (CredentialID, OperatorName, WorkstationName) "
        "VALUES (100, 'Operator1', 'WS1')");
  }

  ComponentFixture f{SiteBackend()};
  // The operator's answer to both questions; the lock warning is closed with OK whatever it says.
  bool yes = true;
  // The answer scripts count up from here. A test that runs several cases has to set the counts
  // back to zero itself.
  int warnings_shown = 0;
  int confirmations_shown = 0;
};

TEST_P(DeletionTest, WithoutTheRightToDeleteOnlyTheMessageIsShown) {
  f.env.host->can_delete = false;

  EXPECT_FALSE(Delete(kMain));

  ASSERT_EQ(f.env.ui.message_boxes.size(), 1u);
  EXPECT_EQ(f.env.ui.message_boxes[0].text, "GRS(2678)");
  EXPECT_EQ(f.env.ui.message_boxes[0].title, "GRS(2652)");
  EXPECT_EQ(f.env.ui.message_boxes[0].icon, ui::Icon::kInformation);
  // The right is checked before anything is locked, so there is nothing to release either.
  EXPECT_THAT(f.Calls("LockComponent"), IsEmpty());
  EXPECT_THAT(f.Calls("ReleaseComponent"), IsEmpty());
  // The count of shown warnings couldn't prove this, because a group with nothing to lose shows no
  // warning even when the check does run.
  EXPECT_EQ(f.Unloads("FWarning"), 0) << "no check ran";
  EXPECT_TRUE(GroupExists(kMain));
  EXPECT_EQ(f.env.ui.MousePointer(), ui::kDefaultPointer);
}

TEST_P(DeletionTest, TheWarningAsksWhenSomethingGoesWithTheGroupElseTheConfirmation) {
  struct Case {
    const char* name;
    Long id;
    bool yes;
    int warnings, confirmations;
    bool deleted;
  } cases[] = {
      // In this order: a No leaves the group for the Yes that follows.
      {"credentials, No", kMain, false, 1, 0, false},
      {"credentials, Yes", kMain, true, 1, 0, true},
      {"nothing else, No", kBare, false, 0, 1, false},
      {"nothing else, Yes", kBare, true, 0, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The counts are compared case by case, so they must not add up over the loop.
    warnings_shown = confirmations_shown = 0;
    yes = c.yes;
    // This also proves that the No of the case before really left the group in place.
    ASSERT_TRUE(GroupExists(c.id));

    EXPECT_EQ(Delete(c.id), c.deleted);

    EXPECT_EQ(warnings_shown, c.warnings);
    // Exactly one of the two dialogs asks. Group 5 has a credential and gets the warning; group 8
    // has nothing that goes with it and gets the plain confirmation.
    EXPECT_EQ(confirmations_shown, c.confirmations);
    EXPECT_EQ(GroupExists(c.id), !c.deleted);
    // A No tells the host nothing at all, not even a cancellation.
    EXPECT_EQ(f.env.host->CallBacks(),
              c.deleted ? Rows{"DELETE:" + std::to_string(c.id) + ":"} : Rows{});
    // The component lock is taken and given back either way.
    EXPECT_THAT(f.Calls("LockComponent"), ElementsAre("44|" + std::to_string(c.id)));
    EXPECT_THAT(f.Calls("ReleaseComponent"), ElementsAre("44|" + std::to_string(c.id)));
    EXPECT_FALSE(TheForms().Warning().IsLoaded());
    EXPECT_FALSE(TheForms().MessageBox().IsLoaded());
    EXPECT_EQ(f.env.ui.MousePointer(), ui::kDefaultPointer);
  }
}

TEST_P(DeletionTest, ARefusedLockStopsTheDeletionAndReleasesOnlyWhatWasTaken) {
  struct Case {
    const char* name;
    bool group_locked_by_host;     // the component lock is refused
    bool credential_locked_by_db;  // another operator holds credential 100
    std::vector<std::string> messages;
    int warnings;  // the deletion warning, then the lock warning
    std::vector<std::string> released;
  } cases[] = {
      // A lock of this operator that an earlier save left stays: nothing
      // was locked, so nothing is released.
      {"component lock refused",
       true,
       false,
       {"GRS(2681,Locked by Operator2,on workstation WS2)"},
       0,
       {}},
      // The other operator's lock stays; the component lock goes back.
      {"credential locked by another operator", false, true, {}, 2, {"44|5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases use the same site, and the first leaves a lock row behind. Without this cleanup
    // the second case would count two rows instead of one.
    f.env.owner().Execute("DELETE FROM CredentialLocks");
    f.env.owner().Execute("DELETE FROM MasterDoorGroupCredentialLocks");
    f.env.host->locked_ids.clear();
    if (c.group_locked_by_host) {
      // The host refuses the component lock, the first one taken, so the deletion stops before the
      // operator is asked anything.
      f.env.host->locked_ids = {kMain};
      LeftOverLockOnCredential100();
    }
    if (c.credential_locked_by_db) {
      // The component lock succeeds here and the operator says Yes; only then does the other
      // operator's row stop the deletion.
      f.env.owner().Execute(
          "INSERT INTO CredentialLocks (CredentialID, OperatorName, WorkstationName) "
          "VALUES (100, 'Operator2', 'WS2')");
    }
    f.env.ui.ClearCalls();
    warnings_shown = 0;

    EXPECT_FALSE(Delete(kMain));

    std::vector<std::string> messages;
    for (const auto& m : f.env.ui.message_boxes) messages.push_back(m.text);
    // The two refusals are told in different ways: the component lock's in a message box, the
    // credential lock's in an FWarning, which is why the second case expects no message.
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(warnings_shown, c.warnings);
    EXPECT_EQ(f.Calls("ReleaseComponent"), c.released);
    // The one row left is the one the case put in: this operator's old lock in the first case, the
    // other operator's in the second. A total of 2 would mean the attempt left a lock of its own
    // behind, and 0 that it removed one it should have kept.
    EXPECT_EQ(Count("SELECT (SELECT COUNT(*) FROM CredentialLocks) +"
                    " (SELECT COUNT(*) FROM MasterDoorGroupCredentialLocks)"),
              1);
    EXPECT_TRUE(GroupExists(kMain));
    EXPECT_THAT(Commands(), IsEmpty());
    EXPECT_THAT(f.env.host->CallBacks(), IsEmpty());
    EXPECT_THAT(f.env.host->ErrorLocations(), IsEmpty());
    EXPECT_EQ(f.env.ui.MousePointer(), ui::kDefaultPointer);
  }
}

TEST_P(DeletionTest, AnsweringNoReleasesTheLocksThoughNoneWereTaken) {
  // The old lock makes the release visible: a No comes before any credential is locked, so without
  // this row there would be nothing to see removed.
  LeftOverLockOnCredential100();
  yes = false;

  EXPECT_FALSE(Delete(kMain));

  // The release clears the operator's locks whether or not this request took them, so the total
  // falls from 1 to 0. After a refused component lock the same row stays, because no release runs.
  EXPECT_EQ(Count("SELECT (SELECT COUNT(*) FROM CredentialLocks) +"
                  " (SELECT COUNT(*) FROM MasterDoorGroupCredentialLocks)"),
            0);
  EXPECT_THAT(f.Calls("ReleaseComponent"), ElementsAre("44|5"));
  EXPECT_THAT(Commands(), IsEmpty());
  // This line is logged only when the deletion goes ahead, so its absence shows that the No ended
  // it earlier.
  EXPECT_THAT(f.env.LogLines(), Not(Contains("Unload FWarning")));
}

TEST_P(DeletionTest, ASharedZoneStaysButLosesTheGroupsCredentials) {
  EXPECT_TRUE(Delete(kMain));

  // Zone 7:1 is freed and downloaded; zone 12:1 still serves kOther.
  EXPECT_THAT(ZonesInUse(), ElementsAre("12:1"));
  const Rows commands = Commands();
  // The command names the zone by its row ID, not by its index, so the ID is looked up. The row
  // still exists after the deletion because a zone is freed by its flag and not removed.
  EXPECT_THAT(commands, Contains("7,MASTER_ACCESS_ZONE," +
                                 f.env.RowsOf("SELECT ControllerMasterAccessZoneID FROM "
                                              "ControllerMasterAccessZones WHERE ControllerID = 7 "
                                              "AND MasterAccessZoneIndex = 1")[0]));
  // The shared zone keeps its doors for kOther, so its definition doesn't change and isn't sent
  // again.
  EXPECT_THAT(commands, Not(Contains(::testing::StartsWith("12,MASTER_ACCESS_ZONE"))));
  // The credential is withdrawn from both controllers.
  EXPECT_THAT(commands, Contains("7,DELETE_CREDENTIAL,100"));
  // The shared zone stays, but credential 100 was stored on controller 12 for kMain alone, so it
  // has to be withdrawn there too.
  EXPECT_THAT(commands, Contains("12,DELETE_CREDENTIAL,100"));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM MasterDoorGroupsToMAZs WHERE MasterDoorGroupID = 5"), 0);
  EXPECT_EQ(Count("SELECT (SELECT COUNT(*) FROM CredentialLocks) +"
                  " (SELECT COUNT(*) FROM MasterDoorGroupCredentialLocks)"),
            0);
}

TEST_P(DeletionTest, TheHostTransactionsAreClosedAfterTheWorkThenTheHostIsTold) {
  EXPECT_TRUE(Delete(kMain));

  const std::vector<Long> closed = f.env.host->ClosedTransactions();
  // With no closed transaction the search for the last EndTranEx below would never succeed, so the
  // test stops here.
  ASSERT_FALSE(closed.empty());
  EXPECT_THAT(f.env.host->OpenTransactions(), IsEmpty());
  // The warning went away before any of the work.
  std::vector<std::string> expected_log = {"Unload FWarning"};
  // One log line is expected for each transaction, in the order they were closed. For two closed
  // transactions the whole list has four lines: the unload, two calls and the final line.
  for (Long id : closed) {
    expected_log.push_back("calling EndTranEx(" + std::to_string(id) +
                           ") in DeleteMasterDoorGroup");
  }
  expected_log.push_back("Finished calling EndTranEx in DeleteMasterDoorGroup");
  std::vector<std::string> log;
  // Other log lines are left out, so the comparison covers only the order of the unload and the
  // EndTranEx calls.
  for (const std::string& line : f.env.LogLines()) {
    if (line.find("EndTranEx") != std::string::npos || line == "Unload FWarning") {
      log.push_back(line);
    }
  }
  EXPECT_EQ(log, expected_log);
  EXPECT_LE(State().TransactionIDs.size(), 1u) << "no transaction ID outlives the deletion";

  // After the last EndTranEx: "DELETE", the audit entries, the lock release.
  std::vector<std::string> after;
  bool past_last_end = false;
  std::size_t ends_seen = 0;
  // The flag turns true at the last EndTranEx: with two closed transactions the count is 1 at the
  // first call, which isn't 2, and 2 at the second. GRS calls are skipped, as they may fall
  // between the steps that matter here.
  for (const testing::HostCall& c : f.env.host->calls) {
    if (c.method == "EndTranEx")
      past_last_end = ++ends_seen == closed.size();
    else if (past_last_end && c.method != "GRS")
      after.push_back(c.method);
  }
  EXPECT_THAT(after, ElementsAre("CallBack", "LogEvent", "DetailLogEvent", "DetailLogEvent",
                                 "ReleaseComponent"));
  // There is one entry for each door group the master door group had. They are written after the
  // work, when the group's row is gone, so its name has to be kept from before.
  EXPECT_THAT(f.Calls("DetailLogEvent"),
              ElementsAre("Lobby was deleted from Main|Master Door Group|5|Main",
                          "Yard was deleted from Main|Master Door Group|5|Main"));
  EXPECT_THAT(f.Calls("LogEvent"), ElementsAre("GRS(660)|Master Door Group|5|Main|1174"));
}

TEST_P(DeletionTest, AGroupWithoutZonesIsStillDeletedAndReported) {
  EXPECT_TRUE(Delete(kBare));

  EXPECT_FALSE(GroupExists(kBare));
  EXPECT_THAT(f.env.host->CallBacks(), ElementsAre("DELETE:8:"));
  // With no zones and no credentials there is nothing to send to a controller, so no host
  // transaction is closed, yet the callback and the audit entry still come.
  EXPECT_THAT(f.env.host->ClosedTransactions(), IsEmpty());
  EXPECT_THAT(f.env.LogLines(), Contains("Unload FWarning")) << "confirmed without a warning";
  EXPECT_THAT(f.env.LogLines(), Contains("Finished calling EndTranEx in DeleteMasterDoorGroup"));
  EXPECT_THAT(Commands(), IsEmpty());
  EXPECT_THAT(f.Calls("LogEvent"), ElementsAre("GRS(660)|Master Door Group|8|Bare|1174"));
}

TEST_P(DeletionTest, AFailureUndoesTheWholeDeletionAndReleasesTheLocks) {
  f.component->SetMasterDoorGroupID(kMain);
  // The procedure is replaced on the component's own connection, so the error strikes in the
  // middle of the deletion and not in its preparation.
  f.component->GetDBConnection()->SetProcedureCatalog(testing::CatalogOverriding(
      "SL_MDG_DeleteMasterDoorGroup",
      [](db::Connection&, const db::Args&, db::OutputValues&) -> db::Recordset {
        Raise(err::kDatabaseError, "the group is in use");
      }));

  EXPECT_FALSE(Delete(kMain));

  // The error is caught inside the component: the host finds it in its error log, and the caller
  // gets only false.
  EXPECT_THAT(f.env.host->ErrorLocations(),
              ElementsAre("MasterDoorGroups.TolvekMasterDoorGroup:DeleteMasterDoorGroup"));
  EXPECT_EQ(f.Calls("LogError")[0].substr(0, 2), "5|");
  EXPECT_TRUE(GroupExists(kMain));
  // Zone 7:1 would be free after a successful deletion. Finding it in use again shows that the
  // rollback covers the zones as well as the group's row.
  EXPECT_THAT(ZonesInUse(), ElementsAre("7:1", "12:1"));
  EXPECT_THAT(Commands(), IsEmpty());
  // The function that credential 100 holds at kMain, the only one seeded, must still be there.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM UserCredentialFunctions"), 1);
  EXPECT_EQ(Count("SELECT (SELECT COUNT(*) FROM CredentialLocks) +"
                  " (SELECT COUNT(*) FROM MasterDoorGroupCredentialLocks)"),
            0);
  // The host hears of a deletion only after it has succeeded, so a failure sends no DELETE.
  EXPECT_THAT(f.env.host->CallBacks(), IsEmpty());
  // The transactions the deletion took were ended empty: none holds a
  // command and none stays open.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TransactionSets"), 0);
  EXPECT_THAT(f.env.host->OpenTransactions(), IsEmpty());
  EXPECT_THAT(f.Calls("ReleaseComponent"), ElementsAre("44|5"));
  EXPECT_EQ(f.env.ui.MousePointer(), ui::kDefaultPointer);
}

MDG_ON_BOTH_BACKENDS(DeletionTest);

}  // namespace
}  // namespace mdg
