#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component/FSaveAs.h"
#include "dialogs/FMessageBox.h"
#include "dialogs/FWarning.h"
#include "testsupport/BackendTest.h"
#include "testsupport/CatalogOverride.h"
#include "testsupport/ComponentFixture.h"
#include "testsupport/RowRefusal.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

using testing::ComponentFixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Rows;

constexpr Long kLobby = 10;  // in master door groups 5, 6 and 7
constexpr Long kLoose = 13;  // in no master door group
constexpr Long kFull = 9;    // a controller without a free master access zone

// Controller 7 has standard zones 2, 4, 6 and four master access zones.
// Door group 10 "Lobby" (7:2) is in "Alpha" (5: Lobby), "Beta" (6: Lobby,
// Annex 7:4) and "Gamma" (7: Lobby, Court 7:6), each with its own zone.
// Controller 9 has one master access zone, in use.
class DoorGroupChangeTest : public testing::OnBothBackends {
 protected:
  DoorGroupChangeTest() {
    testing::SiteBuilder(f.env.owner())
        .Controller(7, {.zones = {2, 4, 6}, .mazPool = 4})
        .Controller(kFull, {.zones = {1}, .mazPool = 1})
        .DoorGroup(kLobby, "Lobby", {{7, 2}})
        .DoorGroup(11, "Annex", {{7, 4}})
        .DoorGroup(12, "Court", {{7, 6}})
        .DoorGroup(kLoose, "Shed", {{7, 6}})
        .DoorGroup(14, "Gate", {{kFull, 1}})
        // Created out of ID order: the update goes by ID all the same.
        .MasterDoorGroup(7, "Gamma", {kLobby, 12})
        .MasterDoorGroup(5, "Alpha", {kLobby})
        .MasterDoorGroup(6, "Beta", {kLobby, 11})
        .MasterDoorGroup(20, "Gated", {14})
        .MasterAccessZone(7, 1, {2}, {5})
        .MasterAccessZone(7, 2, {2, 4}, {6})
        .MasterAccessZone(7, 3, {2, 6}, {7})
        .MasterAccessZone(kFull, 1, {1}, {20});
    f.env.ui.SetModalScript("FWarning", [this](ui::Form& form) {
      auto& warning = static_cast<FWarning&>(form);
      shown_types.push_back(warning.Warning_Type);
      warning.cmdOK().Click();
    });
  }

  ComponentFixture f{SiteBackend()};
  std::vector<Long> shown_types;
};

TEST_P(DoorGroupChangeTest, ADoorGroupInNoMasterDoorGroupNeedsNoCheckAndNoUpdate) {
  EXPECT_TRUE(f.component->CanUpdateMDGWhenDoorGroupChanged(kLoose, "7", "7"));
  EXPECT_TRUE(f.component->UpdateMDGWhenDoorGroupChanged(kLoose, "Shed", true));

  EXPECT_EQ(f.Unloads("FWarning"), 0) << "the warning dialog was never loaded";
  EXPECT_THAT(f.Calls("BeginTran"), IsEmpty());
  EXPECT_THAT(f.env.RowsOf("SELECT TranID FROM TransactionSets"), IsEmpty());
  EXPECT_THAT(f.Calls("DetailLogEvent"), IsEmpty());
  EXPECT_THAT(f.env.host->ErrorLocations(), IsEmpty());
}

TEST_P(DoorGroupChangeTest, AnEmptyControllerListSkipsOnlyTheCheckThatReadsIt) {
  struct Case {
    const char* contain;
    const char* add;
    int checks_loaded;  // zone and slot checks always load
  } cases[] = {
      {"", "", 2},
      {"7", "", 3},
      {"", "7", 3},
      {"7", "7", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("contain='") + c.contain + "' add='" + c.add + "'");
    f.env.ui.ClearCalls();
    EXPECT_TRUE(f.component->CanUpdateMDGWhenDoorGroupChanged(kLobby, c.contain, c.add));
    EXPECT_EQ(f.Unloads("FWarning"), c.checks_loaded);
    EXPECT_THAT(shown_types, IsEmpty());
  }
}

TEST_P(DoorGroupChangeTest, EveryCheckRunsEvenAfterOneFoundAnObstacle) {
  EXPECT_FALSE(f.component->CanUpdateMDGWhenDoorGroupChanged(kLobby, "9", "9"));

  EXPECT_EQ(f.Unloads("FWarning"), 4);
  // The zone check found controller 9 full, and the dialog showed unowned.
  ASSERT_FALSE(shown_types.empty());
  EXPECT_EQ(shown_types[0], ControllersRunOutofMAZDueToDGChange);
  EXPECT_THAT(f.env.ui.CallsStartingWith("ShowForm:FWarning"),
              ::testing::Each("ShowForm:FWarning:modal:owner=0"));
}

TEST_P(DoorGroupChangeTest, ADeletedDoorGroupLeavesEachGroupAfterTheTransactionsAreClosed) {
  // The host has removed the door group's doors before it asks for the update.
  f.env.owner().Execute("DELETE FROM DoorGroupsToAccessZones WHERE DoorGroupID = 10");

  EXPECT_TRUE(f.component->UpdateMDGWhenDoorGroupChanged(kLobby, "Lobby", true));

  EXPECT_THAT(
      f.Calls("DetailLogEvent"),
      ElementsAre("Lobby was deleted from Alpha|Master Door Group|5|Alpha|Lobby was deleted",
                  "Lobby was deleted from Beta|Master Door Group|6|Beta|Lobby was deleted",
                  "Lobby was deleted from Gamma|Master Door Group|7|Gamma|Lobby was deleted"));
  // Every transaction is closed, each logged, before the first audit entry.
  const std::vector<Long> closed = f.env.host->ClosedTransactions();
  ASSERT_FALSE(closed.empty());
  EXPECT_THAT(f.env.host->OpenTransactions(), IsEmpty());
  bool audit_seen = false;
  for (const testing::HostCall& c : f.env.host->calls) {
    if (c.method == "DetailLogEvent") audit_seen = true;
    if (c.method == "EndTranEx") {
      EXPECT_FALSE(audit_seen) << "EndTranEx(" << c.args[0] << ")";
    }
  }
  std::vector<std::string> expected_log;
  for (Long id : closed) {
    expected_log.push_back("calling EndTranEx(" + std::to_string(id) +
                           ") in UpdateMDGWhenDoorGroupChanged");
  }
  expected_log.push_back("Finished calling EndTranEx in UpdateMDGWhenDoorGroupChanged");
  std::vector<std::string> log;
  for (const std::string& line : f.env.LogLines()) {
    if (line.find("EndTranEx") != std::string::npos) log.push_back(line);
  }
  EXPECT_EQ(log, expected_log);

  EXPECT_THAT(f.env.RowsOf("SELECT MasterDoorGroupID FROM MasterDoorGroupsToDoorGroups WHERE "
                           "DoorGroupID = 10"),
              IsEmpty());
  // Alpha kept nothing; Beta and Gamma now need only their other door group.
  EXPECT_THAT(f.env.RowsOf("SELECT l.MasterDoorGroupID || ':' || z.SAZ1 || ',' || z.SAZ2 FROM "
                           "MasterDoorGroupsToMAZs l JOIN ControllerMasterAccessZones z ON "
                           "z.ControllerMasterAccessZoneID = l.ControllerMasterAccessZoneID "
                           "WHERE z.ControllerID = 7 ORDER BY 1"),
              ElementsAre("6:4,0", "7:6,0"));
  EXPECT_THAT(f.env.RowsOf("SELECT (SELECT COUNT(*) FROM CredentialLocks) +"
                           " (SELECT COUNT(*) FROM MasterDoorGroupCredentialLocks)"),
              ElementsAre("0"));
  EXPECT_THAT(f.env.host->ErrorLocations(), IsEmpty());
}

TEST_P(DoorGroupChangeTest, AFailedUpdateKeepsNothingAndReleasesEveryGroupsLocks) {
  // Credential 100 holds a function at Alpha; a lock of this operator on it
  // is taken by the update and must not outlive it.
  testing::SiteBuilder(f.env.owner())
      .User(1, "Ann", "Lee")
      .Credential(100, {.user = 1})
      .CredentialFunction(100, 1, 5);
  f.env.owner().Execute("DELETE FROM DoorGroupsToAccessZones WHERE DoorGroupID = 10");
  const Rows zones_before = f.env.RowsOf("SELECT * FROM ControllerMasterAccessZones ORDER BY 1");
  testing::RowRefusal refuse(f.env.owner(), {.name = "KeepMembers",
                                             .event = "DELETE",
                                             .table = "MasterDoorGroupsToDoorGroups",
                                             .message = "the door group is in use"});

  EXPECT_FALSE(f.component->UpdateMDGWhenDoorGroupChanged(kLobby, "Lobby", true));

  EXPECT_THAT(f.env.host->ErrorLocations(),
              ElementsAre("MasterDoorGroups.TolvekMasterDoorGroup:UpdateMDGWhenDoorGroupChanged"));
  EXPECT_EQ(f.Calls("LogError").at(0).substr(0, 2), "0|");
  EXPECT_THAT(f.env.RowsOf("SELECT (SELECT COUNT(*) FROM CredentialLocks) +"
                           " (SELECT COUNT(*) FROM MasterDoorGroupCredentialLocks)"),
              ElementsAre("0"));
  EXPECT_THAT(f.env.RowsOf("SELECT MasterDoorGroupID FROM MasterDoorGroupsToDoorGroups WHERE "
                           "DoorGroupID = 10 ORDER BY 1"),
              ElementsAre("5", "6", "7"));
  EXPECT_EQ(f.env.RowsOf("SELECT * FROM ControllerMasterAccessZones ORDER BY 1"), zones_before);
  EXPECT_THAT(f.env.RowsOf("SELECT TranID FROM TransactionSets"), IsEmpty());
  // Nothing reached the controllers: the transactions the update took were
  // ended empty, and none stays open.
  EXPECT_THAT(f.env.host->OpenTransactions(), IsEmpty());
  EXPECT_THAT(f.Calls("DetailLogEvent"), IsEmpty());
}

TEST_P(DoorGroupChangeTest, TheDoorGroupsZonesReachTheChecksThatJudgeDoors) {
  // Every check that reads the door group asks first for its master door
  // groups: record what the warning dialog holds at that moment.
  std::vector<std::string> seen;
  f.component->GetDBConnection()->SetProcedureCatalog(testing::CatalogOverriding(
      "SL_MDG_FetchMasterDoorGroupsByDG",
      [&seen](db::Connection& conn, const db::Args& args, db::OutputValues& out) {
        const FWarning& w = TheForms().Warning();
        seen.push_back(std::to_string(w.Warning_Type) + ":" + w.ListOfAccessZones);
        return testing::SiteProcedure("SL_MDG_FetchMasterDoorGroupsByDG")(conn, args, out);
      }));

  EXPECT_TRUE(f.component->CanUpdateMDGWhenDoorGroupChanged(kLobby, "7", "7", "31, 32"));
  EXPECT_TRUE(f.component->CanUpdateMDGWhenDoorGroupChanged(kLobby, "7", "7"));

  EXPECT_THAT(seen, ElementsAre("8:31, 32", "4:31, 32", "9:", "8:", "4:", "9:"));
  EXPECT_EQ(TheForms().Warning().ListOfAccessZones, "") << "unloading clears it";
  EXPECT_THAT(f.env.host->ErrorLocations(), IsEmpty());
}

// A host runs for hours: what a deletion or a Save As of an empty group left
// in the process (the "after list is empty" flag) must not make the next
// update see every group as empty and strip it from its controllers.
TEST_P(DoorGroupChangeTest, EarlierRequestsOfTheProcessDoNotDecideAnUpdate) {
  testing::SiteBuilder(f.env.owner()).MasterDoorGroup(21, "Empty", {});
  int confirmations = 0;
  f.Answer<FMessageBox>("FMessageBox", confirmations,
                        [](FMessageBox& b) -> controls::Button& { return b.cmdYes(); });
  f.env.ui.SetModalScript("FSaveAs", [](ui::Form& form) {
    auto& dialog = static_cast<FSaveAs&>(form);
    dialog.txtNewName().SetText("Empty copy");
    dialog.cmdOK().Click();
  });
  f.component->SetMasterDoorGroupID(20);
  ASSERT_TRUE(f.component->DeleteMasterDoorGroup());
  f.component->SaveAs(21);
  ASSERT_EQ(f.env.ui.FireAllTimers(), 1);
  ASSERT_EQ(f.env.RowsOf("SELECT COUNT(*) FROM MasterDoorGroups WHERE MasterDoorGroupName = "
                         "'Empty copy'"),
            Rows{"1"});
  const Rows zones = f.env.RowsOf("SELECT * FROM ControllerMasterAccessZones ORDER BY 1");
  const Rows links = f.env.RowsOf("SELECT * FROM MasterDoorGroupsToMAZs ORDER BY 1, 2");
  const Rows queued = f.env.RowsOf("SELECT * FROM TransactionSets ORDER BY 1, 2, 3, 4");

  // Lobby is carried unchanged into Alpha, Beta and Gamma.
  EXPECT_TRUE(f.component->UpdateMDGWhenDoorGroupChanged(kLobby, "Lobby"));

  EXPECT_EQ(f.env.RowsOf("SELECT * FROM ControllerMasterAccessZones ORDER BY 1"), zones);
  EXPECT_EQ(f.env.RowsOf("SELECT * FROM MasterDoorGroupsToMAZs ORDER BY 1, 2"), links);
  EXPECT_EQ(f.env.RowsOf("SELECT * FROM TransactionSets ORDER BY 1, 2, 3, 4"), queued);
  EXPECT_THAT(f.env.host->ErrorLocations(), IsEmpty());
}

// Controller 30 has standard access zones 1..9; "Tower" holds "Wing" (1..7
// on 30) and "Stair" (8 on 30, and 1 on controller 31).
class NinthZoneTest : public testing::OnBothBackends {
 protected:
  NinthZoneTest() {
    testing::SiteBuilder(f.env.owner())
        .Controller(30, {.zones = {1, 2, 3, 4, 5, 6, 7, 8, 9}, .mazPool = 4})
        .Controller(31, {.zones = {1}, .mazPool = 4})
        .DoorGroup(40, "Wing", {{30, 1}, {30, 2}, {30, 3}, {30, 4}, {30, 5}, {30, 6}, {30, 7}})
        .DoorGroup(41, "Stair", {{30, 8}, {31, 1}})
        .MasterDoorGroup(50, "Tower", {40, 41})
        .MasterAccessZone(30, 1, {1, 2, 3, 4, 5, 6, 7, 8}, {50})
        .MasterAccessZone(31, 1, {1}, {50});
    f.env.ui.SetModalScript("FWarning", [this](ui::Form& form) {
      auto& warning = static_cast<FWarning&>(form);
      shown_types.push_back(warning.Warning_Type);
      warning.cmdOK().Click();
    });
  }
  // The host gives Stair zone 9 of controller 30.
  void StairGainsZone9() {
    f.env.owner().Execute(
        "INSERT INTO DoorGroupsToAccessZones (DoorGroupID, AccessZoneID) SELECT 41, AccessZoneID "
        "FROM ControllerStdAccesszones WHERE ControllerID = 30 AND AccessZoneIndex = 9");
  }

  ComponentFixture f{SiteBackend()};
  std::vector<Long> shown_types;
};

TEST_P(NinthZoneTest, AnUpdateThatCannotPlaceANinthZoneChangesNothingAndFails) {
  StairGainsZone9();
  const Rows zones = f.env.RowsOf("SELECT * FROM ControllerMasterAccessZones ORDER BY 1");
  const Rows links = f.env.RowsOf("SELECT * FROM MasterDoorGroupsToMAZs ORDER BY 1, 2");

  EXPECT_FALSE(f.component->UpdateMDGWhenDoorGroupChanged(41, "Stair"));

  // Controller 31 comes after the failing one: it keeps Tower's zone.
  EXPECT_EQ(f.env.RowsOf("SELECT * FROM ControllerMasterAccessZones ORDER BY 1"), zones);
  EXPECT_EQ(f.env.RowsOf("SELECT * FROM MasterDoorGroupsToMAZs ORDER BY 1, 2"), links);
  EXPECT_THAT(f.env.RowsOf("SELECT TranID FROM TransactionSets"), IsEmpty());
  EXPECT_THAT(f.env.host->OpenTransactions(), IsEmpty());
  EXPECT_THAT(f.env.host->ErrorLocations(),
              ElementsAre("MMasterDoorGroup:BuildAfterMasterAccessZone",
                          "MasterDoorGroups.TolvekMasterDoorGroup:UpdateMDGWhenDoorGroupChanged"));
}

TEST_P(NinthZoneTest, TheCheckCountsTheZonesTheDoorGroupHasOnEachController) {
  // Stair already holds two zones on controller 30 (8 and 9) when the host
  // asks about a change that keeps its controllers: with Wing's seven that
  // is nine, where one per controller made eight.
  StairGainsZone9();

  EXPECT_FALSE(f.component->CanUpdateMDGWhenDoorGroupChanged(41, "30,31"));

  EXPECT_THAT(shown_types, ElementsAre(MAZexceed8SAZLimitDueToDGChange));
}

TEST_P(NinthZoneTest, TheZonesAfterTheChangeDecideWhenTheHostGivesThem) {
  // Zone IDs of controller 30's zones 8 and 9, and controller 31's zone 1.
  const Rows ids = f.env.RowsOf(
      "SELECT AccessZoneID FROM ControllerStdAccesszones WHERE (ControllerID = 30 AND "
      "AccessZoneIndex IN (8, 9)) OR ControllerID = 31 ORDER BY ControllerID, AccessZoneIndex");
  ASSERT_EQ(ids.size(), 3u);
  struct Case {
    const char* name;
    std::string zones;
    bool allowed;
  } cases[] = {
      {"gains zone 9 on controller 30", ids[0] + "," + ids[1] + "," + ids[2], false},
      {"keeps its zones", ids[0] + "," + ids[2], true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown_types.clear();
    EXPECT_EQ(f.component->CanUpdateMDGWhenDoorGroupChanged(41, "30,31", "", c.zones), c.allowed);
    EXPECT_EQ(shown_types.empty(), c.allowed);
  }
}

MDG_ON_BOTH_BACKENDS(DoorGroupChangeTest);
MDG_ON_BOTH_BACKENDS(NinthZoneTest);

}  // namespace
}  // namespace mdg
