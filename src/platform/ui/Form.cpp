/*
 * Takes a form through loading, showing, hiding and unloading, and routes its keys. Show loads
 * first and leaves the display to the Ui service, which reports back through SetVisibleState. The
 * loaded_ and loading_ flags keep a load from starting inside another.
 */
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
  // Set before Form_Load so that the handler can use the controls or even unload the form;
  // loading_ is still true then, so touching a control afterwards starts no second load.
  loaded_ = true;
  try {
    Form_Load();
  } catch (...) {
    loading_ = false;
    throw;
  }
  loading_ = false;
}

void Form::Unload(UnloadMode mode) {
  if (!loaded_) return;
  bool cancel = false;
  Form_QueryUnload(cancel, mode);
  if (cancel) return;
  // Form_Unload and the Ui service both run before DestroyControls, so they still find the
  // controls in place.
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

void Form::SetCaption(std::string caption) {
  if (caption_ == caption) return;
  caption_ = std::move(caption);
  caption_changed_.Emit();
}

Integer Form::KeyDown(Integer key_code, Integer shift) {
  if (controls::Control* target = ActiveControl()) return target->KeyDown(key_code, shift);
  Form_KeyDown(key_code, shift);
  return key_code;
}

Long Form::KeyPress(Long key_ascii) {
  if (controls::Control* target = ActiveControl()) return target->KeyPress(key_ascii);
  Form_KeyPress(key_ascii);
  return key_ascii;
}

void Form::PreviewKeyDown(Integer& key_code, Integer shift) {
  if (KeyPreview) Form_KeyDown(key_code, shift);
}

void Form::PreviewKeyPress(Long& key_ascii) {
  if (KeyPreview) Form_KeyPress(key_ascii);
}

}  // namespace mdg::ui
