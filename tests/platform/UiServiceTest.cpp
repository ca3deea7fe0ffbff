// The two Ui services a test or a script runs the dialogs with: the scripted
// one (tests) and the console one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/controls/Button.h"
#include "platform/ui/ConsoleUi.h"
#include "platform/ui/Form.h"
#include "testsupport/ErrorNumber.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempSite.h"

namespace mdg::ui {
namespace {

using testing::ErrorNumberOf;
using testing::ScriptedUi;
using Calls = std::vector<std::string>;

// A dialog with one answer: OK hides it, as a warning dialog's does.
class OkForm : public Form {
 public:
  // The name "FWarning" is the key the tests use: SetModalScript and SetPresenter find the form by
  // it, and it appears in the logged calls, so it must match in all of them.
  explicit OkForm(Ui& ui) : Form("FWarning", ui) {}
  controls::Button& cmdOK() {
    // cmdOK_ is null before CreateControls and after DestroyControls, so the form is loaded first.
    // The returned reference ends with the next unload.
    EnsureLoaded();
    return *cmdOK_;
  }
  // Set by the OK handler and not cleared by an unload or a new show; a test that shows the form
  // twice resets it by hand.
  bool answered = false;
  std::vector<UnloadMode> unload_modes;

 protected:
  void CreateControls() override {
    cmdOK_ = std::make_unique<controls::Button>("cmdOK");
    AddControl(*cmdOK_);
    // The answer is stored before Hide, so it is already there when hiding lets the modal Show
    // return. Capturing this is sound because the form owns the button.
    cmdOK_->OnClick = [this] {
      answered = true;
      Hide();
    };
  }
  void DestroyControls() override { cmdOK_.reset(); }
  // Records the reason for the unload and leaves the bool argument as it came, so this form itself
  // never objects to being closed.
  void Form_QueryUnload(bool&, UnloadMode mode) override { unload_modes.push_back(mode); }

 private:
  std::unique_ptr<controls::Button> cmdOK_;
};

TEST(ScriptedUiTest, ModalShowReturnsWhenTheScriptHidesTheForm) {
  ScriptedUi ui;
  OkForm form(ui);
  Calls order;
  // The script runs inside Show, in place of an operator. The cast holds because the form named
  // "FWarning" in this test is an OkForm. The order list shows that Show comes back after the
  // script, not before it.
  ui.SetModalScript("FWarning", [&](Form& f) {
    order.push_back("script sees the form shown modally: " + std::to_string(f.Modal()));
    static_cast<OkForm&>(f).cmdOK().Click();
  });
  form.Show(true, 4242);
  order.push_back("after Show");
  EXPECT_EQ(order, (Calls{"script sees the form shown modally: 1", "after Show"}));
  EXPECT_TRUE(form.answered);
  EXPECT_TRUE(form.IsLoaded()) << "hiding keeps the form loaded, its fields readable";
  EXPECT_FALSE(form.Visible());
  // The whole list is compared, so a further logged call, such as an unload, would fail here as
  // well.
  EXPECT_EQ(ui.calls, (Calls{"ShowForm:FWarning:modal:owner=4242", "HideForm:FWarning"}));
}

TEST(ScriptedUiTest, ModalShowReturnsWhenTheOperatorClosesTheWindow) {
  ScriptedUi ui;
  OkForm form(ui);
  // The script unloads the form instead of hiding it. Show must cope with a form that is no longer
  // loaded when the script returns, and the log then ends in FormUnloaded with no HideForm.
  ui.SetModalScript("FWarning", [](Form& f) { f.Unload(UnloadMode::kFormControlMenu); });
  form.Show(true);
  EXPECT_FALSE(form.IsLoaded());
  EXPECT_FALSE(form.answered);
  EXPECT_EQ(form.unload_modes, (std::vector<UnloadMode>{UnloadMode::kFormControlMenu}));
  // Show without an owner argument is logged as owner 0.
  EXPECT_EQ(ui.calls, (Calls{"ShowForm:FWarning:modal:owner=0", "FormUnloaded:FWarning"}));
}

TEST(ScriptedUiTest, RaisesError371OnTheNextModalShowsOnly) {
  ScriptedUi ui;
  OkForm form(ui);
  int scripts_run = 0;
  ui.SetModalScript("FWarning", [&](Form& f) {
    ++scripts_run;
    static_cast<OkForm&>(f).cmdOK().Click();
  });
  // One failure is armed. The first Show uses it up and raises 371 before the script runs; the
  // second Show succeeds, so scripts_run ends at 1 and ErrorNumberOf gives 0 for "no error".
  ui.FailNextModalShows(1);
  // As a dialog does: show with the owner, and once more without on 371.
  EXPECT_EQ(ErrorNumberOf([&] { form.Show(true, 4242); }), 371);
  EXPECT_FALSE(form.Visible());
  EXPECT_EQ(ErrorNumberOf([&] { form.Show(true); }), 0);
  EXPECT_EQ(scripts_run, 1);
  // The failed show is logged too, which lets a test see both attempts and their owners.
  EXPECT_EQ(ui.CallsStartingWith("ShowForm"),
            (Calls{"ShowForm:FWarning:modal:owner=4242", "ShowForm:FWarning:modal:owner=0"}));
}

TEST(ScriptedUiTest, MessageBoxesAnswerFromTheQueueThenWithTheirFirstButton) {
  // Boxes 0 to 2 take kYes (set as next), then kNo and kCancel from the queue. Boxes 3 to 5 find
  // the queue empty and get their first button: Yes, OK and Retry.
  ScriptedUi ui;
  ui.PushAnswer(Answer::kNo);
  ui.PushAnswer(Answer::kCancel);
  ui.SetNextAnswer(Answer::kYes);  // ahead of the queue
  const std::vector<std::pair<Buttons, Answer>> expected = {
      {Buttons::kYesNo, Answer::kYes},       {Buttons::kYesNo, Answer::kNo},
      {Buttons::kOKCancel, Answer::kCancel}, {Buttons::kYesNo, Answer::kYes},
      {Buttons::kOKOnly, Answer::kOK},       {Buttons::kRetryCancel, Answer::kRetry},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(ui.MsgBox("text " + std::to_string(i), expected[i].first, Icon::kInformation, "T"),
              expected[i].second)
        << "box " << i;
  }
  // An ASSERT, because the lines below index element 4 and must not run on a shorter vector.
  ASSERT_EQ(ui.message_boxes.size(), expected.size());
  EXPECT_EQ(ui.message_boxes[4].text, "text 4");
  EXPECT_EQ(ui.message_boxes[4].answer, Answer::kOK) << "a default answer is kept too";
  EXPECT_EQ(ui.message_boxes[4].icon, Icon::kInformation);
  EXPECT_EQ(ui.CallsStartingWith("MsgBox").size(), expected.size());
}

TEST(ScriptedUiTest, TimersRunOnlyWhenTheTestFiresThem) {
  ScriptedUi ui;
  Calls ran;
  const Long a = ui.SetTimer(100, [&] { ran.push_back("a"); });
  const Long b = ui.SetTimer(100, [&] { ran.push_back("b"); });
  // DoEvents leaves the timers alone on the scripted Ui, so a test decides with FireTimer when a
  // callback runs.
  ui.DoEvents(EventFilter::kExcludeUserInput);
  EXPECT_TRUE(ran.empty());
  EXPECT_TRUE(ui.KillTimer(b));
  EXPECT_TRUE(ui.FireTimer(a));
  EXPECT_FALSE(ui.FireTimer(a)) << "a timer runs once";
  EXPECT_EQ(ran, (Calls{"a"}));
  EXPECT_NE(a, 0);
  // KillTimer is logged with the timer's id, SetTimer with its interval. FireTimer is the test's
  // own act and leaves no entry.
  EXPECT_EQ(ui.calls, (Calls{"SetTimer:100", "SetTimer:100", "DoEvents:ExcludeUserInput",
                             "KillTimer:" + std::to_string(b)}));
}

TEST(ScriptedUiTest, KeepsPointerOwnerAndScreenSettings) {
  ScriptedUi ui;
  OkForm form(ui);
  EXPECT_EQ(ui.MousePointer(), 0);
  ui.SetMousePointer(kHourglass);
  EXPECT_EQ(ui.MousePointer(), 11);
  // Loads the form without showing it. The call list at the end has no entry for this, so loading
  // by itself is not logged.
  form.EnsureLoaded();
  // SetOwner returns the owner it replaces: 0 at first, then 4242 when the owner is set back to 0.
  EXPECT_EQ(ui.SetOwner(form, 4242), 0);
  EXPECT_EQ(ui.SetOwner(form, 0), 4242);
  // Sizes are in twips, 15 to the pixel: 1024 pixels give 15360 and 768 give 11520.
  EXPECT_EQ(ui.ScreenSizeTwips().width, 1024 * 15);
  EXPECT_EQ(ui.ScreenSizeTwips().height, 768 * 15);
  EXPECT_EQ(ui.calls,
            (Calls{"SetMousePointer:11", "SetOwner:FWarning:4242", "SetOwner:FWarning:0"}));
}

// A console Ui on string streams.
struct Console {
  explicit Console(AnswerMode mode, std::string input = "")
      : in(std::move(input)), ui("mdg-test", mode, in, out, err) {}
  // Members are initialised in the order of their declaration and destroyed in reverse. The
  // streams must stay above ui, which is built on them.
  std::istringstream in;
  std::ostringstream out, err;
  ConsoleUi ui;
};

TEST(ConsoleUiTest, FixedAnswerModesAnswerWithoutReadingTheTerminal) {
  // A box without the wanted button falls back to what it has: kYes on an OK/Cancel box gives OK,
  // kNo gives Cancel there, and kNo on a box with OK alone still gives OK.
  struct Case {
    AnswerMode mode;
    Buttons buttons;
    Answer expected;
  } cases[] = {
      {AnswerMode::kYes, Buttons::kYesNo, Answer::kYes},
      {AnswerMode::kYes, Buttons::kOKCancel, Answer::kOK},
      {AnswerMode::kYes, Buttons::kOKOnly, Answer::kOK},
      {AnswerMode::kNo, Buttons::kYesNo, Answer::kNo},
      {AnswerMode::kNo, Buttons::kYesNoCancel, Answer::kNo},
      {AnswerMode::kNo, Buttons::kOKCancel, Answer::kCancel},
      {AnswerMode::kNo, Buttons::kOKOnly, Answer::kOK},
  };
  for (const Case& c : cases) {
    // The input holds a line that would be a valid answer. If MsgBox read it, the getline below
    // would find nothing and fail.
    Console console(c.mode, "no\n");
    EXPECT_EQ(console.ui.MsgBox("Delete it?", c.buttons, Icon::kQuestion, "Master Door Groups"),
              c.expected)
        << static_cast<int>(c.mode) << "/" << static_cast<int>(c.buttons);
    EXPECT_NE(console.out.str().find("Master Door Groups"), std::string::npos);
    EXPECT_NE(console.out.str().find("Delete it?"), std::string::npos);
    std::string unread;
    EXPECT_TRUE(std::getline(console.in, unread)) << "the terminal was not read";
  }
}

TEST(ConsoleUiTest, AsksUntilAnAnswerFitsAndTakesNoAtTheEndOfInput) {
  // The first box rejects "maybe", asks again and takes "N". The second box finds the input used
  // up and must answer No rather than ask forever.
  Console console(AnswerMode::kAsk, "maybe\nN\n");
  EXPECT_EQ(console.ui.MsgBox("Delete it?", Buttons::kYesNo, Icon::kQuestion, "T"), Answer::kNo);
  EXPECT_EQ(console.ui.MsgBox("Delete it?", Buttons::kYesNo, Icon::kQuestion, "T"), Answer::kNo);
  Console yes(AnswerMode::kAsk, "yes\n");
  EXPECT_EQ(yes.ui.MsgBox("Delete it?", Buttons::kYesNo, Icon::kQuestion, "T"), Answer::kYes);
}

TEST(ConsoleUiTest, DoEventsRunsEachPendingTimerOnce) {
  Console console(AnswerMode::kYes);
  ConsoleUi& ui = console.ui;
  Calls ran;
  Long again = 0;
  // The callback reads a by reference. That works because callbacks run from DoEvents, after
  // SetTimer has returned and a has its value.
  const Long a = ui.SetTimer(100, [&] {
    ran.push_back("a");
    EXPECT_FALSE(ui.KillTimer(a)) << "a one-shot timer is over once it runs";
    again = ui.SetTimer(100, [&] { ran.push_back("again"); });
  });
  const Long b = ui.SetTimer(100, [&] { ran.push_back("b"); });
  EXPECT_TRUE(ui.KillTimer(b));
  // Round one runs "a", which starts "again". Round two runs "again", and the third finds nothing
  // left, so the list stays at two entries.
  ui.DoEvents(EventFilter::kExcludeUserInput);
  EXPECT_EQ(ran, (Calls{"a"})) << "a timer started by a callback waits for the next DoEvents";
  EXPECT_TRUE(ui.HasPendingTimers());
  ui.DoEvents();
  ui.DoEvents();
  EXPECT_EQ(ran, (Calls{"a", "again"}));
  // The new timer gets an id of its own, so an old id kept by a caller cannot stop it.
  EXPECT_NE(again, a);
}

TEST(ConsoleUiTest, ModalShowRunsThePresenterUntilTheFormHides) {
  Console console(AnswerMode::kAsk, "help\nok\n");
  ConsoleUi& ui = console.ui;
  OkForm form(ui);
  Calls commands;
  ui.SetPresenter("FWarning", [&](Form& f) {
    std::string line;
    // Visible is tested before ReadLine, so no further line is consumed once "ok" has hidden the
    // form. ReadLine returning false at the end of input is the other way out.
    while (f.Visible() && ui.ReadLine(line)) {
      commands.push_back(line);
      if (line == "ok") static_cast<OkForm&>(f).cmdOK().Click();
    }
  });
  form.Show(true, 4242);
  EXPECT_EQ(commands, (Calls{"help", "ok"}));
  EXPECT_TRUE(form.answered);
  EXPECT_FALSE(form.Visible());

  // At the end of input the show ends too, the form unanswered but loaded.
  form.answered = false;
  // Both lines were used by the first show, so the presenter returns at once with the form still
  // visible, and Show itself has to hide it.
  form.Show(true);
  EXPECT_FALSE(form.answered);
  EXPECT_FALSE(form.Visible());
  EXPECT_TRUE(form.IsLoaded());
}

TEST(ConsoleUiTest, KeepsOwnersPointerAndScreenAndBeepsOnTheErrorStream) {
  Console console(AnswerMode::kYes);
  ConsoleUi& ui = console.ui;
  OkForm form(ui);
  form.EnsureLoaded();
  EXPECT_EQ(ui.SetOwner(form, 4242), 0);
  EXPECT_EQ(ui.SetOwner(form, 17), 4242);
  // The owner is 17 at this point. Unloading must drop it, or a later window of the same form
  // would start with a stale owner.
  form.Unload();
  EXPECT_EQ(ui.OwnerOf(form), 0) << "an unloaded form's window is gone with its owner";
  ui.SetMousePointer(kHourglass);
  EXPECT_EQ(ui.MousePointer(), kHourglass);
  EXPECT_EQ(ui.ScreenSizeTwips().width, 1920 * 15);
  EXPECT_EQ(ui.ScreenSizeTwips().height, 1080 * 15);
  ui.Beep();
  // The error stream holds the bell character and nothing else, so the calls above wrote no text
  // to it.
  EXPECT_EQ(console.err.str(), "\a");
}

TEST(ConsoleUiTest, SecondCopyOfTheProgramSeesTheFirst) {
  // A fresh runtime directory keeps a copy of the program that is really running on this machine
  // from changing the result.
  const auto dir = testing::MakeTempDir("mdg-runtime");
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  // The value is copied because a later setenv may invalidate the pointer that getenv returned.
  const std::string saved_value = saved ? saved : "";
  setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
  {
    // Both consoles use the same program name, which makes them copies of one another. The inner
    // block destroys them before the variable is restored and the directory removed.
    Console first(AnswerMode::kYes), second(AnswerMode::kYes);
    // The order matters: the first to ask becomes the holder, and the one that asks later sees it.
    EXPECT_FALSE(first.ui.AnotherInstanceRunning());
    EXPECT_TRUE(second.ui.AnotherInstanceRunning());
    EXPECT_FALSE(first.ui.AnotherInstanceRunning()) << "the holder is not another copy";
  }
  if (saved) {
    setenv("XDG_RUNTIME_DIR", saved_value.c_str(), 1);
  } else {
    // An absent variable is removed again, since setting it to an empty text would not be the same
    // state.
    unsetenv("XDG_RUNTIME_DIR");
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mdg::ui

namespace mdg::ui {
namespace {

TEST(ConsoleUiText, LineBreaksOfMessageTextsPrintAsNewLines) {
  std::istringstream in;
  std::ostringstream out, err;
  ConsoleUi console("mdg-console-text-test", AnswerMode::kYes, in, out, err);
  console.MsgBox("An error occurred.\r6 - Overflow\r\nLine 3", Buttons::kOKOnly, Icon::kNone, "T");
  EXPECT_NE(out.str().find("An error occurred.\n6 - Overflow\nLine 3\n"), std::string::npos)
      << out.str();
  EXPECT_EQ(out.str().find('\r'), std::string::npos);
}

}  // namespace
}  // namespace mdg::ui
