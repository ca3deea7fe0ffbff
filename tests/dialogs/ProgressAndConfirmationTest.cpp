// The progress dialog's bar and the deletion's confirmation box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/FMessageBox.h"
#include "dialogs/FProgress.h"
#include "services/ComponentState.h"
#include "testsupport/EngineFixture.h"
#include "testsupport/ScriptedUi.h"

namespace mdg {
namespace {

// Both suites run on this fixture, which makes the scripted UI the process-wide one, so that a
// dialog's calls are recorded as strings and a modal show runs a script instead of waiting for an
// operator. The tests drive a dialog through its public calls and then read its state, the
// recorded calls and the shared State(). The progress bar must be shown before it is moved and
// removed at the end; the message box needs its script set before it is loaded, because loading it
// already shows it.
class DialogTest : public ::testing::Test {
 protected:
  DialogTest() { State().Ui = &ui; }
  testing::EngineFixture env;
  testing::ScriptedUi ui;
};

using ProgressTest = DialogTest;

TEST_F(ProgressTest, ShowBarLoadsOverTheOwnerAndRegistersAsTheProgressDisplay) {
  FProgress progress(ui);
  progress.ShowBar(4242, 1000000);

  EXPECT_TRUE(progress.Visible());
  EXPECT_FALSE(progress.Modal());
  EXPECT_EQ(ui.OwnerOf("FProgress"), 4242);
  EXPECT_EQ(progress.Caption(), "GRS(2818)");
  EXPECT_EQ(progress.lblSaving().Caption(), "GRS(2819)");
  EXPECT_EQ(State().Progress, &progress);

  // Increments add up: 20000 and 80000 give 100000, still below the Max of 1000000, so the dialog
  // stays visible.
  progress.IncrementBar(20000);
  progress.IncrementBar(80000);
  EXPECT_EQ(progress.Value(), 100000);
  EXPECT_TRUE(progress.Visible());

  progress.RemoveBar();
  EXPECT_FALSE(progress.IsLoaded());
  EXPECT_EQ(ui.CallsStartingWith("SetOwner:FProgress"),
            (std::vector<std::string>{"SetOwner:FProgress:4242", "SetOwner:FProgress:0"}));
  // The dialog is a local of this test, so removing the bar must also take its pointer out of the
  // shared state.
  EXPECT_EQ(State().Progress, nullptr);
}

// Reaching or passing Max sets the bar exactly full and hides the dialog;
// the comparison is the bar's own, in single precision.
TEST_F(ProgressTest, ReachingOrPassingMaxSetsTheBarFullAndHidesTheDialog) {
  struct Case {
    const char* name;
    Long max;
    Long start;
    bool increment;  // else SetValue
    Long argument;
    Long value;
    bool visible;
  } cases[] = {
      {"increment below Max", 1000000, 900000, true, 99999, 999999, true},
      {"increment reaching Max", 1000000, 900000, true, 100000, 1000000, false},
      {"increment passing Max", 1000000, 900000, true, 300000, 1000000, false},
      {"SetValue below Max", 1000000, 0, false, 999999, 999999, true},
      {"SetValue of Max", 1000000, 0, false, 1000000, 1000000, false},
      {"SetValue past Max", 1000000, 0, false, 2000000, 1000000, false},
      // 16777219 is no Single: it rounds to 16777220, which is Max.
      {"SetValue equal to Max in single precision", 16777220, 0, false, 16777219, 16777220, false},
      {"increment equal to Max in single precision", 16777220, 16777216, true, 3, 16777220, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FProgress progress(ui);
    progress.ShowBar(4242, c.max);
    // The start has to stay below Max, or the dialog would be hidden before the step under test.
    // In the last case 16777216 + 3 = 16777219, which single precision rounds to 16777220, so the
    // bar counts as full.
    progress.SetValue(c.start);
    if (c.increment) {
      progress.IncrementBar(c.argument);
    } else {
      progress.SetValue(c.argument);
    }
    EXPECT_EQ(progress.Value(), c.value);
    EXPECT_EQ(progress.Visible(), c.visible);
    // A full bar is only hidden; it takes RemoveBar to unload the dialog.
    EXPECT_TRUE(progress.IsLoaded());
    progress.RemoveBar();
  }
}

TEST_F(ProgressTest, TextOnAHiddenOrUnloadedDialogChangesTheLabelWithoutShowingIt) {
  FProgress progress(ui);
  // Setting the text is enough to load the dialog, but not to show it.
  progress.SetText("Before");
  EXPECT_TRUE(progress.IsLoaded());
  EXPECT_FALSE(progress.Visible());
  EXPECT_EQ(progress.lblSaving().Caption(), "Before");

  progress.ShowBar(4242, 100);
  // 100 of 100 fills the bar and hides the dialog, so the next text meets a loaded but hidden
  // form.
  progress.SetValue(100);
  progress.SetText("After");
  EXPECT_FALSE(progress.Visible());
  EXPECT_EQ(progress.lblSaving().Caption(), "After");
}

using MessageBoxTest = DialogTest;

TEST_F(MessageBoxTest, AnswersAndPutsThePointerBack) {
  struct Case {
    const char* name;
    bool yes;
    bool parent;
    // How many modal shows the UI refuses first. With 1, the show over owner 4242 fails and the
    // box tries again with owner 0.
    int failing_shows;
    std::vector<std::string> shows;
  } cases[] = {
      {"Yes without parent", true, false, 0, {"ShowForm:FMessageBox:modal:owner=0"}},
      {"No with parent", false, true, 0, {"ShowForm:FMessageBox:modal:owner=4242"}},
      {"Yes with a parent that cannot own it",
       true,
       true,
       1,
       {"ShowForm:FMessageBox:modal:owner=4242", "ShowForm:FMessageBox:modal:owner=0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The UI is shared by all cases, so earlier shows would otherwise count in this one's list.
    ui.ClearCalls();
    FMessageBox box(ui);
    if (c.parent) box.SetParent(*env.host);
    Integer while_shown = -1;
    // Runs while the box is up, the only moment at which the pointer shown to the operator can be
    // read; the click then gives the answer.
    ui.SetModalScript("FMessageBox", [&](ui::Form&) {
      while_shown = ui.MousePointer();
      (c.yes ? box.cmdYes() : box.cmdNo()).Click();
    });
    ui.FailNextModalShows(c.failing_shows);
    ui.SetMousePointer(ui::kHourglass);

    box.EnsureLoaded();
    EXPECT_EQ(box.YesClicked(), c.yes);
    EXPECT_EQ(while_shown, ui::kDefaultPointer);
    EXPECT_EQ(ui.CallsStartingWith("ShowForm:"), c.shows);
    // The hourglass set before loading is expected back once the box is unloaded.
    box.Unload();
    EXPECT_EQ(ui.MousePointer(), ui::kHourglass);
    EXPECT_TRUE(env.host->errors.empty());
  }
}

TEST_F(MessageBoxTest, ABoxClosedWithoutAnswerDoesNotKeepAnEarlierYes) {
  FMessageBox box(ui);
  ui.SetModalScript("FMessageBox", [&](ui::Form&) { box.cmdYes().Click(); });
  box.EnsureLoaded();
  box.Unload();
  // The answer outlives Unload, so the second showing really starts from an earlier Yes.
  ASSERT_TRUE(box.YesClicked());

  // Closes the same box from its window menu, with neither button clicked; this must read as not
  // confirmed.
  ui.SetModalScript("FMessageBox",
                    [&](ui::Form&) { box.Unload(ui::UnloadMode::kFormControlMenu); });
  box.EnsureLoaded();
  EXPECT_FALSE(box.YesClicked());
}

}  // namespace
}  // namespace mdg
