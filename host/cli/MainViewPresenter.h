// The properties dialog on a terminal.
//
// The dialog shows itself modeless: once RaiseForm has returned with the
// dialog showing, the tool prints it (name, flags, members and the door
// groups it could hold), makes the edit the command line asks for the way an
// operator would (typing the name, clicking the check boxes, selecting a row
// and clicking an arrow button), and then presses OK — or Cancel when the
// console answers Cancel (--no). A save the dialog refuses leaves it open
// after telling why; the tool then presses Cancel, so the request always
// ends with the dialog unloaded.
//
// Used on the user-interface thread only.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/FMainView.h"
#include "platform/ui/ConsoleUi.h"

namespace mdg::cli {

struct MainViewEdit {
  std::optional<std::string> name;
  std::optional<bool> tag;
  std::optional<bool> alert;
  // Door group IDs, moved one at a time in the order given; removals first.
  std::vector<Long> add;
  std::vector<Long> remove;
};

enum class MainViewResult {
  kOKPressed,   // OK was pressed and the dialog closed
  kLeftOpen,    // OK did not close the dialog (or was not enabled); Cancel followed
  kCancelled,   // the console answered Cancel
  kNotOffered,  // the edit names a door group the dialog does not list; Cancel followed
};

// REQUIRES: the dialog is loaded and showing. Prints on the console's
// stream; what cannot be done goes to err.
MainViewResult PresentMainView(ui::ConsoleUi& console, FMainView& dialog, const MainViewEdit& edit,
                               std::ostream& err);

}  // namespace mdg::cli
