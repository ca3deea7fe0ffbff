/*
 * Plays the dialogs' message boxes, timers and forms through text streams. MsgBox prints a box and
 * gets its answer from Ask, which reads lines until one matches, or from FixedAnswer when the mode
 * is fixed; Ask also falls back on FixedAnswer when input ends. ShowForm marks a form visible and,
 * for a modal show, runs its presenter to the end before returning. SetTimer queues callbacks that
 * DoEvents runs later. Presenters are found by form name, owner windows by form address.
 */
#include "platform/ui/ConsoleUi.h"

#include <cctype>
#include <iostream>
#include <vector>

namespace mdg::ui {
namespace {

// Message texts break lines with CR (or CR LF), as the dialogs' texts do; a
// terminal would return to the start of the line and overwrite it.
std::string AsLines(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR before an LF is dropped and the LF copied on the next turn; a CR elsewhere, even at the
    // very end, becomes an LF. So "a\r\nb" and "a\rb" both give "a\nb".
    if (text[i] != '\r') {
      out += text[i];
    } else if (i + 1 >= text.size() || text[i + 1] != '\n') {
      out += '\n';
    }
  }
  return out;
}

struct Choice {
  Answer answer;
  const char* label;
};

// The order here is the order in the prompt. First letters must stay distinct within a set,
// because Ask accepts a single letter and returns the first choice that matches.
std::vector<Choice> ChoicesOf(Buttons buttons) {
  switch (buttons) {
    case Buttons::kOKOnly:
      return {{Answer::kOK, "OK"}};
    case Buttons::kOKCancel:
      return {{Answer::kOK, "OK"}, {Answer::kCancel, "Cancel"}};
    case Buttons::kAbortRetryIgnore:
      return {{Answer::kAbort, "Abort"}, {Answer::kRetry, "Retry"}, {Answer::kIgnore, "Ignore"}};
    case Buttons::kYesNoCancel:
      return {{Answer::kYes, "Yes"}, {Answer::kNo, "No"}, {Answer::kCancel, "Cancel"}};
    case Buttons::kYesNo:
      return {{Answer::kYes, "Yes"}, {Answer::kNo, "No"}};
    case Buttons::kRetryCancel:
      return {{Answer::kRetry, "Retry"}, {Answer::kCancel, "Cancel"}};
  }
  return {{Answer::kOK, "OK"}};
}

// The answer of --yes (go on) or --no (do not).
Answer FixedAnswer(Buttons buttons, bool yes) {
  switch (buttons) {
    case Buttons::kOKOnly:
      return Answer::kOK;
    case Buttons::kOKCancel:
      return yes ? Answer::kOK : Answer::kCancel;
    case Buttons::kAbortRetryIgnore:
      return yes ? Answer::kIgnore : Answer::kAbort;
    case Buttons::kYesNoCancel:
    case Buttons::kYesNo:
      return yes ? Answer::kYes : Answer::kNo;
    case Buttons::kRetryCancel:
      return yes ? Answer::kRetry : Answer::kCancel;
  }
  return Answer::kOK;
}

const char* LabelOf(Answer answer) {
  switch (answer) {
    case Answer::kOK:
      return "OK";
    case Answer::kCancel:
      return "Cancel";
    case Answer::kAbort:
      return "Abort";
    case Answer::kRetry:
      return "Retry";
    case Answer::kIgnore:
      return "Ignore";
    case Answer::kYes:
      return "Yes";
    case Answer::kNo:
      return "No";
  }
  return "?";
}

const char* IconWord(Icon icon) {
  switch (icon) {
    case Icon::kCritical:
      return "Error";
    case Icon::kQuestion:
      return "Question";
    case Icon::kExclamation:
      return "Warning";
    case Icon::kInformation:
      return "Information";
    case Icon::kNone:
      break;
  }
  return nullptr;
}

// Drops blanks, tabs and CRs anywhere in the text, so " Y es\r" gives "yes". The cast to unsigned
// char is needed because tolower is undefined for negative values other than EOF.
std::string Lower(std::string s) {
  std::string out;
  for (char c : s) {
    if (c != ' ' && c != '\t' && c != '\r') {
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return out;
}

}  // namespace

ConsoleUi::ConsoleUi(std::string program, AnswerMode mode)
    : ConsoleUi(std::move(program), mode, std::cin, std::cout, std::cerr) {}

ConsoleUi::ConsoleUi(std::string program, AnswerMode mode, std::istream& in, std::ostream& out,
                     std::ostream& err)
    : program_(std::move(program)), mode_(mode), in_(&in), out_(&out), err_(&err) {}

ConsoleUi::~ConsoleUi() = default;

void ConsoleUi::SetPresenter(const std::string& form_name, Presenter presenter) {
  presenters_[form_name] = std::move(presenter);
}

bool ConsoleUi::ReadLine(std::string& line) {
  return static_cast<bool>(std::getline(*in_, line));
}

WindowHandle ConsoleUi::OwnerOf(const Form& form) const {
  auto it = owners_.find(&form);
  return it == owners_.end() ? 0 : it->second;
}

Answer ConsoleUi::MsgBox(const std::string& text, Buttons buttons, Icon icon,
                         const std::string& title) {
  std::ostream& out = MessageStream(buttons);
  out << "\n[" << title << "]";
  if (const char* word = IconWord(icon)) out << " (" << word << ")";
  out << "\n" << AsLines(text) << "\n";
  Answer answer;
  if (mode_ == AnswerMode::kAsk) {
    answer = Ask(buttons);
  } else {
    answer = FixedAnswer(buttons, mode_ == AnswerMode::kYes);
    out << "-> " << LabelOf(answer) << "\n";
  }
  out.flush();
  return answer;
}

std::ostream& ConsoleUi::MessageStream(Buttons) {
  return *out_;
}

Answer ConsoleUi::Ask(Buttons buttons) {
  const std::vector<Choice> choices = ChoicesOf(buttons);
  std::string prompt;
  for (const Choice& c : choices) prompt += (prompt.empty() ? "" : "/") + std::string(c.label);
  std::string line;
  for (;;) {
    *out_ << prompt << "? " << std::flush;
    if (!ReadLine(line)) {
      // End of input takes the negative answer, since asking again would loop for ever; for a box
      // with OK alone that answer is OK.
      const Answer answer = FixedAnswer(buttons, false);
      *out_ << "\n-> " << LabelOf(answer) << " (end of input)\n";
      return answer;
    }
    const std::string word = Lower(line);
    // An empty line accepts a lone button; with more choices it matches nothing and the prompt
    // comes again.
    if (word.empty() && choices.size() == 1) return choices.front().answer;
    for (const Choice& c : choices) {
      const std::string label = Lower(c.label);
      // The length test limits the first-letter match to one-letter replies: "y" picks Yes, while
      // "yep" is asked again.
      if (word == label || (word.size() == 1 && word[0] == label[0])) return c.answer;
    }
  }
}

void ConsoleUi::Beep() {
  *err_ << '\a' << std::flush;
}

Long ConsoleUi::SetTimer(int milliseconds, std::function<void()> callback) {
  return timers_.Add(milliseconds, std::move(callback));
}

bool ConsoleUi::KillTimer(Long id) {
  return timers_.Kill(id);
}

// There is no operator input to hold back on the console: both filters let
// the timers run.
void ConsoleUi::DoEvents(EventFilter) {
  timers_.RunPending();
}

void ConsoleUi::ShowForm(Form& form, bool modal, WindowHandle) {
  // Form::Hide reaches HideForm only for a visible form, so the state must be set before the
  // presenter runs its handlers.
  form.SetVisibleState(true, modal);
  if (!modal) return;
  auto it = presenters_.find(form.Name());
  if (it == presenters_.end()) {
    *out_ << "(" << form.Name() << " cannot be shown on the console)\n";
  } else {
    const Presenter presenter = it->second;  // it may register others meanwhile
    presenter(form);
  }
  // A presenter that gave up (end of input) ends the modal display as a hide
  // does: the caller finds the form loaded and unanswered, and unloads it.
  if (form.IsLoaded() && form.Visible()) form.SetVisibleState(false, false);
}

void ConsoleUi::HideForm(Form& form) {
  form.SetVisibleState(false, false);
}

// Form::Unload calls this while the controls still exist. Dropping the owner entry makes a later
// load start without an owner, and keeps the address of a destroyed form from lingering as a key.
void ConsoleUi::FormUnloaded(Form& form) {
  form.SetVisibleState(false, false);
  owners_.erase(&form);
}

void ConsoleUi::Refresh(Form&) {}

WindowHandle ConsoleUi::SetOwner(Form& form, WindowHandle owner) {
  // Indexing creates an entry of 0 for a form without an owner, so the first call returns 0. A
  // caller can pass the returned handle back to restore the earlier owner.
  WindowHandle& slot = owners_[&form];
  const WindowHandle previous = slot;
  slot = owner;
  return previous;
}

ScreenSize ConsoleUi::ScreenSizeTwips() const {
  return ScreenSize{1920 * kTwipsPerPixel, 1080 * kTwipsPerPixel};
}

bool ConsoleUi::AnotherInstanceRunning() {
  // Created at the first question and then kept, because the lock lasts only as long as this
  // object; a temporary would release it on return.
  if (!instance_lock_) instance_lock_ = std::make_unique<InstanceLock>(program_);
  return instance_lock_->AnotherInstanceRunning();
}

}  // namespace mdg::ui
