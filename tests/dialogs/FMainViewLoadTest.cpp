// Opening the properties dialog: what it shows for a new and for an existing
// master door group, who may open it, and what it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/FMainView.h"
#include "testsupport/CatalogOverride.h"
#include "testsupport/MainViewFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

using testing::MainViewFixture;
using testing::Rows;
using testing::SiteBuilder;

class FMainViewLoadTest : public ::testing::Test, protected MainViewFixture {
 protected:
  // Four door groups; "Vault" belongs to V8 controllers only.
  void BuildDoorGroups() {
    // Names, ids and letter case are chosen to tell orderings apart. By name without regard to
    // case the order is annex, Garage, Lobby; by id Lobby would lead, and by character code the
    // lower-case annex would come last.
    SiteBuilder(env.owner())
        .DoorGroup(10, "Lobby", {})
        .DoorGroup(11, "annex", {})
        .DoorGroup(12, "Vault", {}, /*v8Only=*/true)
        .DoorGroup(13, "Garage", {});
  }

  // Arguments are joined with commas, so a lock on group 5 reads "44,5" and can be compared as one
  // string.
  std::vector<std::string> HostCalls(const std::string& method) {
    std::vector<std::string> out;
    for (const auto& call : host().CallsTo(method)) {
      std::string line;
      for (const auto& arg : call.args) line += (line.empty() ? "" : ",") + arg;
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(FMainViewLoadTest, NewGroupOffersEveryDoorGroupButV8OnlyInNameOrder) {
  BuildDoorGroups();
  // Id 0 asks for a new group, which is what sets NewMDG.
  Open(0);

  ASSERT_TRUE(dialog.IsLoaded());
  EXPECT_TRUE(State().FormShown);
  EXPECT_TRUE(State().FormLoaded);
  EXPECT_TRUE(State().NewMDG);
  // The caption text takes the group's name as its argument. A new group has none, so a second
  // text fills the place; an existing group shows "GRS(2655,Main)" instead.
  EXPECT_EQ(dialog.Caption(), "GRS(2655,GRS(1189))");
  EXPECT_EQ(dialog.txtName().Text(), "");
  EXPECT_EQ(dialog.chkTag().Value(), 0);
  EXPECT_EQ(dialog.chkAlert().Value(), 0);
  EXPECT_EQ(RowsOf(dialog.lvwNotContains()), (Rows{"D11:annex", "D13:Garage", "D10:Lobby"}));
  EXPECT_EQ(dialog.lvwNotContains().SelectedItem(), &dialog.lvwNotContains().Item(1));
  EXPECT_EQ(RowsOf(dialog.lvwContains()), Rows{});
  // The digits stand for Remove, Remove all, Add and Add all. With no members the first two are
  // off; the current row in the other list turns Add on.
  EXPECT_EQ(MoveButtons(), "0011");
  // A new group takes no component lock.
  EXPECT_EQ(HostCalls("ComponentIsLocked"), std::vector<std::string>{});
  EXPECT_EQ(HostCalls("LockComponent"), std::vector<std::string>{});
  // Centred on the 1024 x 768 screen, owned by the host's window, modeless.
  EXPECT_EQ(dialog.Left, (15360 - dialog.Width) / 2);
  EXPECT_EQ(dialog.Top, (11520 - dialog.Height) / 2);
  // The busy pointer is set and taken back before the form is shown, and the owner is in place by
  // then, so the window first appears already belonging to the host's.
  EXPECT_EQ(env.ui.calls, (std::vector<std::string>{"SetMousePointer:11", "SetMousePointer:0",
                                                    "SetOwner:FMainView:4242",
                                                    "ShowForm:FMainView:modeless:owner=0"}));
  EXPECT_TRUE(dialog.Visible());
  EXPECT_FALSE(dialog.Modal());
  // What the operator types first is the new group's name.
  EXPECT_TRUE(dialog.txtName().HasFocus());
  EXPECT_EQ(host().ErrorLocations(), std::vector<std::string>{});
}

// Operators and their documentation know these texts word for word,
// including the two blanks before "master" in the tool tips.
TEST_F(FMainViewLoadTest, ControlsCarryTheirOperatorTexts) {
  Open(0);
  struct Case {
    controls::Button& button;
    const char* caption;
    const char* tool_tip;
  } cases[] = {
      {dialog.cmdAdd(), "<", "Add a door group to this  master door group"},
      {dialog.cmdAddAll(), "<<", "Add all door groups to this  master door group"},
      {dialog.cmdRemove(), ">", "Remove a door group from this  master door group"},
      {dialog.cmdRemoveAll(), ">>", "Remove all door groups from this  master door group"},
      {dialog.cmdOK(), "OK", ""},
      {dialog.cmdCancel(), "Cancel", ""},
      {dialog.cmdHelp(), "&Help", ""},
  };
  // The button's name goes into the trace because the loop body is the same for all seven, and a
  // bare mismatch would not tell which one failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button.Name());
    EXPECT_EQ(c.button.Caption(), c.caption);
    EXPECT_EQ(c.button.ToolTipText(), c.tool_tip);
  }
  // As the default button, OK is also pressed by Enter.
  EXPECT_TRUE(dialog.cmdOK().Default());
  EXPECT_EQ((std::vector<std::string>{dialog.Label(0).Caption(), dialog.Label(1).Caption(),
                                      dialog.Label(2).Caption(), dialog.chkTag().Caption(),
                                      dialog.chkAlert().Caption(), dialog.Tabs().TabCaption(0)}),
            (std::vector<std::string>{"Master Door Group Name:", "Does not contain:", "Contains:",
                                      "Tag", "Alert", "General"}));
  // Both lists need multiple selection, since Add and Remove move several rows at once.
  for (controls::ListView* list : {&dialog.lvwContains(), &dialog.lvwNotContains()}) {
    ASSERT_EQ(list->ColumnCount(), 1);
    EXPECT_EQ(list->Column(1).Text(), "Name");
    EXPECT_TRUE(list->MultiSelect());
  }
  // "Contains:" stands left of "Does not contain:", the arrows between them.
  EXPECT_LT(dialog.lvwContains().Left(), dialog.cmdAdd().Left());
  EXPECT_LT(dialog.cmdAdd().Left(), dialog.lvwNotContains().Left());
}

TEST_F(FMainViewLoadTest, ExistingGroupShowsItsMembersAsStoredAndTheOthersByName) {
  BuildDoorGroups();
  struct Case {
    bool tag, alert;
    Integer tag_box, alert_box;
  } cases[] = {{true, false, 1, 0}, {false, true, 0, 1}};
  // Exactly one flag is set in each round, and the other one in the next, so boxes wired to each
  // other's column would fail.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.tag) + std::to_string(c.alert));
    // The group is built again under the same id, so the old rows have to go first, the links
    // before the group they refer to.
    env.owner().Execute("DELETE FROM MasterDoorGroupsToDoorGroups");
    env.owner().Execute("DELETE FROM MasterDoorGroups");
    // A member for V8 controllers only is still shown as a member.
    SiteBuilder(env.owner()).MasterDoorGroup(5, "Main", {12, 10}, c.tag, c.alert);
    // The unload at the end of the round before took the connection away, and it must be replaced
    // before Open because a loaded dialog ignores the write.
    dialog.SetDBConnection(env.site.OpenInRole());
    host().Clear();
    Open(5);

    ASSERT_TRUE(State().FormShown);
    EXPECT_FALSE(State().NewMDG);
    EXPECT_EQ(dialog.Caption(), "GRS(2655,Main)");
    EXPECT_EQ(dialog.txtName().Text(), "Main");
    EXPECT_EQ(dialog.chkTag().Value(), c.tag_box);
    EXPECT_EQ(dialog.chkAlert().Value(), c.alert_box);
    // The builder is given 12 before 10, yet Lobby is expected first, so the order of that
    // argument does not reach the list.
    EXPECT_EQ(RowsOf(dialog.lvwContains()), (Rows{"D10:Lobby", "D12:Vault"}));
    EXPECT_EQ(RowsOf(dialog.lvwNotContains()), (Rows{"D11:annex", "D13:Garage"}));
    EXPECT_EQ(dialog.lvwContains().SelectedItem(), &dialog.lvwContains().Item(1));
    EXPECT_EQ(dialog.lvwNotContains().SelectedItem(), &dialog.lvwNotContains().Item(1));
    EXPECT_EQ(MoveButtons(), "1111");
    // Opening an existing group takes one lock on it, unlike a new group, which takes none.
    EXPECT_EQ(HostCalls("LockComponent"), std::vector<std::string>{"44,5"});
    // What the save compares against was read when the dialog opened.
    EXPECT_FALSE(State().BeforeDGListEmpty);
    // Two members give an upper bound of 1, as the array counts from 0. The site built here gives
    // Main no master access zone, hence the empty flag below.
    EXPECT_EQ(State().BeforeMDGDoorGroups.UBound(), 1);
    EXPECT_TRUE(State().BeforeMAZEmpty);
    dialog.Unload();
  }
}

TEST_F(FMainViewLoadTest, GroupWhoseRowIsGoneWhenFilledOpensWithTheDesignCaption) {
  BuildDoorGroups();
  SiteBuilder(env.owner()).MasterDoorGroup(5, "Main", {10});
  // The row is there for the lock and gone when the dialog reads it.
  int reads = 0;
  // The replacement has to be on the connection before Open. It counts its calls by reference: the
  // first runs the real procedure, so the lock step finds the group, and later ones return a
  // recordset without rows.
  dialog.DBConnection()->SetProcedureCatalog(testing::CatalogOverriding(
      "SL_MDG_FetchMasterDoorGroup",
      [&reads](db::Connection& c, const db::Args& a, db::OutputValues& o) {
        return ++reads == 1 ? testing::SiteProcedure("SL_MDG_FetchMasterDoorGroup")(c, a, o)
                            : db::Recordset();
      }));
  Open(5);

  ASSERT_TRUE(State().FormShown);
  EXPECT_EQ(dialog.Caption(), "Master Door Group Properties");
  EXPECT_EQ(dialog.txtName().Text(), "");
  // The members are still listed, so they do not depend on the row that went missing. Only the
  // caption and the name stay as designed, and no error is recorded.
  EXPECT_EQ(RowsOf(dialog.lvwContains()), (Rows{"D10:Lobby"}));
  EXPECT_EQ(host().ErrorLocations(), std::vector<std::string>{});
}

TEST(FMainViewRefusedLoadTest, ShowsNothingAndEndsTheRequest) {
  // The cases stop the load at different depths. Missing permission and a foreign lock are told in
  // a message box, while the other two show none and record the place of the error at the host.
  // Only the unreadable flag is met after the lock was taken.
  struct Case {
    const char* name;
    std::function<void(MainViewFixture&)> arrange;
    std::vector<std::string> messages;  // prompt|title of each message box
    std::vector<std::string> locks_taken;
    std::vector<std::string> errors;
  } cases[] = {
      {"no viewable tab",
       [](MainViewFixture& f) { f.host().sub_permissions["General"] = false; },
       {"GRS(177)|GRS(2652)"},
       {},
       {}},
      {"locked by another operator",
       [](MainViewFixture& f) { f.host().locked_ids = {5}; },
       {"GRS(2681,Locked by Operator2,on workstation WS2)|GRS(2652)"},
       {},
       {}},
      {"stored flag unreadable",
       [](MainViewFixture& f) {
         // Tag comes back as an empty value where Alert holds 0, so reading the row into the check
         // boxes fails inside InitObject.
         f.dialog.DBConnection()->SetProcedureCatalog(testing::CatalogOverriding(
             "SL_MDG_FetchMasterDoorGroup",
             [](db::Connection&, const db::Args&, db::OutputValues&) {
               return db::Recordset({"MasterDoorGroupID", "MasterDoorGroupName", "Tag", "Alert"},
                                    {{db::Value(5), db::Value("Main"), db::Value(), db::Value(0)}});
             }));
       },
       {},
       {"44,5"},
       {"FMainView:InitObject"}},
      {"client without security",
       [](MainViewFixture& f) { f.host().has_security = false; },
       {},
       {},
       {"FMainView:Form_Load"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own fixture, so a refused permission, a foreign lock or a replaced
    // procedure does not carry over to the next one.
    MainViewFixture f;
    c.arrange(f);
    SiteBuilder(f.env.owner()).DoorGroup(10, "Lobby", {}).MasterDoorGroup(5, "Main", {10});
    f.Open(5);

    // Prompt and title are joined, so one comparison covers the number of boxes, their order and
    // both texts.
    std::vector<std::string> messages;
    for (const auto& box : f.env.ui.message_boxes) {
      messages.push_back(box.text + "|" + box.title);
      EXPECT_EQ(box.icon, ui::Icon::kInformation);
    }
    EXPECT_EQ(messages, c.messages);
    std::vector<std::string> locks;
    for (const auto& call : f.host().CallsTo("LockComponent")) {
      locks.push_back(call.args[0] + "," + call.args[1]);
    }
    EXPECT_EQ(locks, c.locks_taken);
    EXPECT_EQ(f.host().ErrorLocations(), c.errors);
    EXPECT_TRUE(f.env.ui.CallsStartingWith("ShowForm").empty());
    EXPECT_FALSE(f.dialog.IsLoaded());
    // State() is called here without a fixture object, so it is not part of f, and what a refused
    // load leaves in it would not go away with f.
    EXPECT_FALSE(State().FormShown);
    EXPECT_FALSE(State().FormLoaded);
    // The unload ends the request whichever way the load ended.
    EXPECT_EQ(f.host().CallBacks(), std::vector<std::string>{"SHUTDOWN:0:"});
    // The load may end at any of these points, and the busy pointer must be gone in each case.
    EXPECT_EQ(f.env.ui.MousePointer(), ui::kDefaultPointer);
  }
}

TEST_F(FMainViewLoadTest, WithoutCanSaveOnlyOKIsDisabled) {
  BuildDoorGroups();
  host().can_save = false;
  Open(0);

  ASSERT_TRUE(State().FormShown);
  EXPECT_FALSE(dialog.cmdOK().Enabled());
  // Moving rows still works: annex, the first row by name, is current after opening and goes over.
  // Only saving the result is barred.
  dialog.cmdAdd().Click();
  EXPECT_EQ(RowsOf(dialog.lvwContains()), (Rows{"D11:annex"}));
  EXPECT_TRUE(dialog.cmdCancel().Enabled());
  EXPECT_TRUE(dialog.txtName().Enabled());
}

TEST_F(FMainViewLoadTest, PropertyWritesAreIgnoredWhileTheDialogIsLoaded) {
  BuildDoorGroups();
  SiteBuilder(env.owner()).MasterDoorGroup(5, "Main", {10});
  auto other_host = std::make_shared<testing::RecordingHost>();
  // The id written before the load is accepted and then replaced by the 5 that Open passes, so 9
  // does not survive.
  dialog.SetMasterDoorGroupID(9);
  EXPECT_EQ(dialog.MasterDoorGroupID(), 9);  // taken before the load
  Open(5);
  ASSERT_TRUE(State().FormShown);
  // The address is kept so that the check below can tell the same connection from an equal one.
  db::Connection* connection = dialog.DBConnection();

  // All three writes come while the dialog is loaded and must leave no trace: the id, the
  // connection and the host stay those the dialog was opened with.
  dialog.SetMasterDoorGroupID(6);
  dialog.SetDBConnection(env.site.OpenInRole());
  dialog.SetNTConnection(other_host);

  EXPECT_EQ(dialog.MasterDoorGroupID(), 5);
  EXPECT_EQ(dialog.DBConnection(), connection);
  EXPECT_EQ(dialog.NTConnection().get(), env.host.get());
  EXPECT_EQ(dialog.MasterDoorGroupName(), "Main");
}

}  // namespace
}  // namespace mdg
