// Leaving the properties dialog (Cancel, Escape, the close box, the
// component's own unload), its help, and the customisation mode in which
// clicks select controls instead of acting.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/FMainView.h"
#include "platform/ui/KeyCodes.h"
#include "testsupport/MainViewFixture.h"
#include "testsupport/RecordingCustomization.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

using testing::CustomizationLog;
using testing::MainViewFixture;
using testing::RecordingLocalizer;
using testing::RecordingStretch;
using testing::Rows;
using testing::SiteBuilder;

// This is the code that KeyDown must hand back unchanged in the help test, so asking for help does
// not use up the key.
constexpr Integer kF1 = 112;

class FMainViewCloseTest : public ::testing::Test, protected MainViewFixture {
 protected:
  // Main (5) holds Lobby and leaves annex outside, so opening group 5 puts exactly one row in each
  // list. The customisation test counts on that single annex row for its double click.
  void SetUp() override {
    SiteBuilder(env.owner())
        .DoorGroup(10, "Lobby", {})
        .DoorGroup(11, "annex", {})
        .MasterDoorGroup(5, "Main", {10});
  }

  // The host calls that end a request, in order, as "method:args".
  std::vector<std::string> EndOfRequestCalls() {
    // Both kinds of call go into one list, so a case can compare their order as well as their
    // content. The callback's action is put before its id: a cancel of group 5 reads
    // "CallBack:CANCEL:5". Other host calls are left out.
    std::vector<std::string> out;
    for (const auto& call : host().calls) {
      if (call.method == "CallBack") out.push_back("CallBack:" + call.args[2] + ":" + call.args[1]);
      if (call.method == "ReleaseComponent") {
        out.push_back("ReleaseComponent:" + call.args[0] + "," + call.args[1]);
      }
    }
    return out;
  }
};

TEST_F(FMainViewCloseTest, EveryWayOutReleasesTheGroupAndEndsTheRequest) {
  // The cases differ in who closes the dialog. The operator's ways out, and the end of the
  // session, send CANCEL first. An Unload without a mode sends none, because the component itself
  // asked for it. The release and SHUTDOWN follow in all of them, even for a new group, whose id
  // is 0.
  struct Case {
    const char* name;
    Long id;
    std::function<void(FMainView&)> close;
    std::vector<std::string> calls;
  } cases[] = {
      {"Cancel",
       5,
       [](FMainView& d) { d.cmdCancel().Click(); },
       {"CallBack:CANCEL:5", "ReleaseComponent:44,5", "CallBack:SHUTDOWN:0"}},
      {"Escape in the name box",
       5,
       [](FMainView& d) {
         d.txtName().SetFocus();
         d.KeyDown(kKeyEscape);
       },
       {"CallBack:CANCEL:5", "ReleaseComponent:44,5", "CallBack:SHUTDOWN:0"}},
      {"Escape while customising",
       5,
       [](FMainView& d) {
         // While customising, a click on Cancel would only select the button, but Escape must
         // still close the dialog.
         d.Localizer_CustomizeStart();
         d.lvwContains().SetFocus();
         d.KeyDown(kKeyEscape);
       },
       {"CallBack:CANCEL:5", "ReleaseComponent:44,5", "CallBack:SHUTDOWN:0"}},
      {"close box",
       5,
       [](FMainView& d) { d.Unload(ui::UnloadMode::kFormControlMenu); },
       {"CallBack:CANCEL:5", "ReleaseComponent:44,5", "CallBack:SHUTDOWN:0"}},
      {"session ends, new group",
       0,
       [](FMainView& d) { d.Unload(ui::UnloadMode::kAppWindows); },
       {"CallBack:CANCEL:0", "ReleaseComponent:44,0", "CallBack:SHUTDOWN:0"}},
      {"the component unloads it",
       5,
       [](FMainView& d) { d.Unload(); },
       {"ReleaseComponent:44,5", "CallBack:SHUTDOWN:0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one dialog, and the unload of the case before has dropped its connection, so
    // each case has to supply a new one.
    dialog.SetDBConnection(env.site.OpenInRole());
    env.ui.SetOwner(dialog, 77);  // the owner the window had before
    Open(c.id);
    ASSERT_TRUE(State().FormShown);
    // Opening makes host and window calls of its own, such as setting the owner. Clearing both
    // records here leaves only what the closing does.
    host().Clear();
    env.ui.ClearCalls();

    c.close(dialog);

    EXPECT_EQ(EndOfRequestCalls(), c.calls);
    EXPECT_FALSE(dialog.IsLoaded());
    EXPECT_EQ(dialog.DBConnection(), nullptr);
    // Exactly one owner change is expected during the close, and it goes back to 77, the value set
    // before Open.
    EXPECT_EQ(env.ui.CallsStartingWith("SetOwner"),
              std::vector<std::string>{"SetOwner:FMainView:77"});
    EXPECT_FALSE(State().FormLoaded);
    EXPECT_FALSE(State().FormShown);
    EXPECT_FALSE(State().NewMDG);
    EXPECT_EQ(State().Parent, nullptr);
  }
}

// The host may reopen the group as soon as it hears "SHUTDOWN": by then the
// dialog has let go of the group and of the connection, and the request's
// state is still there for the parent to be told through.
TEST_F(FMainViewCloseTest, ShutdownComesAfterTheGroupAndConnectionAreReleased) {
  // The test owns this record and the parent only refers to it, so the values can still be read
  // once the dialog has dropped its parent.
  struct SeenAtShutdown {
    bool connection_closed = false;
    std::size_t releases = 0;
    bool state_kept = false;
  };
  class WatchingParent : public host::IParent {
   public:
    WatchingParent(FMainView& dialog, testing::RecordingHost& host, SeenAtShutdown& seen)
        : dialog_(dialog), host_(host), seen_(seen) {}
    void CallBack(const std::string& type, Long id, const std::string& action,
                  const std::string& text) override {
      // The values are sampled before the call is passed on, so they show the state at the moment
      // the parent hears the action.
      if (action == "SHUTDOWN") {
        seen_.connection_closed = dialog_.DBConnection() == nullptr;
        seen_.releases = host_.CallsTo("ReleaseComponent").size();
        seen_.state_kept = State().FormLoaded;
      }
      // Passing the call on keeps the recording host's list complete, which the CallBacks check
      // below depends on.
      host_.CallBack(type, id, action, text);
    }
    host::WindowHandle hwnd() const override { return host_.hwnd(); }

   private:
    FMainView& dialog_;
    testing::RecordingHost& host_;
    SeenAtShutdown& seen_;
  };
  SeenAtShutdown seen;
  Open(5);
  ASSERT_TRUE(State().FormShown);
  // The parent is swapped only after Open, so the load runs with the fixture's usual one. Just the
  // callbacks go through the watcher; ReleaseComponent still reaches the recording host directly.
  State().Parent = std::make_shared<WatchingParent>(dialog, host(), seen);
  host().Clear();

  dialog.cmdCancel().Click();

  EXPECT_EQ(host().CallBacks(), (std::vector<std::string>{"CANCEL:5:", "SHUTDOWN:0:"}));
  EXPECT_TRUE(seen.connection_closed);
  EXPECT_EQ(seen.releases, 1u);
  // The state is still marked as loaded during the callback and is cleared by the time Click
  // returns, so the reset has to come after SHUTDOWN.
  EXPECT_TRUE(seen.state_kept);
  EXPECT_FALSE(State().FormLoaded);
}

TEST_F(FMainViewCloseTest, OKChecksTheInputBeforeAnythingElse) {
  Open(5);
  // Three blanks count as an empty name. The 64 in the expected message is the longest name
  // allowed.
  dialog.txtName().SetText("   ");
  dialog.cmdOK().Click();

  ASSERT_EQ(env.ui.message_boxes.size(), 1u);
  EXPECT_EQ(env.ui.message_boxes[0].text, "GRS(2666,64)");
  EXPECT_TRUE(dialog.IsLoaded());
  EXPECT_EQ(host().CallBacks(), std::vector<std::string>{});
}

TEST_F(FMainViewCloseTest, HelpComesFromF1AndTheHelpButton) {
  Open(5);
  dialog.txtName().SetFocus();
  // The key press and the button must lead to the same help topic, and neither may close the
  // dialog.
  EXPECT_EQ(dialog.KeyDown(kF1), kF1);
  dialog.cmdHelp().Click();

  std::vector<std::string> topics;
  for (const auto& call : host().CallsTo("ShowHelp")) topics.push_back(call.args[0]);
  EXPECT_EQ(topics, (std::vector<std::string>{"52", "52"}));
  EXPECT_TRUE(dialog.IsLoaded());
}

TEST_F(FMainViewCloseTest, AnErrorInTheKeyHandlerLeavesTheDialogAsItWas) {
  Open(5);
  State().Parent.reset();  // the cancel cannot be told
  dialog.txtName().SetFocus();
  dialog.KeyDown(kKeyEscape);

  // Cancelling stops at the missing parent before anything is unloaded, and the key handler ends
  // without recording an error at the host.
  EXPECT_TRUE(dialog.IsLoaded());
  EXPECT_EQ(host().ErrorLocations(), std::vector<std::string>{});
}

TEST_F(FMainViewCloseTest, CustomisingSelectsTheClickedControlInsteadOfActing) {
  CustomizationLog log;
  // Both recorders write to the same log, so the order of calls between the two controls can be
  // checked too.
  dialog.SetCustomizationControls(std::make_shared<RecordingLocalizer>(log),
                                  std::make_shared<RecordingStretch>(log));
  // The flag has to be set before Open, because the load passes it on as "AllowCustomize:1".
  host().enable_customize = true;
  Open(5);
  dialog.Label(0).Click();  // outside customisation a label does nothing
  ASSERT_EQ(log.calls, (std::vector<std::string>{"Connection:set", "FormNumber:322",
                                                 "AppVersion:" + ComponentVersion(),
                                                 "ApplyCustomization", "AllowCustomize:1"}));
  log.calls.clear();

  dialog.Localizer_CustomizeStart();
  dialog.cmdAdd().Click();
  dialog.cmdRemoveAll().Click();
  dialog.cmdOK().Click();
  dialog.cmdCancel().Click();
  dialog.cmdHelp().Click();
  dialog.chkTag().Click();
  dialog.txtName().Click();
  dialog.Tabs().MouseDown(1, 0, 100, 100);
  // Label 2 is "Contains:". Labels are reported by caption through SelectLabel, and the stretch
  // event that follows is credited to the label selected last.
  dialog.Label(2).Click();
  dialog.MhStretch1_Stretched();
  // A double click moves as always (its first click selects the list).
  dialog.lvwNotContains().DoubleClick(1);
  dialog.Localizer_CustomizeEnd();

  // Each selection first gives the stretch control its container and then names the control.
  // Ending the mode hides the stretch control and moves it far to the left before
  // EndCustomization.
  EXPECT_EQ(
      log.calls,
      (std::vector<std::string>{
          "Stretch.Container:set",      "SelectControl:cmdAdd",    "Stretch.Container:set",
          "SelectControl:cmdRemoveAll", "Stretch.Container:set",   "SelectControl:cmdOK",
          "Stretch.Container:set",      "SelectControl:cmdCancel", "Stretch.Container:set",
          "SelectControl:cmdHelp",      "Stretch.Container:set",   "SelectControl:chkTag",
          "Stretch.Container:set",      "SelectControl:txtName",   "Stretch.Container:set",
          "SelectControl:Tabs",         "Stretch.Container:set",   "SelectLabel:Contains:",
          "HandleMoved:Contains:",      "Stretch.Container:set",   "SelectControl:lvwNotContains",
          "Stretch.Visible:0",          "Stretch.Left:-700000",    "EndCustomization"}));
  EXPECT_FALSE(dialog.Customizing());
  EXPECT_TRUE(dialog.IsLoaded());
  EXPECT_EQ(dialog.chkTag().Value(), 0);
  // Only the double click may have moved a row. Had the buttons acted, Add would have brought in
  // annex, Remove all would have emptied the list, and the double click would have put back a
  // single row.
  EXPECT_EQ(RowsOf(dialog.lvwContains()), (Rows{"D10:Lobby", "D11:annex"}));
  EXPECT_EQ(host().CallsTo("ShowHelp").size(), 0u);
  EXPECT_EQ(host().CallBacks(), std::vector<std::string>{});

  // Out of customisation the same click acts again.
  dialog.chkTag().Click();
  EXPECT_EQ(dialog.chkTag().Value(), 1);
  log.calls.clear();
  dialog.Unload();
  EXPECT_EQ(log.calls, std::vector<std::string>{"ReleaseForm"});
}

}  // namespace
}  // namespace mdg
