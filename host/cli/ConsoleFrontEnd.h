// The Ui service of the command-line tool: the console Ui with the
// component's modal dialogs presented on the terminal (ConsolePresenters.h),
// and the progress dialog's text echoed, one line per new text, while a save
// runs.
//
// Used on the user-interface thread only.
#pragma once

#include <iosfwd>
#include <string>

#include "ConsolePresenters.h"
#include "platform/ui/ConsoleUi.h"

namespace mdg::cli {

class ConsoleFrontEnd : public ui::ConsoleUi {
 public:
  // The streams must outlive the front end.
  ConsoleFrontEnd(std::string program, ui::AnswerMode mode, std::istream& in, std::ostream& out,
                  std::ostream& err, SaveAsAnswer save_as = {});

  void Refresh(ui::Form& form) override;
  void FormUnloaded(ui::Form& form) override;

 private:
  // The progress text last echoed; a redraw of the same text prints nothing.
  std::string progress_text_;
};

}  // namespace mdg::cli
