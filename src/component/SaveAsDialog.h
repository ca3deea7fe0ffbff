// The process's one Save As dialog.
//
// Used on the user-interface thread only.
#pragma once

#include "component/FSaveAs.h"

namespace mdg {

// The Save As dialog, made with the Ui service installed in the component
// state, and made anew when another one has been installed since (a test
// installs its own). Unloading it (ShutDown, ShutDownSaveAs) does nothing
// when it is not loaded. REQUIRES: a Ui service is installed.
FSaveAs& TheSaveAsDialog();

}  // namespace mdg
