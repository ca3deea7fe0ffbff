/*
 * Extends the console Ui with a transcript, echoed progress texts and a named refusal when another
 * copy holds the lock. The overrides for message boxes, redraws and unloading call the base class
 * first and then add their own part. The last progress text is shared between redraw and unload,
 * and the transcript pointer may be null, so each use tests it.
 */
#include "ConsoleFrontEnd.h"

#include <ostream>

#include "dialogs/FProgress.h"

namespace mdg::cli {

namespace {

const char* IconName(ui::Icon icon) {
  switch (icon) {
    case ui::Icon::kCritical:
      return "Error";
    case ui::Icon::kQuestion:
      return "Question";
    case ui::Icon::kExclamation:
      return "Warning";
    case ui::Icon::kInformation:
      return "Information";
    case ui::Icon::kNone:
      break;
  }
  // Reached for kNone, which the transcript therefore records as an empty icon name.
  return "";
}

const char* ButtonsName(ui::Buttons buttons) {
  switch (buttons) {
    case ui::Buttons::kOKOnly:
      return "OK";
    case ui::Buttons::kOKCancel:
      return "OK/Cancel";
    case ui::Buttons::kAbortRetryIgnore:
      return "Abort/Retry/Ignore";
    case ui::Buttons::kYesNoCancel:
      return "Yes/No/Cancel";
    case ui::Buttons::kYesNo:
      return "Yes/No";
    case ui::Buttons::kRetryCancel:
      return "Retry/Cancel";
  }
  return "";
}

const char* AnswerName(ui::Answer answer) {
  switch (answer) {
    case ui::Answer::kOK:
      return "OK";
    case ui::Answer::kCancel:
      return "Cancel";
    case ui::Answer::kAbort:
      return "Abort";
    case ui::Answer::kRetry:
      return "Retry";
    case ui::Answer::kIgnore:
      return "Ignore";
    case ui::Answer::kYes:
      return "Yes";
    case ui::Answer::kNo:
      return "No";
  }
  return "";
}

}  // namespace

// The base class is initialised before the members, so it reads lock_name before the move into
// lock_name_ empties it. The presenters are registered in the body, when the base and the members
// they may reach through *this exist.
ConsoleFrontEnd::ConsoleFrontEnd(std::string lock_name, std::string site, ui::AnswerMode mode,
                                 FrontEndStreams streams, SaveAsAnswer save_as)
    : ui::ConsoleUi(lock_name, mode, streams.in, streams.out, streams.err),
      lock_name_(std::move(lock_name)),
      site_(std::move(site)),
      err_(streams.err) {
  RegisterConsolePresenters(*this, std::move(save_as));
}

ui::Answer ConsoleFrontEnd::MsgBox(const std::string& text, ui::Buttons buttons, ui::Icon icon,
                                   const std::string& title) {
  // The answer has to be known before the box can be recorded, so the transcript entry follows the
  // base call.
  const ui::Answer answer = ui::ConsoleUi::MsgBox(text, buttons, icon, title);
  if (transcript_ != nullptr) {
    transcript_->Message(title, text, IconName(icon), ButtonsName(buttons), AnswerName(answer));
  }
  return answer;
}

// The progress dialog redraws itself after each new text and each step of
// its bar: the console shows the texts only.
void ConsoleFrontEnd::Refresh(ui::Form& form) {
  ui::ConsoleUi::Refresh(form);
  auto* progress = dynamic_cast<FProgress*>(&form);
  if (progress == nullptr) return;
  const std::string& text = progress->lblSaving().Caption();
  // Redraws with the captions "A", "A", "B" print two lines. The remembered text starts empty, so
  // an empty first caption prints nothing.
  if (text == progress_text_) return;
  progress_text_ = text;
  out() << "  " << text << "\n" << std::flush;
  if (transcript_ != nullptr) transcript_->Progress(text);
}

void ConsoleFrontEnd::FormUnloaded(ui::Form& form) {
  ui::ConsoleUi::FormUnloaded(form);
  // Forgetting the text lets the next progress dialog print its first caption even when it equals
  // the last one shown here.
  if (dynamic_cast<FProgress*>(&form) != nullptr) progress_text_.clear();
}

bool ConsoleFrontEnd::AnotherInstanceRunning() {
  // The lock object is made at the first check and kept as a member, so later checks ask the same
  // one.
  if (!instance_lock_) instance_lock_ = std::make_unique<ui::InstanceLock>(lock_name_);
  if (!instance_lock_->AnotherInstanceRunning()) return false;
  // A process ID of 0 leaves the process out of the message; 412 would add " (process 412)".
  const long pid = instance_lock_->HolderProcessId();
  err_ << "mdg: another copy of mdg or mdg-admin"
       << (pid != 0 ? " (process " + std::to_string(pid) + ")" : std::string())
       << " is working on the site " << site_
       << " for this user; the properties dialog opens in one copy at a time\n"
       << std::flush;
  return true;
}

std::ostream& ConsoleFrontEnd::MessageStream(ui::Buttons buttons) {
  // With a transcript, or with more buttons than OK, the base class chooses the stream.
  const bool to_err = buttons == ui::Buttons::kOKOnly && transcript_ == nullptr;
  return to_err ? err_ : ui::ConsoleUi::MessageStream(buttons);
}

}  // namespace mdg::cli
