/*
 * Keeps one dialog in a function-local static and rebuilds it when the current Ui is a different
 * object.
 */
#include "component/SaveAsDialog.h"

#include <memory>

#include "services/Context.h"

namespace mdg {

FSaveAs& TheSaveAsDialog() {
  static std::unique_ptr<FSaveAs> dialog;
  ui::Ui& ui = TheUi();
  if (!dialog || &dialog->ui() != &ui) {
    // The old dialog is destroyed before its replacement is built, so two never coexist.
    dialog.reset();
    dialog = std::make_unique<FSaveAs>(ui);
  }
  return *dialog;
}

}  // namespace mdg
