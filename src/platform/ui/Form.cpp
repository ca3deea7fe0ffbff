#include "platform/ui/Form.h"

namespace mdg::ui {

namespace {
WindowHandle NextWindowHandle() {
  static WindowHandle next = 0x1000;
  next += 4;
  return next;
}
}  // namespace

void Form::EnsureLoaded() {
  if (loaded_ || loading_) return;
  loading_ = true;
  hwnd_ = NextWindowHandle();
  CreateControls();
  loaded_ = true;
  try {
    Form_Load();
  } catch (...) {
    loading_ = false;
    throw;
  }
  loading_ = false;
}

void Form::Unload() {
  if (!loaded_) return;
  Form_Unload();
  if (visible_) {
    visible_ = false;
    modal_ = false;
  }
  ui_->FormUnloaded(*this);
  DestroyControls();
  loaded_ = false;
  hwnd_ = 0;
}

void Form::Show(bool modal, WindowHandle owner) {
  EnsureLoaded();
  if (!loaded_) return;  // the load unloaded the form again
  ui_->ShowForm(*this, modal, owner);
}

void Form::Hide() {
  if (!loaded_ || !visible_) {
    visible_ = false;
    return;
  }
  ui_->HideForm(*this);
}

}  // namespace mdg::ui
