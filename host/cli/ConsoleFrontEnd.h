// The Ui service of the command-line tool: the console Ui with the
// component's modal dialogs presented on the terminal (ConsolePresenters.h),
// and the progress dialog's text echoed, one line per new text, while a save
// runs.
//
// A message box that only informs (OK alone) tells why a request stopped or
// was refused: it is printed on the error stream. The single-instance check
// uses the lock the host names (one per site and user); a refusal says which
// copy holds it.
//
// Used on the user-interface thread only.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "ConsolePresenters.h"
#include "Transcript.h"
#include "platform/ui/ConsoleUi.h"
#include "platform/ui/InstanceLock.h"

namespace mdg::cli {

struct FrontEndStreams {
  std::istream& in;
  std::ostream& out;  // the dialogs and questions
  std::ostream& err;  // message boxes that only inform, the refusals
};

class ConsoleFrontEnd : public ui::ConsoleUi {
 public:
  // The streams must outlive the front end. lock_name names the
  // single-instance lock; site is what the refusal names.
  ConsoleFrontEnd(std::string lock_name, std::string site, ui::AnswerMode mode,
                  FrontEndStreams streams, SaveAsAnswer save_as = {});

  // With a transcript (--json) every message box, warning and progress text
  // is recorded there, and nothing that only informs is printed.
  void SetTranscript(Transcript* transcript) { transcript_ = transcript; }
  Transcript* transcript() { return transcript_; }

  ui::Answer MsgBox(const std::string& text, ui::Buttons buttons, ui::Icon icon,
                    const std::string& title) override;
  void Refresh(ui::Form& form) override;
  void FormUnloaded(ui::Form& form) override;
  bool AnotherInstanceRunning() override;

 protected:
  std::ostream& MessageStream(ui::Buttons buttons) override;

 private:
  std::string lock_name_;
  std::string site_;
  std::ostream& err_;
  std::unique_ptr<ui::InstanceLock> instance_lock_;
  Transcript* transcript_ = nullptr;
  // The progress text last echoed; a redraw of the same text prints nothing.
  std::string progress_text_;
};

}  // namespace mdg::cli
