/*
 * Builds the process's dialogs as one set tied to a Ui service and keeps the shared component
 * state pointing at the live warning dialog.
 */
#include "dialogs/Forms.h"

#include <memory>

#include "services/ComponentState.h"
#include "services/Context.h"

namespace mdg {

Forms::Forms(ui::Ui& ui) : ui_(&ui), main_view_(ui), warning_(ui), progress_(ui), message_box_(ui) {
  State().LockWarning = &warning_;
}

Forms::~Forms() {
  if (State().LockWarning == &warning_) State().LockWarning = nullptr;
  if (State().Progress == &progress_) State().Progress = nullptr;
}

Forms& TheForms() {
  static std::unique_ptr<Forms> forms;
  ui::Ui& ui = TheUi();
  if (!forms || &forms->ui() != &ui) {
    // The old set withdraws its registrations before the new one registers.
    forms.reset();
    forms = std::make_unique<Forms>(ui);
  }
  return *forms;
}

}  // namespace mdg
