#include "ConsoleFrontEnd.h"

#include <ostream>

#include "dialogs/FProgress.h"

namespace mdg::cli {

ConsoleFrontEnd::ConsoleFrontEnd(std::string program, ui::AnswerMode mode, std::istream& in,
                                 std::ostream& out, std::ostream& err, SaveAsAnswer save_as)
    : ui::ConsoleUi(std::move(program), mode, in, out, err) {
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

}  // namespace mdg::cli
