/*
 * Stores a dialog's owner as a function that yields its window handle, and shows the dialog
 * modally even if owning fails.
 */
#include "dialogs/OwnerWindow.h"

#include "platform/errors/Error.h"

namespace mdg {

void OwnerWindow::Set(const host::IParent& parent) {
  hwnd_ = [&parent] { return parent.hwnd(); };
}

void OwnerWindow::Set(const ui::Form& parent) {
  hwnd_ = [&parent] { return parent.hwnd(); };
}

void OwnerWindow::SetHandle(ui::WindowHandle hwnd) {
  hwnd_ = [hwnd] { return hwnd; };
}

void ShowModalOwnedBy(ui::Form& dialog, const OwnerWindow& owner) {
  // This stays 0 if reading the handle fails, so the dialog is then shown unowned.
  ui::WindowHandle hwnd = 0;
  try {
    hwnd = owner.hwnd();
    dialog.ui().SetOwner(dialog, hwnd);
  } catch (...) {
  }
  try {
    dialog.Show(true, hwnd);
  } catch (const VbError& e) {
    if (e.number() != err::kInvalidOwner) return;
    try {
      dialog.Show(true, 0);
    } catch (...) {
    }
  } catch (...) {
  }
}

}  // namespace mdg
