// The Save As dialog: what it offers, which names it accepts, the keys it
// drops, how it is left, and its customisation mode.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "component/FSaveAs.h"
#include "component/SaveAsFixture.h"
#include "dialogs/Customization.h"
#include "platform/ui/KeyCodes.h"
#include "testsupport/BackendTest.h"
#include "testsupport/RecordingCustomization.h"

namespace mdg {
namespace {

using testing::CustomizationLog;
using testing::RecordingLocalizer;
using testing::RecordingStretch;
using testing::SaveAsFixture;

// Opens the Save As dialog modally and checks what the operator sees and what the caller gets
// back. A test puts the operator's part into answer, which runs while the dialog is up, then calls
// Show and reads the outcome from NewMDGName and from the calls recorded by env.ui and env.host.
// One dialog object serves the whole test, so tests that show it repeatedly unload it in between
// to make it load afresh. The accepted name outlives Unload, and the next Show must clear it.
class SaveAsDialogTest : public testing::OnBothBackends, protected SaveAsFixture {
 protected:
  SaveAsDialogTest() : SaveAsFixture(SiteBackend()) {}
  // Shows the dialog for the source group as the timer procedure does.
  void Show(Long source) {
    // The ID goes in first, because the name offered on opening is made from it.
    dialog.SetMasterDoorGroupID(source);
    dialog.ShowModal();
  }

  // The dialog refers to env.ui, which belongs to a base class and so is built before it and
  // destroyed after it.
  FSaveAs dialog{env.ui};
};

TEST_P(SaveAsDialogTest, OpensCentredOwnedByTheHostWindowWithTheSourceNameOfferedAndSelected) {
  const struct {
    Long source;
    const char* offered;
  } cases[] = {{5, "GRS(2677,Main)"}, {99, "GRS(2677,)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    env.ui.ClearCalls();
    bool focused_on_activation = false;
    answer = [&](FSaveAs& d) {
      EXPECT_EQ(d.Caption(), "Save As Master Door Group");
      EXPECT_EQ(d.Label1().Caption(), "Save this Master Door Group under Name:");
      EXPECT_EQ(d.cmdCancel().Caption(), "Cancel");
      controls::TextBox& box = d.txtNewName();
      EXPECT_EQ(box.Text(), c.offered);
      EXPECT_EQ(box.SelStart(), 0);
      EXPECT_EQ(box.SelLength(), box.Length());
      // Focus is moved away first, so that finding it in the name box afterwards proves that
      // Form_Activate put it there.
      d.cmdOK().SetFocus();
      d.Form_Activate();
      focused_on_activation = box.HasFocus();
      d.cmdCancel().Click();
    };
    Show(c.source);

    EXPECT_TRUE(focused_on_activation);
    const ui::ScreenSize screen = env.ui.screen;
    // The form is centred with whole-number division: a screen 1000 wide and a form 400 wide would
    // give a Left of 300.
    EXPECT_EQ(dialog.Left, (screen.width - dialog.Width) / 2);
    EXPECT_EQ(dialog.Top, (screen.height - dialog.Height) / 2);
    EXPECT_EQ(env.ui.CallsStartingWith("SetOwner"),
              (std::vector<std::string>{"SetOwner:FSaveAs:4242"}));
    EXPECT_EQ(env.ui.CallsStartingWith("ShowForm"),
              (std::vector<std::string>{"ShowForm:FSaveAs:modal:owner=4242"}));
    dialog.Unload();
  }
  EXPECT_TRUE(env.host->ErrorLocations().empty());
}

TEST_P(SaveAsDialogTest, WithoutAnOwnerItStillAsks) {
  const struct {
    const char* name;
    bool save_as_parent;
    // With 1, the first modal show fails and the dialog must be shown again without an owner. With
    // 0, the missing parent is met while the form loads, which logs an error but does not stop the
    // dialog.
    int failing_shows;  // the owner cannot own the dialog
    std::vector<std::string> shows;
    std::vector<std::string> errors;
  } cases[] = {
      {"owner refuses",
       true,
       1,
       {"ShowForm:FSaveAs:modal:owner=4242", "ShowForm:FSaveAs:modal:owner=0"},
       {}},
      {"no Save As parent", false, 0, {"ShowForm:FSaveAs:modal:owner=0"}, {"FSaveAs:Form_Load"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    env.ui.ClearCalls();
    env.host->Clear();
    shown = 0;
    // SaveAsParent is shared state and not part of the dialog, so each case sets it, whatever the
    // case before left there.
    State().SaveAsParent = c.save_as_parent ? env.host : nullptr;
    env.ui.FailNextModalShows(c.failing_shows);
    std::string offered;
    answer = [&](FSaveAs& d) {
      offered = d.txtNewName().Text();
      d.cmdCancel().Click();
    };
    Show(5);

    // The answer runs once in both cases. A refused show is recorded as a ShowForm call but never
    // reaches the operator.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(offered, "GRS(2677,Main)");
    EXPECT_EQ(env.ui.CallsStartingWith("ShowForm"), c.shows);
    EXPECT_EQ(env.host->ErrorLocations(), c.errors);
    dialog.Unload();
  }
}

TEST_P(SaveAsDialogTest, TakenEmptyAndOverlongNamesAreRefusedAndTheDialogStays) {
  // The limit is 64 characters, so 65 is the shortest name that is too long. The cases below also
  // show that case does not make a name free, that messages quote the name trimmed but as typed,
  // that an apostrophe does not break the lookup, and that an empty name gets the same message as
  // an overlong one.
  const std::string too_long = Repeat("é", 65);  // 130 bytes
  const struct {
    std::string typed;
    std::string text;
    std::string title;
  } cases[] = {
      {"Main", "GRS(2675,Main)", "GRS(2676)"},
      {"  mAIN  ", "GRS(2675,mAIN)", "GRS(2676)"},
      {"Lobby", "GRS(2744,Lobby)", "GRS(2676)"},
      {" O'Brien's Office ", "GRS(2744,O'Brien's Office)", "GRS(2676)"},
      {"", "GRS(2666,64)", "GRS(2652)"},
      {"    ", "GRS(2666,64)", "GRS(2652)"},
      {too_long, "GRS(2666,64)", "GRS(2652)"},
      {too_long + "  ", "GRS(2666,64)", "GRS(2652)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    env.ui.ClearCalls();
    // These are read inside the answer, before Cancel hides the dialog and the state after the
    // refusal is gone.
    bool stayed = false, selected = false, focused = false;
    answer = [&](FSaveAs& d) {
      d.txtNewName().SetFocus();
      Accept(d, c.typed);
      stayed = d.Visible();
      controls::TextBox& box = d.txtNewName();
      selected = box.SelStart() == 0 && box.SelLength() == box.Length();
      focused = box.HasFocus();
      d.cmdCancel().Click();
    };
    Show(5);

    // The assertion guards the index below and also shows that a refused name brings up one
    // message, not several.
    ASSERT_EQ(env.ui.message_boxes.size(), 1u);
    const testing::MessageBoxCall& box = env.ui.message_boxes[0];
    EXPECT_EQ(box.text, c.text);
    EXPECT_EQ(box.title, c.title);
    EXPECT_EQ(box.buttons, ui::Buttons::kOKOnly);
    EXPECT_EQ(box.icon, ui::Icon::kInformation);
    EXPECT_TRUE(stayed);
    EXPECT_TRUE(selected);
    EXPECT_TRUE(focused);
    // A refused name must not reach the caller as the accepted one when the operator then cancels.
    EXPECT_EQ(dialog.NewMDGName(), "");
    dialog.Unload();
  }
}

TEST_P(SaveAsDialogTest, AFreeNameIsAcceptedTrimmedAndCountedInCharacters) {
  // Trimming comes before counting: 64 characters and a blank are 65 as typed, yet they pass. The
  // byte lengths of 128 and 192 show that bytes are not what is counted. The tab stays, which
  // makes the last name differ from the taken "Lobby".
  const struct {
    std::string typed;
    std::string accepted;
  } cases[] = {
      {"  Copy of Main  ", "Copy of Main"},
      {Repeat("é", 64), Repeat("é", 64)},          // 128 bytes
      {Repeat("門", 64) + " ", Repeat("門", 64)},  // 192 bytes
      {"\tLobby", "\tLobby"},                      // only blanks are trimmed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    env.ui.ClearCalls();
    bool hidden = false;
    // Nothing here presses Cancel, so the dialog can only have been hidden by accepting the name.
    answer = [&](FSaveAs& d) {
      Accept(d, c.typed);
      hidden = !d.Visible();
    };
    Show(5);

    EXPECT_TRUE(hidden);
    EXPECT_TRUE(env.ui.message_boxes.empty());
    EXPECT_EQ(dialog.NewMDGName(), c.accepted);
    dialog.Unload();
  }
}

TEST_P(SaveAsDialogTest, CommasAndPercentSignsAreNotTyped) {
  std::string text;
  answer = [&](FSaveAs& d) {
    controls::TextBox& box = d.txtNewName();
    box.SetText("");
    box.SetFocus();
    // Type sends the text through the key handling, where the two characters are dropped. Blanks,
    // the dash and the umlaut must come through unchanged.
    box.Type("Copy, 100% Main – Süd");
    text = box.Text();
    d.cmdCancel().Click();
  };
  Show(5);
  EXPECT_EQ(text, "Copy 100 Main – Süd");
  dialog.Unload();
}

TEST_P(SaveAsDialogTest, CancelAndEscapeAcceptNoName) {
  // Escape is tried from the name box and from a button because it must work wherever the focus
  // is.
  const struct {
    const char* name;
    std::function<void(FSaveAs&)> leave;
  } cases[] = {
      {"Cancel", [](FSaveAs& d) { d.cmdCancel().Click(); }},
      {"Escape in the name box",
       [](FSaveAs& d) {
         d.txtNewName().SetFocus();
         d.txtNewName().KeyDown(kKeyEscape);
       }},
      {"Escape on a button",
       [](FSaveAs& d) {
         d.cmdOK().SetFocus();
         d.cmdOK().KeyDown(kKeyEscape);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    env.host->Clear();
    // An earlier copy's name must not be taken for this answer.
    answer = [](FSaveAs& d) { Accept(d, "Earlier copy"); };
    Show(5);
    dialog.Unload();
    ASSERT_EQ(dialog.NewMDGName(), "Earlier copy");

    bool hidden = false;
    answer = [&](FSaveAs& d) {
      // A free name stands in the box when the dialog is left, so an empty result shows that only
      // OK takes it over.
      d.txtNewName().SetText("Copy of Main");
      c.leave(d);
      hidden = !d.Visible();
    };
    Show(5);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(dialog.NewMDGName(), "");
    dialog.Unload();
    // One callback belongs to each of the two rounds, the accepted one and the cancelled one; the
    // host was cleared at the start of the case.
    EXPECT_EQ(env.host->CallBacks(), (std::vector<std::string>{"SHUTDOWN2:0:", "SHUTDOWN2:0:"}));
  }
}

TEST_P(SaveAsDialogTest, ClosingTheWindowAcceptsNoNameAndSendsShutdown2Once) {
  answer = [](FSaveAs& d) { Accept(d, "Earlier copy"); };
  Show(5);
  dialog.Unload();
  // This drops the callback of the first round, so the single one expected below belongs to the
  // closed window.
  env.host->Clear();

  answer = [](FSaveAs& d) { d.Unload(ui::UnloadMode::kFormControlMenu); };
  Show(5);
  dialog.Unload();  // the caller's own unload finds it unloaded already

  EXPECT_EQ(dialog.NewMDGName(), "");
  EXPECT_EQ(env.host->CallBacks(), (std::vector<std::string>{"SHUTDOWN2:0:"}));
}

TEST_P(SaveAsDialogTest, AFailedCheckIsReportedAndTheDialogStays) {
  bool stayed = false;
  answer = [&](FSaveAs& d) {
    // The table is renamed only once the dialog is up, so loading succeeds and the name check
    // behind OK is what fails.
    env.owner().Execute("ALTER TABLE DoorGroups RENAME TO RetiredDoorGroups");
    Accept(d, "Copy of Main");
    stayed = d.Visible();
    d.cmdCancel().Click();
  };
  Show(5);

  EXPECT_TRUE(stayed);
  EXPECT_EQ(env.host->ErrorLocations(), (std::vector<std::string>{"FSaveAs:cmdOK_Click"}));
  // The first argument logged is the ID of the source group, the 5 given to Show.
  EXPECT_EQ(env.host->CallsTo("LogError").at(0).args.at(0), "5");
  EXPECT_EQ(dialog.NewMDGName(), "");
  dialog.Unload();
}

// --- Customisation mode ----------------------------------------------------

TEST_P(SaveAsDialogTest, InCustomisationModeClicksSelectControlsInsteadOfActing) {
  CustomizationLog log;
  dialog.SetCustomizationControls(std::make_shared<RecordingLocalizer>(log),
                                  std::make_shared<RecordingStretch>(log));
  // This must be set before Show, because the localizer is connected and told that customising is
  // allowed while the form loads.
  env.host->enable_customize = true;
  // It starts as true so that the test fails if the answer never runs.
  bool acted_while_customising = true;
  answer = [&](FSaveAs& d) {
    d.Label1().Click();  // outside the mode: nothing
    d.Localizer_CustomizeStart();
    // "Main" is a taken name, so an OK that still acted would bring up a message box and be
    // noticed.
    d.txtNewName().SetText("Main");
    d.cmdOK().Click();
    d.cmdCancel().Click();
    d.txtNewName().Click();
    acted_while_customising = !d.Visible() || !env.ui.message_boxes.empty();
    d.Label1().Click();
    d.MhStretch1_Stretched();
    d.Localizer_CustomizeEnd();
    // The mode is entered again so that Escape, and then Unload, are met while it is on.
    // Customizing must still be true after the dialog is hidden and false once it is unloaded.
    d.Localizer_CustomizeStart();
    d.KeyDown(kKeyEscape);  // still cancels
  };
  Show(5);
  EXPECT_TRUE(dialog.Customizing());
  dialog.Unload();

  EXPECT_FALSE(acted_while_customising);
  EXPECT_FALSE(dialog.Customizing());
  EXPECT_EQ(dialog.NewMDGName(), "");
  // The order matters: the stretch control gets its container before each selection, and the form
  // is released last. The label click made before the mode began leaves no entry.
  EXPECT_EQ(log.calls,
            (std::vector<std::string>{
                "Connection:set", "FormNumber:323", "AppVersion:" + ComponentVersion(),
                "ApplyCustomization", "AllowCustomize:1", "Stretch.Container:set",
                "SelectControl:cmdOK", "Stretch.Container:set", "SelectControl:cmdCancel",
                "Stretch.Container:set", "SelectControl:txtNewName", "Stretch.Container:set",
                "SelectLabel:Save this Master Door Group under Name:",
                "HandleMoved:Save this Master Door Group under Name:", "Stretch.Visible:0",
                "Stretch.Left:-700000", "EndCustomization", "ReleaseForm"}));
  EXPECT_EQ(env.ui.CallsStartingWith("Refresh"),
            (std::vector<std::string>{"Refresh:FSaveAs", "Refresh:FSaveAs"}));
  EXPECT_EQ(env.host->CallBacks(), (std::vector<std::string>{"SHUTDOWN2:0:"}));
}

// The customisation controls are present but the host has not enabled the mode, so loading must
// not touch them and unloading must still release the form.
TEST_P(SaveAsDialogTest, WithoutCustomisationTheLocalizerIsOnlyReleased) {
  CustomizationLog log;
  dialog.SetCustomizationControls(std::make_shared<RecordingLocalizer>(log),
                                  std::make_shared<RecordingStretch>(log));
  Show(5);
  dialog.Unload();
  EXPECT_EQ(log.calls, (std::vector<std::string>{"ReleaseForm"}));
  EXPECT_TRUE(env.ui.CallsStartingWith("Refresh").empty());
}

// TEST_P bodies run only through an instantiation; without this line none of the tests above would
// run.
MDG_ON_BOTH_BACKENDS(SaveAsDialogTest);

}  // namespace
}  // namespace mdg
