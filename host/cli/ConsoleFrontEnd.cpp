#include "ConsoleFrontEnd.h"

#include <ostream>

#include "dialogs/FProgress.h"

namespace mdg::cli {

ConsoleFrontEnd::ConsoleFrontEnd(std::string lock_name, std::string site, ui::AnswerMode mode,
                                 FrontEndStreams streams, SaveAsAnswer save_as)
    : ui::ConsoleUi(lock_name, mode, streams.in, streams.out, streams.err),
      lock_name_(std::move(lock_name)),
      site_(std::move(site)),
      err_(streams.err) {
  RegisterConsolePresenters(*this, std::move(save_as));
}

// The progress dialog redraws itself after each new text and each step of
// its bar: the console shows the texts only.
void ConsoleFrontEnd::Refresh(ui::Form& form) {
  ui::ConsoleUi::Refresh(form);
  auto* progress = dynamic_cast<FProgress*>(&form);
  if (progress == nullptr) return;
  const std::string& text = progress->lblSaving().Caption();
  if (text == progress_text_) return;
  progress_text_ = text;
  out() << "  " << text << "\n" << std::flush;
}

void ConsoleFrontEnd::FormUnloaded(ui::Form& form) {
  ui::ConsoleUi::FormUnloaded(form);
  if (dynamic_cast<FProgress*>(&form) != nullptr) progress_text_.clear();
}

bool ConsoleFrontEnd::AnotherInstanceRunning() {
  if (!instance_lock_) instance_lock_ = std::make_unique<ui::InstanceLock>(lock_name_);
  if (!instance_lock_->AnotherInstanceRunning()) return false;
  const long pid = instance_lock_->HolderProcessId();
  err_ << "mdg: another copy of mdg or mdg-admin"
       << (pid != 0 ? " (process " + std::to_string(pid) + ")" : std::string())
       << " is working on the site " << site_
       << " for this user; the properties dialog opens in one copy at a time\n"
       << std::flush;
  return true;
}

std::ostream& ConsoleFrontEnd::MessageStream(ui::Buttons buttons) {
  return buttons == ui::Buttons::kOKOnly ? err_ : ui::ConsoleUi::MessageStream(buttons);
}

}  // namespace mdg::cli
