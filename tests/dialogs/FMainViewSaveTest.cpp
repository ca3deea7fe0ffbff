// What OK writes: a row-only change of a rename, a new group stored with its
// zones and downloads, an edit whose door groups reach the controllers, and a
// save that fails keeping nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/FaultHook.h"
#include "platform/errors/Error.h"
#include "testsupport/CatalogOverride.h"
#include "testsupport/FMainViewSaveFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

using ::testing::ElementsAre;
using testing::FMainViewSaveFixture;
using ::testing::IsSubsetOf;
using testing::Rows;
using testing::SiteBuilder;

// The texts of one host method's calls (first argument), in order.
std::vector<std::string> Texts(const testing::RecordingHost& host, const std::string& method) {
  std::vector<std::string> texts;
  for (const auto& call : host.CallsTo(method)) texts.push_back(call.args[0]);
  return texts;
}

// The audit numbers of the LogEvent calls.
std::vector<std::string> AuditNumbers(const testing::RecordingHost& host) {
  std::vector<std::string> numbers;
  for (const auto& call : host.CallsTo("LogEvent")) numbers.push_back(call.args[4]);
  return numbers;
}

// Every DoEvents of a save keeps the operator's input out.
void ExpectNoInputLetThrough(const testing::ScriptedUi& ui) {
  for (const std::string& call : ui.CallsStartingWith("DoEvents")) {
    EXPECT_EQ(call, "DoEvents:ExcludeUserInput");
  }
}

class FMainViewSaveTest : public ::testing::Test, protected FMainViewSaveFixture {
 protected:
  // The key of a controller's master access zone, as text.
  std::string ZoneID(long controller, int index) {
    const Rows ids = env.RowsOf(
        "SELECT ControllerMasterAccessZoneID FROM ControllerMasterAccessZones WHERE "
        "ControllerID = ? AND MasterAccessZoneIndex = ?",
        {controller, index});
    return ids.empty() ? "none" : ids[0];
  }
  // The commands queued, by controller and command.
  Rows Commands() {
    return env.RowsOf(
        "SELECT ControllerID, DeviceType, DeviceID FROM TransactionSets ORDER BY ControllerID, "
        "DeviceType");
  }
  // The transaction IDs of the queued commands, once each.
  std::vector<Long> QueuedTransactions() {
    std::vector<Long> ids;
    for (const std::string& id :
         env.RowsOf("SELECT DISTINCT TranID FROM TransactionSets ORDER BY TranID")) {
      ids.push_back(CLng(std::stol(id)));
    }
    return ids;
  }
};

// Main (5) holds Lobby on controller 7, sharing its zone with Other (6), and
// North on controller 9; a credential of Main is stored on both controllers.
// Empty (8) has no members.
void BuildEditSite(SiteBuilder site) {
  site.Controller(7, {.zones = {2, 4}})
      .Controller(9, {.zones = {3}})
      .Controller(12, {.zones = {5}})
      .DoorGroup(10, "Lobby", {{7, 2}})
      .DoorGroup(11, "North", {{9, 3}})
      .DoorGroup(12, "Garage", {{12, 5}})
      .DoorGroup(14, "Annex", {{7, 4}})
      .MasterDoorGroup(5, "Main", {10, 11})
      .MasterDoorGroup(6, "Other", {10})
      .MasterDoorGroup(8, "Empty", {})
      .MasterAccessZone(7, 1, {2}, {5, 6})
      .MasterAccessZone(9, 1, {3}, {5})
      .User(1, "Ann", "Archer")
      .Credential(100, {.user = 1})
      .CredentialFunction(100, 1, 5)
      .PanelCredentialZone(7, 5, 100, 1)
      .PanelCredentialZone(9, 5, 100, 1);
}

TEST_F(FMainViewSaveTest, RowOnlyChangesSkipTheZoneWork) {
  struct Case {
    const char* tag;
    Long id;
    std::function<void(FMainViewSaveFixture&)> edit;
    std::string callback;
    std::string row;
  };
  const Case cases[] = {
      {"a rename", 5, [](FMainViewSaveFixture& f) { f.dialog.txtName().SetText("Main Hall"); },
       "EDIT:5:Main Hall", "5,Main Hall,0,0"},
      {"a rename with apostrophes", 5,
       [](FMainViewSaveFixture& f) { f.dialog.txtName().SetText("O'Brien's"); }, "EDIT:5:O'Brien's",
       "5,O'Brien's,0,0"},
      {"Tag of a group without members", 8,
       [](FMainViewSaveFixture& f) { f.dialog.chkTag().SetValue(controls::kChecked); },
       "EDIT:8:Empty", "8,Empty,1,0"},
  };
  BuildEditSite(SiteBuilder(env.owner()));
  const Rows zones = env.RowsOf("SELECT * FROM ControllerMasterAccessZones ORDER BY 1");

  for (const Case& c : cases) {
    dialog.SetDBConnection(env.site.OpenInRole());
    Open(c.id);
    ASSERT_TRUE(State().FormShown) << c.tag;
    c.edit(*this);
    host().Clear();
    ui.ClearCalls();

    PressOK();

    EXPECT_EQ(host().CallBacks(), (std::vector<std::string>{c.callback, "SHUTDOWN:0:"})) << c.tag;
    EXPECT_EQ(AuditNumbers(host()), std::vector<std::string>{"1173"}) << c.tag;
    EXPECT_EQ(host().CallsTo("DetailLogEvent").size(), 0u) << c.tag;
    EXPECT_EQ(env.RowsOf("SELECT * FROM MasterDoorGroups WHERE MasterDoorGroupID = ?", {c.id}),
              Rows{c.row})
        << c.tag;
    EXPECT_FALSE(dialog.IsLoaded()) << c.tag;
    EXPECT_EQ(ui.CallsStartingWith("ShowForm:FProgress").size(), 0u) << c.tag;
    EXPECT_EQ(host().CallsTo("BeginTran").size(), 0u) << c.tag;
    EXPECT_EQ(env.RowsOf("SELECT * FROM ControllerMasterAccessZones ORDER BY 1"), zones) << c.tag;
    EXPECT_EQ(env.RowsOf("SELECT * FROM TransactionSets"), Rows{}) << c.tag;
    EXPECT_EQ(host().ErrorLocations(), std::vector<std::string>{}) << c.tag;
  }
}

TEST_F(FMainViewSaveTest, NewGroupIsStoredWithItsZonesAndDownloads) {
  SiteBuilder(env.owner())
      .Controller(7, {.zones = {2, 4}})
      .Controller(12, {.zones = {9}})
      .DoorGroup(10, "Lobby", {{7, 2}, {7, 4}})
      .DoorGroup(11, "Garage", {{12, 9}})
      .DoorGroup(13, "Roof", {{7, 2}})
      .MasterDoorGroup(5, "Main", {});
  Open(0);
  ASSERT_TRUE(State().FormShown);
  dialog.txtName().SetText("  North Wing ");
  dialog.chkTag().SetValue(controls::kChecked);
  AddMembers({10, 11});

  PressOK();

  EXPECT_EQ(host().ErrorLocations(), std::vector<std::string>{});
  EXPECT_EQ(env.RowsOf("SELECT * FROM MasterDoorGroups ORDER BY 1"),
            (Rows{"5,Main,0,0", "6,North Wing,1,0"}));
  EXPECT_EQ(env.RowsOf("SELECT * FROM MasterDoorGroupsToDoorGroups ORDER BY 1, 2"),
            (Rows{"6,10", "6,11"}));
  EXPECT_EQ(env.RowsOf("SELECT ControllerID, MasterAccessZoneIndex, SAZ1, SAZ2, SAZ3, Tag, Alert "
                       "FROM ControllerMasterAccessZones WHERE bUsedByAnyMDG = 1 ORDER BY 1"),
            (Rows{"7,1,2,4,0,1,0", "12,1,9,0,0,1,0"}));
  EXPECT_EQ(env.RowsOf("SELECT MasterDoorGroupID, ControllerMasterAccessZoneID FROM "
                       "MasterDoorGroupsToMAZs ORDER BY 2"),
            (Rows{"6," + ZoneID(7, 1), "6," + ZoneID(12, 1)}));
  EXPECT_EQ(env.RowsOf("SELECT TranID, ControllerID, DeviceType, DeviceID FROM TransactionSets "
                       "ORDER BY TranID"),
            (Rows{"1000,7,MASTER_ACCESS_ZONE," + ZoneID(7, 1),
                  "1001,12,MASTER_ACCESS_ZONE," + ZoneID(12, 1)}));

  EXPECT_EQ(host().ClosedTransactions(), (std::vector<Long>{1000, 1001}));
  EXPECT_EQ(host().OpenTransactions(), std::vector<Long>{});
  const std::vector<std::string> log = env.LogLines();
  std::vector<std::string> closing;
  for (const std::string& line : log) {
    if (line.find("EndTranEx") != std::string::npos) closing.push_back(line);
  }
  EXPECT_THAT(closing, ElementsAre("calling EndTranEx(1000) in SendToDatabase",
                                   "calling EndTranEx(1001) in SendToDatabase",
                                   "Finished calling EndTranEx in SendToDatabase"));

  EXPECT_EQ(host().CallBacks(), (std::vector<std::string>{"ADD:6:North Wing", "SHUTDOWN:0:"}));
  EXPECT_EQ(AuditNumbers(host()), std::vector<std::string>{"1172"});
  EXPECT_EQ(Texts(host(), "DetailLogEvent"),
            (std::vector<std::string>{"Lobby was added to North Wing",
                                      "Garage was added to North Wing"}));

  // Two controllers: the zone work takes half the bar in two steps.
  EXPECT_EQ(ui.bar_values, (std::vector<Long>{0, 250000, 500000, 1000000}));
  EXPECT_EQ(ui.draws_outside_save, 0);
  ExpectNoInputLetThrough(ui);
  EXPECT_EQ(ui.waits_in_transaction, 0);
  EXPECT_FALSE(dialog.IsLoaded());
  EXPECT_FALSE(TheForms().Progress().IsLoaded());
  EXPECT_FALSE(State().Saving);
  EXPECT_EQ(ui.MousePointer(), ui::kDefaultPointer);
}

TEST_F(FMainViewSaveTest, EditCarriesDoorGroupChangesToTheControllers) {
  BuildEditSite(SiteBuilder(env.owner()));
  Open(5);
  ASSERT_TRUE(State().FormShown);
  RemoveMembers({11});
  AddMembers({12, 14});

  PressOK();

  EXPECT_EQ(host().ErrorLocations(), std::vector<std::string>{});
  EXPECT_EQ(env.RowsOf("SELECT DoorGroupID FROM MasterDoorGroupsToDoorGroups WHERE "
                       "MasterDoorGroupID = 5 ORDER BY 1"),
            (Rows{"10", "12", "14"}));
  // Controller 7: the old zone is shared with Other, so a free one is
  // claimed for {2, 4}; controller 12 joins; controller 9 leaves and its
  // zone, used by no one else, is freed.
  const std::string z7 = ZoneID(7, 2);
  const std::string z9 = ZoneID(9, 1);
  const std::string z12 = ZoneID(12, 1);
  EXPECT_EQ(env.RowsOf("SELECT ControllerMasterAccessZoneID FROM MasterDoorGroupsToMAZs WHERE "
                       "MasterDoorGroupID = 5 ORDER BY 1"),
            (Rows{z7, z12}));
  EXPECT_EQ(env.RowsOf("SELECT ControllerID, MasterAccessZoneIndex, SAZ1, SAZ2 FROM "
                       "ControllerMasterAccessZones WHERE bUsedByAnyMDG = 1 ORDER BY 1, 2"),
            (Rows{"7,1,2,0", "7,2,2,4", "12,1,5,0"}));
  EXPECT_EQ(Commands(), (Rows{"7,MASTER_ACCESS_ZONE," + z7, "7,REZONE_CREDENTIAL,100",
                              "9,DELETE_CREDENTIAL,100", "9,MASTER_ACCESS_ZONE," + z9,
                              "12,ADD_CREDENTIAL,100", "12,MASTER_ACCESS_ZONE," + z12}));
  EXPECT_EQ(env.RowsOf("SELECT * FROM PanelCredentialZones ORDER BY 1"),
            (Rows{"7,5,100,2", "12,5,100,1"}));

  // Every transaction is closed once, after the rows were kept.
  EXPECT_EQ(host().OpenTransactions(), std::vector<Long>{});
  EXPECT_THAT(QueuedTransactions(), IsSubsetOf(host().ClosedTransactions()));
  EXPECT_EQ(env.RowsOf("SELECT * FROM CredentialLocks"), Rows{});
  EXPECT_EQ(env.RowsOf("SELECT * FROM MDGTempTransactionSets"), Rows{});

  EXPECT_EQ(host().CallBacks(), (std::vector<std::string>{"EDIT:5:Main", "SHUTDOWN:0:"}));
  EXPECT_EQ(AuditNumbers(host()), std::vector<std::string>{"1173"});
  EXPECT_EQ(Texts(host(), "DetailLogEvent"),
            (std::vector<std::string>{"North was deleted from Main", "Garage was added to Main",
                                      "Annex was added to Main"}));
  // The checks and the locks, then two zones settled and two examined.
  EXPECT_EQ(ui.bar_values,
            (std::vector<Long>{0, 20000, 100000, 350000, 600000, 750000, 900000, 1000000}));
  EXPECT_EQ(ui.draws_outside_save, 0);
  ExpectNoInputLetThrough(ui);
  EXPECT_EQ(ui.waits_in_transaction, 0);
  EXPECT_FALSE(dialog.IsLoaded());
}

// Every member moved out: the group keeps its row and loses its links and
// zones. A membership that an earlier OK of the process left behind is
// neither stored nor reported, as the emptied list says.
TEST_F(FMainViewSaveTest, RemovingEveryMemberEmptiesTheGroup) {
  BuildEditSite(SiteBuilder(env.owner()));
  Open(5);
  ASSERT_TRUE(State().FormShown);
  State().AfterMDGDoorGroups.ReDim(0);
  State().AfterMDGDoorGroups[0] = DoorGroupEntry{12, "Garage"};
  dialog.cmdRemoveAll().Click();

  PressOK();

  EXPECT_EQ(host().ErrorLocations(), std::vector<std::string>{});
  EXPECT_EQ(TheForms().Warning().ListOfDoorGroups, "");
  EXPECT_EQ(env.RowsOf("SELECT * FROM MasterDoorGroups WHERE MasterDoorGroupID = 5"),
            Rows{"5,Main,0,0"});
  EXPECT_EQ(env.RowsOf("SELECT * FROM MasterDoorGroupsToDoorGroups WHERE MasterDoorGroupID = 5"),
            Rows{});
  EXPECT_EQ(env.RowsOf("SELECT * FROM MasterDoorGroupsToMAZs WHERE MasterDoorGroupID = 5"), Rows{});
  EXPECT_EQ(env.RowsOf("SELECT * FROM PanelCredentialZones ORDER BY 1"), Rows{});
  EXPECT_EQ(host().CallBacks(), (std::vector<std::string>{"EDIT:5:Main", "SHUTDOWN:0:"}));
  EXPECT_EQ(
      Texts(host(), "DetailLogEvent"),
      (std::vector<std::string>{"Lobby was deleted from Main", "North was deleted from Main"}));
  EXPECT_EQ(host().OpenTransactions(), std::vector<Long>{});
  EXPECT_FALSE(dialog.IsLoaded());
}

// The zone work fails once the first controller's zone has been claimed,
// downloaded and its credentials staged: everything goes back, and the
// operator may press OK again.
TEST(FMainViewSaveFailureTest, FailedSaveKeepsNothingAndTheDialogOpen) {
  struct Case {
    const char* tag;
    Long id;
    std::function<void(FMainViewSaveFixture&)> edit;
    std::string callback_after_retry;
  };
  const Case cases[] = {
      {"a new group", 0,
       [](FMainViewSaveFixture& f) {
         f.dialog.txtName().SetText("South");
         f.AddMembers({12, 14});
       },
       "ADD:9:South"},
      {"an existing group", 5,
       [](FMainViewSaveFixture& f) {
         f.RemoveMembers({11});
         f.AddMembers({12, 14});
       },
       "EDIT:5:Main"},
  };

  for (const Case& c : cases) {
    FMainViewSaveFixture f;
    BuildEditSite(SiteBuilder(f.env.owner()));
    f.Open(c.id);
    ASSERT_TRUE(State().FormShown) << c.tag;
    c.edit(f);
    int names_asked = 0;
    f.dialog.DBConnection()->SetProcedureCatalog(testing::CatalogOverriding(
        "SL_FetchControllerName",
        [&names_asked](db::Connection& conn, const db::Args& args, db::OutputValues& out) {
          if (++names_asked == 2) Raise(3704, "The connection was lost");
          return testing::SiteProcedure("SL_FetchControllerName")(conn, args, out);
        }));
    const Rows before = f.SiteContent();

    f.PressOK();

    EXPECT_EQ(f.host().ErrorLocations(),
              std::vector<std::string>{"MMasterDoorGroup:SetMasterAccessZoneData"})
        << c.tag;
    EXPECT_EQ(f.SiteContent(), before) << c.tag;
    EXPECT_FALSE(f.host().CallsTo("BeginTran").empty()) << c.tag;
    // The transactions the save took were ended empty: none stays open.
    EXPECT_EQ(f.host().OpenTransactions(), std::vector<Long>{}) << c.tag;
    EXPECT_EQ(f.host().CallBacks(), std::vector<std::string>{}) << c.tag;
    EXPECT_EQ(f.host().CallsTo("LogEvent").size(), 0u) << c.tag;
    ASSERT_TRUE(f.dialog.IsLoaded()) << c.tag;
    EXPECT_TRUE(f.dialog.Visible()) << c.tag;
    EXPECT_TRUE(f.dialog.cmdOK().Enabled()) << c.tag;
    EXPECT_EQ(f.dialog.MasterDoorGroupID(), c.id) << c.tag;
    EXPECT_EQ(State().NewMDG, c.id == 0) << c.tag;
    EXPECT_FALSE(State().Saving) << c.tag;
    EXPECT_FALSE(TheForms().Progress().IsLoaded()) << c.tag;
    EXPECT_EQ(f.ui.bar_values.back(), 1000000) << c.tag;
    EXPECT_EQ(f.ui.MousePointer(), ui::kDefaultPointer) << c.tag;
    EXPECT_EQ(f.ui.waits_in_transaction, 0) << c.tag;

    // The fault is gone: the same input saves.
    f.dialog.DBConnection()->SetProcedureCatalog(db::InstalledProcedureCatalog());
    f.host().Clear();
    f.PressOK();

    EXPECT_EQ(f.host().ErrorLocations(), std::vector<std::string>{}) << c.tag;
    EXPECT_EQ(f.host().CallBacks(),
              (std::vector<std::string>{c.callback_after_retry, "SHUTDOWN:0:"}))
        << c.tag;
    EXPECT_EQ(f.host().OpenTransactions(), std::vector<Long>{}) << c.tag;
    EXPECT_EQ(f.env.RowsOf("SELECT ControllerID FROM TransactionSets WHERE DeviceType = "
                           "'MASTER_ACCESS_ZONE' ORDER BY 1"),
              (c.id == 0 ? Rows{"7", "12"} : Rows{"7", "9", "12"}))
        << c.tag;
  }
}

// An error that breaks the handler off ends the request, as a finished save
// does: the dialog closes, having written nothing.
// Another workstation takes controller 13's last free zone after this save's
// check found it free: the claim inside the write is the one that counts.
// The save stops whole, and the operator sees the zone warning.
TEST_F(FMainViewSaveTest, AZoneTakenAfterTheCheckStopsTheSaveWithTheZoneWarning) {
  BuildEditSite(SiteBuilder(env.owner()));
  // Controller 13's only zone is the other workstation's now; the check
  // still saw it free.
  SiteBuilder(env.owner())
      .Controller(13, {.zones = {1, 2}, .mazPool = 1})
      .DoorGroup(15, "Dock", {{13, 1}})
      .DoorGroup(16, "Yard", {{13, 2}})
      .MasterDoorGroup(20, "Elsewhere", {16})
      .MasterAccessZone(13, 1, {2}, {20});
  int availability_asked = 0;
  dialog.DBConnection()->SetProcedureCatalog(testing::CatalogOverriding(
      "SL_MDG_ControllersMAZAvailability",
      [&availability_asked](db::Connection& conn, const db::Args& args, db::OutputValues& out) {
        if (++availability_asked == 1) {
          return conn.Query("SELECT ? AS ControllerID", {args.at(0)});
        }
        return testing::SiteProcedure("SL_MDG_ControllersMAZAvailability")(conn, args, out);
      }));
  Open(5);
  AddMembers({15});
  const Rows before = SiteContent();

  PressOK();

  EXPECT_EQ(warnings, (std::vector<Long>{ControllersRunOutofMAZ}));
  EXPECT_EQ(SiteContent(), before);
  EXPECT_EQ(host().CallBacks(), std::vector<std::string>{});
  EXPECT_EQ(host().OpenTransactions(), std::vector<Long>{});
  EXPECT_EQ(ui.waits_in_transaction, 0);
  EXPECT_TRUE(dialog.IsLoaded());
  EXPECT_TRUE(dialog.cmdOK().Enabled());
}

// Any other failure inside the write is told as a plain message: nothing
// of the change was kept.
TEST_F(FMainViewSaveTest, AFailureInsideTheWriteTellsTheOperatorNothingWasSaved) {
  BuildEditSite(SiteBuilder(env.owner()));
  dialog.DBConnection()->SetProcedureCatalog(testing::CatalogOverriding(
      "SL_MDG_CreateMDGToMAZ",
      [](db::Connection&, const db::Args&, db::OutputValues&) -> db::Recordset {
        Raise(err::kDatabaseError, "the disk is full");
      }));
  Open(5);
  AddMembers({12});
  const Rows before = SiteContent();

  PressOK();

  EXPECT_EQ(SiteContent(), before);
  ASSERT_EQ(ui.message_boxes.size(), 1u);
  EXPECT_THAT(ui.message_boxes[0].text, ::testing::HasSubstr("Nothing of this change was kept"));
  // The operator is told why, not only that.
  EXPECT_THAT(ui.message_boxes[0].text, ::testing::HasSubstr("the disk is full"));
  EXPECT_EQ(host().CallBacks(), std::vector<std::string>{});
  EXPECT_TRUE(dialog.IsLoaded());
}

// The disk fills up in the middle of the save (at its first queued command):
// the database ends the transaction by itself, every later statement is
// refused, and the save is refused with nothing of it written.
TEST_F(FMainViewSaveTest, ASaveOnAFullDiskIsRefusedWithNothingWritten) {
  struct FullDiskAtTheQueue : db::FaultHook {
    bool fired = false;
    db::Fault Before(db::StatementKind, std::string_view text) override {
      if (fired || text.find("INSERT INTO TransactionSets") == std::string_view::npos) {
        return db::Fault::kNone;
      }
      fired = true;
      return db::Fault::kLostTransaction;
    }
  };
  BuildEditSite(SiteBuilder(env.owner()));
  Open(5);
  AddMembers({12, 14});
  const Rows before = SiteContent();
  auto full_disk = std::make_shared<FullDiskAtTheQueue>();
  dialog.DBConnection()->SetFaultHook(full_disk);

  PressOK();

  ASSERT_TRUE(full_disk->fired);
  ASSERT_TRUE(dialog.IsLoaded());
  dialog.DBConnection()->SetFaultHook(nullptr);
  EXPECT_EQ(SiteContent(), before);
  EXPECT_EQ(host().CallBacks(), std::vector<std::string>{});
  EXPECT_EQ(host().OpenTransactions(), std::vector<Long>{});
  ASSERT_EQ(ui.message_boxes.size(), 1u);
  EXPECT_THAT(ui.message_boxes[0].text, ::testing::HasSubstr("Nothing of this change was kept"));
}

TEST_F(FMainViewSaveTest, ErrorInTheHandlerClosesTheDialog) {
  BuildEditSite(SiteBuilder(env.owner()));
  Open(5);
  ASSERT_TRUE(State().FormShown);
  dialog.txtName().SetText("Main Hall");
  dialog.DBConnection()->SetProcedureCatalog(testing::CatalogOverriding(
      "SL_MDG_FetchMasterDoorGroup",
      [](db::Connection&, const db::Args&, db::OutputValues&) -> db::Recordset {
        Raise(3704, "The connection was lost");
      }));
  const Rows before = SiteContent();
  host().Clear();

  PressOK();

  EXPECT_EQ(host().ErrorLocations(), std::vector<std::string>{"FMainView:cmdOK_Click"});
  EXPECT_EQ(host().CallBacks(), std::vector<std::string>{"SHUTDOWN:0:"});
  EXPECT_EQ(SiteContent(), before);
  EXPECT_FALSE(dialog.IsLoaded());
  EXPECT_FALSE(State().Saving);
  EXPECT_EQ(ui.MousePointer(), ui::kDefaultPointer);
}

// A rename the database refuses is not reported as a change; the operator
// is told so and keeps the dialog and the name typed.
TEST_F(FMainViewSaveTest, RenameThatIsNotStoredKeepsTheDialogOpen) {
  BuildEditSite(SiteBuilder(env.owner()));
  Open(5);
  ASSERT_TRUE(State().FormShown);
  dialog.txtName().SetText("Main Hall");
  dialog.DBConnection()->SetProcedureCatalog(testing::CatalogOverriding(
      "SL_MDG_UpdateMasterDoorGroup",
      [](db::Connection&, const db::Args&, db::OutputValues&) -> db::Recordset {
        Raise(3704, "The connection was lost");
      }));
  const Rows before = SiteContent();
  host().Clear();

  PressOK();

  EXPECT_EQ(host().ErrorLocations(), std::vector<std::string>{"FMainView:UpdateMasterDoorGroup"});
  EXPECT_EQ(host().CallBacks(), std::vector<std::string>{});
  EXPECT_EQ(host().CallsTo("LogEvent").size(), 0u);
  EXPECT_EQ(SiteContent(), before);
  ASSERT_TRUE(dialog.IsLoaded());
  EXPECT_EQ(dialog.txtName().Text(), "Main Hall");
  EXPECT_TRUE(dialog.cmdOK().Enabled());
  // Not silence: the operator reads that nothing was kept, and why.
  ASSERT_EQ(ui.message_boxes.size(), 1u);
  EXPECT_THAT(ui.message_boxes[0].text, ::testing::HasSubstr("Nothing of this change was kept"));
  EXPECT_THAT(ui.message_boxes[0].text, ::testing::HasSubstr("The connection was lost"));
}

}  // namespace
}  // namespace mdg
