// Base of the component's dialogs.
//
// A form exists once per process. Creating the object does not load it; the
// first touch of one of its controls does (EnsureLoaded runs Form_Load once).
// Unloading runs Form_Unload and discards the controls, while the plain fields
// keep their values. Showing and hiding go through the Ui service, which is
// what makes modal behaviour testable.
//
// Used on the user-interface thread only.
#pragma once

#include <string>

#include "platform/ui/Ui.h"

namespace mdg::ui {

class Form {
 public:
  Form(std::string name, Ui& ui) : name_(std::move(name)), ui_(&ui) {}
  virtual ~Form() = default;
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }
  Ui& ui() const { return *ui_; }

  bool IsLoaded() const { return loaded_; }
  // Loads the form when it is not loaded: creates the controls and runs Form_Load.
  void EnsureLoaded();
  // Runs Form_Unload and discards the controls; nothing happens when not loaded.
  void Unload();

  // Shows the form, loading it first. A modal show returns when it hides.
  void Show(bool modal, WindowHandle owner = 0);
  void Hide();
  bool Visible() const { return visible_; }
  bool Modal() const { return modal_; }
  void Refresh() { if (loaded_) ui_->Refresh(*this); }

  // The form's window handle while loaded (0 when not loaded).
  WindowHandle hwnd() const { return hwnd_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption) { caption_ = std::move(caption); }

  // Geometry in twips.
  Long Left = 0;
  Long Top = 0;
  Long Width = 0;
  Long Height = 0;

  // Called by the Ui service when a window shows or hides the form.
  void SetVisibleState(bool visible, bool modal) {
    visible_ = visible;
    modal_ = visible && modal;
  }

 protected:
  // Creates the controls with their design values.
  virtual void CreateControls() {}
  // Discards the controls.
  virtual void DestroyControls() {}
  virtual void Form_Load() {}
  virtual void Form_Unload() {}

 private:
  std::string name_;
  Ui* ui_;
  bool loaded_ = false;
  bool loading_ = false;
  bool visible_ = false;
  bool modal_ = false;
  WindowHandle hwnd_ = 0;
  std::string caption_;
};

}  // namespace mdg::ui
