// The Ui service on a terminal, for scripting the dialogs.
//
// A message box prints its title and text and asks on the terminal, or,
// with a fixed answer mode (--yes / --no), answers by itself and prints the
// answer. The beep is "\a" on the error stream. Timers wait in a queue that
// DoEvents runs: the console has no clock of its own, so a timer runs at the
// next DoEvents whatever its interval.
//
// A modal show hands the form to the presenter registered for its name,
// which reads commands and calls the form's handlers until one of them hides
// or unloads the form. A presenter that returns while the form is still up
// (say, at the end of input), or a form without a presenter, ends the modal
// display as a hide would: the form stays loaded, unanswered. A modeless
// show only marks the form visible; the console front end drives it
// afterwards.
//
// Used on the one user-interface thread.
#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/Form.h"
#include "platform/ui/InstanceLock.h"
#include "platform/ui/TimerQueue.h"
#include "platform/ui/Ui.h"

namespace mdg::ui {

enum class AnswerMode {
  kAsk,  // ask on the terminal
  kYes,  // --yes: Yes, or OK (Retry, Ignore where those are the way on)
  kNo,   // --no: No, or Cancel (Abort, or OK on a box with OK alone)
};

class ConsoleUi : public Ui {
 public:
  using Presenter = std::function<void(Form&)>;

  // program names the single-instance lock file. The streams are the
  // terminal's unless a caller (a test) gives others; they must outlive the Ui.
  explicit ConsoleUi(std::string program, AnswerMode mode = AnswerMode::kAsk);
  ConsoleUi(std::string program, AnswerMode mode, std::istream& in, std::ostream& out,
            std::ostream& err);
  ~ConsoleUi() override;

  // The presenter that drives the form of that name when it is shown modally.
  void SetPresenter(const std::string& form_name, Presenter presenter);
  // For presenters: one line from the terminal; false at the end of input.
  bool ReadLine(std::string& line);
  std::ostream& out() { return *out_; }
  AnswerMode answer_mode() const { return mode_; }
  bool HasPendingTimers() const { return !timers_.Empty(); }
  // The owner window SetOwner gave the form (0 when none).
  WindowHandle OwnerOf(const Form& form) const;

  Answer MsgBox(const std::string& text, Buttons buttons, Icon icon,
                const std::string& title) override;
  void Beep() override;
  Integer MousePointer() const override { return pointer_; }
  void SetMousePointer(Integer pointer) override { pointer_ = pointer; }
  Long SetTimer(int milliseconds, std::function<void()> callback) override;
  bool KillTimer(Long id) override;
  void DoEvents(EventFilter filter = EventFilter::kAll) override;
  void ShowForm(Form& form, bool modal, WindowHandle owner) override;
  void HideForm(Form& form) override;
  void FormUnloaded(Form& form) override;
  void Refresh(Form& form) override;
  WindowHandle SetOwner(Form& form, WindowHandle owner) override;
  ScreenSize ScreenSizeTwips() const override;
  bool AnotherInstanceRunning() override;

 protected:
  // Where a message box with these buttons is printed (the output stream).
  virtual std::ostream& MessageStream(Buttons buttons);

 private:
  Answer Ask(Buttons buttons);

  std::string program_;
  AnswerMode mode_;
  std::istream* in_;
  std::ostream* out_;
  std::ostream* err_;
  Integer pointer_ = kDefaultPointer;
  TimerQueue timers_;
  std::map<std::string, Presenter> presenters_;
  std::map<const Form*, WindowHandle> owners_;
  std::unique_ptr<InstanceLock> instance_lock_;
};

}  // namespace mdg::ui
