// The Ui service for tests: records every call in order and answers from a
// script instead of an operator.
//
//   ScriptedUi ui;
//   ui.PushAnswer(ui::Answer::kNo);                  // the next message box says No
//   ui.SetModalScript("FMessageBox", [](ui::Form& f) {
//     static_cast<FMessageBox&>(f).cmdYes().Click();  // the operator presses Yes
//   });
//   ... run the code ...
//   EXPECT_EQ(ui.calls, (std::vector<std::string>{"SetMousePointer:11", ...}));
//
// The calls are recorded as:
//   "MsgBox", "Beep", "SetMousePointer:<n>", "SetTimer:<ms>", "KillTimer:<id>",
//   "DoEvents" (or "DoEvents:ExcludeUserInput"),
//   "ShowForm:<form>:modal:owner=<h>" / "ShowForm:<form>:modeless:owner=<h>",
//   "HideForm:<form>", "FormUnloaded:<form>", "Refresh:<form>",
//   "SetOwner:<form>:<h>", "AnotherInstanceRunning".
// Reading the mouse pointer or the screen size is not recorded.
//
// Message boxes take their answers from a queue; with the queue empty a box
// is answered with its first button (OK, or Yes on a Yes/No box). Every box
// is kept with its answer. An answer that is not one of the box's buttons
// fails the test.
//
// A modal show runs the script registered for the form's name (every time
// the form is shown modally), and returns when the script has hidden or
// unloaded the form. A modal show without a script, or one whose script
// leaves the form shown, fails the test (a real one would never return) and
// then returns with the form hidden. Timers never run by themselves: the
// test fires them.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Form.h"
#include "platform/ui/TimerQueue.h"
#include "platform/ui/Ui.h"

namespace mdg::testing {

struct MessageBoxCall {
  std::string text;
  ui::Buttons buttons;
  ui::Icon icon;
  std::string title;
  ui::Answer answer;
};

class ScriptedUi : public ui::Ui {
 public:
  using Script = std::function<void(ui::Form&)>;

  // --- What the test controls ---
  // Queues an answer behind those already queued.
  void PushAnswer(ui::Answer answer) { answers_.push_back(answer); }
  // The very next message box gets this answer, ahead of the queue.
  void SetNextAnswer(ui::Answer answer) { answers_.push_front(answer); }
  void SetModalScript(const std::string& form_name, Script script);
  // The next n modal shows raise error 371 (the owner cannot own the form).
  void FailNextModalShows(int n) { failing_modal_shows_ = n; }
  // Runs a pending timer; false when there is no such timer.
  bool FireTimer(Long id);
  // Runs the timers pending now, oldest first; returns how many ran.
  int FireAllTimers() { return timers_.RunPending(); }
  std::vector<Long> PendingTimers() const { return timers_.PendingIds(); }
  bool another_instance_running = false;
  ui::ScreenSize screen{1024 * ui::kTwipsPerPixel, 768 * ui::kTwipsPerPixel};

  // --- What the code did ---
  std::vector<std::string> calls;
  std::vector<MessageBoxCall> message_boxes;
  // The recorded calls that begin with prefix, in order.
  std::vector<std::string> CallsStartingWith(std::string_view prefix) const;
  // The owner SetOwner last gave the form (0 when none, or after it unloaded).
  ui::WindowHandle OwnerOf(const std::string& form_name) const;
  std::size_t AnswersLeft() const { return answers_.size(); }
  void ClearCalls() {
    calls.clear();
    message_boxes.clear();
  }

  // --- ui::Ui ---
  ui::Answer MsgBox(const std::string& text, ui::Buttons buttons, ui::Icon icon,
                    const std::string& title) override;
  void Beep() override { calls.push_back("Beep"); }
  Integer MousePointer() const override { return pointer_; }
  void SetMousePointer(Integer pointer) override;
  Long SetTimer(int milliseconds, std::function<void()> callback) override;
  bool KillTimer(Long id) override;
  void DoEvents(ui::EventFilter filter = ui::EventFilter::kAll) override;
  void ShowForm(ui::Form& form, bool modal, ui::WindowHandle owner) override;
  void HideForm(ui::Form& form) override;
  void FormUnloaded(ui::Form& form) override;
  void Refresh(ui::Form& form) override { calls.push_back("Refresh:" + form.Name()); }
  ui::WindowHandle SetOwner(ui::Form& form, ui::WindowHandle owner) override;
  ui::ScreenSize ScreenSizeTwips() const override { return screen; }
  bool AnotherInstanceRunning() override;

 private:
  std::deque<ui::Answer> answers_;
  std::map<std::string, Script> scripts_;
  std::map<std::string, ui::WindowHandle> owners_;
  ui::TimerQueue timers_;
  Integer pointer_ = ui::kDefaultPointer;
  int failing_modal_shows_ = 0;
};

}  // namespace mdg::testing
