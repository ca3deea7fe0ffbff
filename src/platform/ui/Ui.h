// The user-interface service: everything the component asks of the screen.
//
// Message boxes, the beep, the process-wide mouse pointer, the one-shot timer,
// letting pending events run, showing and hiding forms (modal or not, with an
// owner window), the screen's size and the single-instance check all go
// through here. There are three implementations: Qt (real windows), console
// (prints, and asks on the terminal or answers from --yes/--no) and scripted
// (tests: records every call and answers from a script).
//
// Used on the component's one user-interface thread only.
#pragma once

#include <functional>
#include <string>

#include "platform/errors/Convert.h"

namespace mdg::ui {

class Form;
using WindowHandle = Long;

enum class Buttons {
  kOKOnly = 0,
  kOKCancel = 1,
  kAbortRetryIgnore = 2,
  kYesNoCancel = 3,
  kYesNo = 4,
  kRetryCancel = 5
};
enum class Icon { kNone = 0, kCritical = 16, kQuestion = 32, kExclamation = 48, kInformation = 64 };
enum class Answer { kOK = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7 };

// Mouse pointers the component uses.
inline constexpr Integer kDefaultPointer = 0;
inline constexpr Integer kHourglass = 11;

// Twips: 1440 to the inch, 15 to a pixel at 96 dpi.
inline constexpr int kTwipsPerPixel = 15;

struct ScreenSize {
  Long width = 0;  // twips
  Long height = 0;
};

// What DoEvents lets through.
enum class EventFilter {
  kAll,
  // Painting and timers only: operator input waits until the work ends.
  kExcludeUserInput,
};

class Ui {
 public:
  Ui() = default;
  virtual ~Ui() = default;
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  virtual Answer MsgBox(const std::string& text, Buttons buttons, Icon icon,
                        const std::string& title) = 0;
  virtual void Beep() = 0;

  virtual Integer MousePointer() const = 0;
  virtual void SetMousePointer(Integer pointer) = 0;

  // Starts a one-shot timer; returns its ID (never 0). The callback runs on
  // the user-interface thread once the events are let through.
  virtual Long SetTimer(int milliseconds, std::function<void()> callback) = 0;
  // Returns false when no such timer is pending.
  virtual bool KillTimer(Long id) = 0;

  virtual void DoEvents(EventFilter filter = EventFilter::kAll) = 0;

  // Shows a loaded form. A modal show returns when the form hides or unloads.
  // Raises error 371 when the owner cannot own the form.
  virtual void ShowForm(Form& form, bool modal, WindowHandle owner) = 0;
  virtual void HideForm(Form& form) = 0;
  // The form was unloaded: its window, if any, goes away.
  virtual void FormUnloaded(Form& form) = 0;
  // Redraws the form now.
  virtual void Refresh(Form& form) = 0;
  // Makes owner the form's owner window; returns the previous owner.
  virtual WindowHandle SetOwner(Form& form, WindowHandle owner) = 0;

  virtual ScreenSize ScreenSizeTwips() const = 0;
  // Whether another copy of this program is running on the machine.
  virtual bool AnotherInstanceRunning() = 0;
};

}  // namespace mdg::ui
