// Running the handlers that the operator's input (or a timer) starts.
//
// The dialogs' handlers catch their own errors where the dialog is meant
// to; an error that still escapes one must not unwind through Qt's event
// loop. It is reported on the error stream with a beep, as an unhandled
// error is, and the window stays usable.
#pragma once

#include <functional>

namespace mdg::qt {

// Returns false when the action raised.
bool RunInput(const std::function<void()>& action);

}  // namespace mdg::qt
