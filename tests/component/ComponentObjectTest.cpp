/*
 * Drives a TolvekMasterDoorGroup the way a host does, on both database backends: set the parent
 * and a group ID, raise the dialog or ask for a copy, then read what came back. The recording host
 * keeps callbacks as "action:id:text" and the scripted UI keeps message boxes, beeps and form
 * calls, so the tests compare lists and never need a screen. State() and TheForms() are shared by
 * all component objects rather than owned by one, so several tests check that they are reset after
 * a refused request and that an open dialog survives the object that raised it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component/FSaveAs.h"
#include "dialogs/FMainView.h"
#include "dialogs/FWarning.h"
#include "testsupport/BackendTest.h"
#include "testsupport/ComponentFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

using testing::ComponentFixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;

using Strings = std::vector<std::string>;

constexpr Long kGroup = 5;

// Master door group 5 "Main" with door group 10 on controller 7.
class ComponentObjectTest : public testing::OnBothBackends {
 protected:
  // The member f is built before this body runs, so the site's database is there for the builder
  // to fill.
  ComponentObjectTest() {
    testing::SiteBuilder(f.env.owner())
        .Controller(7, {.zones = {1}})
        .DoorGroup(10, "Lobby", {{7, 1}})
        .MasterDoorGroup(kGroup, "Main", {10});
  }

  ComponentFixture f{SiteBackend()};
  testing::RecordingHost& host() { return *f.env.host; }
  testing::ScriptedUi& ui() { return f.env.ui; }
  // Each box becomes one "text / title" string, so a whole sequence of boxes can be compared with
  // a list.
  Strings MessageTexts() const {
    Strings texts;
    for (const auto& m : f.env.ui.message_boxes) texts.push_back(m.text + " / " + m.title);
    return texts;
  }
};

TEST_P(ComponentObjectTest, RaiseFormRefusesWithoutThePermissionItNeeds) {
  // ID 0 asks for a new group, which needs both rights. The message tells which one is missing:
  // 2653 for viewing, 2654 for adding.
  struct Case {
    const char* name;
    Long id;
    bool can_view, can_add_new;
    Strings messages;   // text / title
    Strings callbacks;  // action:id:text
  } cases[] = {
      {"new group, no view",
       0,
       false,
       true,
       {"GRS(2653) / GRS(2652)"},
       {"CANCEL:0:", "SHUTDOWN:0:"}},
      {"existing group, no view",
       kGroup,
       false,
       true,
       {"GRS(2653) / GRS(2652)"},
       {"CANCEL:5:", "SHUTDOWN:5:"}},
      {"new group, no add",
       0,
       true,
       false,
       {"GRS(2654) / GRS(2652)"},
       {"CANCEL:0:", "SHUTDOWN:0:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so the calls recorded for the previous case are dropped first.
    host().Clear();
    ui().ClearCalls();
    host().can_view = c.can_view;
    host().can_add_new = c.can_add_new;
    f.component->SetParent(f.env.host);  // the previous case's reset dropped it
    f.component->SetMasterDoorGroupID(c.id);

    f.component->RaiseForm();

    EXPECT_EQ(MessageTexts(), c.messages);
    for (const auto& m : ui().message_boxes) EXPECT_EQ(m.icon, ui::Icon::kInformation);
    // CANCEL comes before SHUTDOWN, and both still carry the requested ID although the shared
    // state is reset by the time RaiseForm returns.
    EXPECT_EQ(host().CallBacks(), c.callbacks);
    EXPECT_FALSE(TheForms().MainView().IsLoaded());
    // The permissions are checked before the group is locked, so a refusal leaves no lock to give
    // back.
    EXPECT_TRUE(host().CallsTo("LockComponent").empty());
    EXPECT_EQ(State().Parent, nullptr) << "the request's state is reset";
  }
}

TEST_P(ComponentObjectTest, AnExistingGroupNeedsOnlyTheRightToView) {
  // Only the right to add is taken away. The third case above shows that the same setting refuses
  // a new group.
  host().can_add_new = false;
  f.component->SetMasterDoorGroupID(kGroup);

  f.component->RaiseForm();

  EXPECT_TRUE(State().FormShown);
  EXPECT_TRUE(TheForms().MainView().IsLoaded());
  EXPECT_THAT(ui().CallsStartingWith("SetOwner:FMainView"), ElementsAre("SetOwner:FMainView:4242"));
  EXPECT_THAT(ui().CallsStartingWith("ShowForm:FMainView"),
              ElementsAre(StartsWith("ShowForm:FMainView:modeless")));
  EXPECT_THAT(host().CallBacks(), IsEmpty());
  EXPECT_EQ(f.component->MasterDoorGroupName(), "Main");
}

TEST_P(ComponentObjectTest, RaiseFormBeepsAndEndsTheRequestWhenAnotherCopyRuns) {
  ui().another_instance_running = true;
  f.component->SetMasterDoorGroupID(kGroup);

  f.component->RaiseForm();

  EXPECT_THAT(ui().CallsStartingWith("Beep"), ElementsAre("Beep"));
  // Another running copy ends the request with SHUTDOWN alone, with no CANCEL and no message box,
  // unlike a missing permission.
  EXPECT_THAT(host().CallBacks(), ElementsAre("SHUTDOWN:5:"));
  EXPECT_THAT(ui().message_boxes, IsEmpty());
  EXPECT_FALSE(TheForms().MainView().IsLoaded());
}

TEST_P(ComponentObjectTest, ADialogThatDidNotShowIsUnloadedAndEndsTheRequest) {
  // The host refuses the lock for this ID, so the request passes the permission checks and fails
  // only when the dialog tries to take the group.
  host().locked_ids = {kGroup};  // another operator holds the group
  f.component->SetMasterDoorGroupID(kGroup);

  f.component->RaiseForm();

  EXPECT_THAT(MessageTexts(),
              ElementsAre("GRS(2681,Locked by Operator2,on workstation WS2) / GRS(2652)"));
  EXPECT_FALSE(TheForms().MainView().IsLoaded());
  // The ID is 0 here, not 5 as in the refusals that come before the dialog is loaded.
  EXPECT_THAT(host().CallBacks(), ElementsAre("SHUTDOWN:0:"));
  EXPECT_FALSE(State().FormLoaded);
}

TEST_P(ComponentObjectTest, ASecondObjectSharesTheOpenDialogAndCannotRaiseAnother) {
  f.component->SetMasterDoorGroupID(kGroup);
  f.component->RaiseForm();
  ASSERT_TRUE(State().FormLoaded);
  // Clearing the record leaves only what the second object's request causes.
  host().Clear();

  TolvekMasterDoorGroup second;
  second.SetParent(f.env.host);
  second.SetMasterDoorGroupID(9);
  // While the dialog is open a new ID is ignored, whichever object sets it: both getters below
  // still return 5, not 9.
  f.component->SetMasterDoorGroupID(9);
  EXPECT_EQ(second.GetMasterDoorGroupID(), kGroup);
  EXPECT_EQ(f.component->GetMasterDoorGroupID(), kGroup);

  second.RaiseForm();

  EXPECT_THAT(ui().CallsStartingWith("Beep"), ElementsAre("Beep"));
  // The callback names the open dialog's group, 5, since the 9 was never taken over.
  EXPECT_THAT(host().CallBacks(), ElementsAre("SHUTDOWN:5:"));
  EXPECT_FALSE(State().FormLoaded) << "the shared state is reset";
}

// The host may release the object that raised a dialog, or create and
// release others, while the dialog is open: the dialog goes on working.
TEST_P(ComponentObjectTest, AnOpenDialogOutlivesTheObjectsTheHostReleases) {
  struct Case {
    const char* name;
    bool another_object;  // another object is created and released as well
  } cases[] = {{"the raising object released", false},
               {"another object created and released", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case releases its object, so the next one needs a new object with its connection
    // string, client object and parent set again.
    f.component = std::make_unique<TolvekMasterDoorGroup>();
    f.component->SetDBConnectionString(f.env.site.connection_string());
    f.component->SetNTConnection(f.env.host);
    f.component->SetParent(f.env.host);
    f.component->SetMasterDoorGroupID(kGroup);
    f.component->RaiseForm();
    ASSERT_TRUE(State().FormLoaded);
    host().Clear();

    // The object goes before the clicks, so the dialog must save and call back without it.
    f.component.reset();
    if (c.another_object) TolvekMasterDoorGroup().SetParent(f.env.host);

    FMainView& dialog = TheForms().MainView();
    dialog.chkTag().Click();
    dialog.cmdOK().Click();

    EXPECT_THAT(host().CallBacks(), ElementsAre("EDIT:5:Main", "SHUTDOWN:0:"));
    EXPECT_THAT(host().ErrorLocations(), IsEmpty());
    // The second case builds on the first one's save: Tag goes from 0 to 1, then back from 1 to 0.
    // A save that was lost in either case would show the wrong value.
    EXPECT_EQ(f.env.RowsOf("SELECT Tag FROM MasterDoorGroups WHERE MasterDoorGroupID = 5"),
              (testing::Rows{c.another_object ? "0" : "1"}))
        << "each case toggles Tag once";
  }
}

TEST_P(ComponentObjectTest, SaveAsAsksWithTheSourcesNameAfterItsObjectIsReleased) {
  std::string offered;
  // The script notes the text the dialog offers and then cancels, so no copy is made.
  ui().SetModalScript("FSaveAs", [&offered](ui::Form& form) {
    auto& dialog = static_cast<FSaveAs&>(form);
    offered = dialog.txtNewName().Text();
    dialog.cmdCancel().Click();
  });
  // SaveAs only sets a timer. The dialog opens when the timer fires below, after the object has
  // been released.
  f.component->SaveAs(kGroup);
  f.component.reset();

  ASSERT_EQ(ui().FireAllTimers(), 1);

  EXPECT_EQ(offered, "GRS(2677,Main)");
  EXPECT_THAT(host().ErrorLocations(), IsEmpty());
}

TEST_P(ComponentObjectTest, ShutDownRefusesWhileASaveRuns) {
  f.component->SetMasterDoorGroupID(kGroup);
  f.component->RaiseForm();
  // A second form is loaded next to the main one, so the test shows that ShutDown unloads both or
  // neither.
  FWarning& warning = TheForms().Warning();
  warning.SetDBConnection(f.component->GetDBConnection());
  warning.Warning_Type = DeleteMDG;
  warning.MasterDoorGroupID = kGroup;
  warning.EnsureLoaded();  // nothing found, nothing shown: it stays loaded
  host().Clear();

  // The flag is set by hand to stand for a save in progress.
  State().Saving = true;
  EXPECT_FALSE(f.component->ShutDown());
  EXPECT_TRUE(TheForms().MainView().IsLoaded());
  EXPECT_TRUE(TheForms().Warning().IsLoaded());
  EXPECT_THAT(host().CallBacks(), IsEmpty());

  // The same call succeeds once the flag is cleared, so the refusal left everything ready for a
  // later shutdown.
  State().Saving = false;
  EXPECT_TRUE(f.component->ShutDown());
  EXPECT_FALSE(TheForms().MainView().IsLoaded());
  EXPECT_FALSE(TheForms().Warning().IsLoaded());
  EXPECT_THAT(host().CallBacks(), ElementsAre("SHUTDOWN:0:"));
}

TEST_P(ComponentObjectTest, AConnectionThatCannotBeOpenedIsReportedOnceAndLeavesNone) {
  ui().ClearCalls();
  // SQLite can create a missing file but not a missing folder, so this path can't be opened.
  f.component->SetDBConnectionString("sqlite:" + (f.env.site.dir() / "none" / "x.db").string());

  ASSERT_EQ(ui().message_boxes.size(), 1u);
  EXPECT_THAT(ui().message_boxes[0].text, StartsWith("An error occurred.\r"));
  EXPECT_EQ(ui().message_boxes[0].buttons, ui::Buttons::kOKOnly);
  EXPECT_EQ(f.component->GetDBConnection(), nullptr);

  // Later database work fails where it runs, and is logged there.
  EXPECT_FALSE(f.component->CanUpdateMDGWhenDoorGroupChanged(10, "7"));
  EXPECT_THAT(
      host().ErrorLocations(),
      ElementsAre("MasterDoorGroups.TolvekMasterDoorGroup:CanUpdateMDGWhenDoorGroupChanged"));
  EXPECT_EQ(ui().message_boxes.size(), 1u);
}

TEST_P(ComponentObjectTest, AConnectionStringForAnOpenDialogKeepsItsConnection) {
  f.component->SetMasterDoorGroupID(kGroup);
  f.component->RaiseForm();
  // The pointer is kept so that the last check can tell the very same connection from a new one to
  // the same database.
  db::Connection* open = f.component->GetDBConnection();
  ASSERT_NE(open, nullptr);
  ui().ClearCalls();

  f.component->SetDBConnectionString(f.env.site.connection_string());

  ASSERT_EQ(ui().message_boxes.size(), 1u);
  EXPECT_THAT(ui().message_boxes[0].text, StartsWith("An error occurred.\r3705 - "));
  EXPECT_EQ(f.component->GetDBConnection(), open);
}

TEST_P(ComponentObjectTest, TheClientObjectIsSharedAndMarkedAsAMasterDoorGroupsClient) {
  EXPECT_EQ(host().component_type, 44);
  EXPECT_EQ(f.component->GetNTConnection(), f.env.host);
  EXPECT_EQ(State().NTConnection, f.env.host);

  host().has_security = false;
  // Unlike the errors of CanUpdateMDGWhenDoorGroupChanged, which are logged and end in false, this
  // one is thrown to the caller.
  EXPECT_THROW(f.component->SetNTConnection(f.env.host), VbError)
      << "a property's error reaches the host";
}

// TEST_P only defines the tests; without this instantiation none of them would run.
MDG_ON_BOTH_BACKENDS(ComponentObjectTest);

}  // namespace
}  // namespace mdg
