// The component's modal dialogs on a terminal: the warning dialog, the
// deletion confirmation and the Save As dialog.
//
// Each presenter prints what its dialog shows, takes the operator's answer
// from the terminal or from the console's answer mode (--yes / --no), and
// then does what the operator would do in the window: it types into the
// dialog's text box and clicks its buttons, so the dialog's own handlers
// decide what happens. A presenter returns once the dialog has hidden or
// unloaded, or when there is no answer left (end of input), which leaves the
// dialog unanswered as closing its window would.
//
//   ui::ConsoleUi console("mdg", ui::AnswerMode::kYes);
//   cli::RegisterConsolePresenters(console, {.new_name = "Lobby (copy)"});
//
// Used on the user-interface thread only.
#pragma once

#include <iosfwd>
#include <string>

#include "platform/controls/ListView.h"
#include "platform/ui/ConsoleUi.h"

namespace mdg::cli {

struct SaveAsAnswer {
  // The name to type into the Save As dialog. Empty: ask on the terminal,
  // or with --yes take the name the dialog offers.
  std::string new_name;
};

// Registers the presenters of FWarning, FMessageBox and FSaveAs.
void RegisterConsolePresenters(ui::ConsoleUi& console, SaveAsAnswer save_as = {});

// Prints a list view as a table: the column headers, then one line per row
// (its text, then its sub-items), each line after indent and each column as
// wide as its widest cell.
void PrintListView(const controls::ListView& list, std::ostream& out, const std::string& indent);

}  // namespace mdg::cli
