// The one instance of each dialog in the process.
//
// The dialogs are made together with the Ui service they show through. The
// registry also hands the services layer what it may reach only through its
// own interfaces: the warning dialog presents the lock warning.
//
// Used on the user-interface thread only.
#pragma once

#include "dialogs/FMainView.h"
#include "dialogs/FMessageBox.h"
#include "dialogs/FProgress.h"
#include "dialogs/FWarning.h"
#include "platform/ui/Ui.h"

namespace mdg {

class Forms {
 public:
  // Registers the warning dialog as the component state's lock-warning
  // presenter.
  explicit Forms(ui::Ui& ui);
  // Takes back what it registered.
  ~Forms();
  Forms(const Forms&) = delete;
  Forms& operator=(const Forms&) = delete;

  ui::Ui& ui() const { return *ui_; }
  FMainView& MainView() { return main_view_; }
  FWarning& Warning() { return warning_; }
  FProgress& Progress() { return progress_; }
  FMessageBox& MessageBox() { return message_box_; }

 private:
  ui::Ui* ui_;
  FMainView main_view_;
  FWarning warning_;
  FProgress progress_;
  FMessageBox message_box_;
};

// The dialogs of the process, made with the Ui service installed in the
// component state, and made anew when another one has been installed since
// (a test installs its own). REQUIRES: a Ui service is installed.
Forms& TheForms();

}  // namespace mdg
