// Base of the component's dialogs.
//
// A form exists once per process. Creating the object does not load it; the
// first touch of one of its controls does (EnsureLoaded runs Form_Load once).
// Unloading runs Form_Unload and discards the controls, while the plain fields
// keep their values. Showing and hiding go through the Ui service, which is
// what makes modal behaviour testable.
//
// The form is the container of its controls: a dialog adds each control it
// creates (AddControl), and a front end mirrors Controls() and follows
// CaptionChanged(). With KeyPreview on, the form's key handlers see a key
// before the control with the focus does, and may discard it by setting it
// to 0.
//
// Used on the user-interface thread only.
#pragma once

#include <string>

#include "platform/controls/ControlContainer.h"
#include "platform/ui/Ui.h"

namespace mdg::ui {

// Why a form is being unloaded, as its QueryUnload handler is told.
enum class UnloadMode {
  kFormControlMenu = 0,  // the operator closed the window (close box, system menu)
  kFormCode = 1,         // the program's own code unloaded it
  kAppWindows = 2,       // the session ends
};

class Form : public controls::ControlContainer {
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
  // Runs Form_QueryUnload, which may cancel, then Form_Unload, and discards
  // the controls; nothing happens when not loaded. A front end passes
  // kFormControlMenu when the operator closes the window.
  void Unload(UnloadMode mode = UnloadMode::kFormCode);

  // Shows the form, loading it first. A modal show returns when it hides.
  void Show(bool modal, WindowHandle owner = 0);
  void Hide();
  bool Visible() const { return visible_; }
  bool Modal() const { return modal_; }
  void Refresh() {
    if (loaded_) ui_->Refresh(*this);
  }

  // The form's window handle while loaded (0 when not loaded).
  WindowHandle hwnd() const { return hwnd_; }
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  controls::Signal<>& CaptionChanged() { return caption_changed_; }

  // A fixed dialog keeps its size; a sizable one may be enlarged by the
  // operator, its design size being the least it takes. The controls keep
  // their design places: enlarging is the front end's business.
  enum class Border { kFixedDialog, kSizable };
  Border BorderStyle = Border::kFixedDialog;

  // Geometry in twips.
  Long Left = 0;
  Long Top = 0;
  Long Width = 0;
  Long Height = 0;

  // Keys the operator presses while the form has the keyboard. They go to the
  // control with the focus (the form's handler first when KeyPreview is on),
  // or to the form when no control has it. Return the key left after the
  // handlers (0: discarded).
  bool KeyPreview = false;
  Integer KeyDown(Integer key_code, Integer shift = 0);
  Long KeyPress(Long key_ascii);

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
  // Setting cancel to true keeps the form loaded.
  virtual void Form_QueryUnload(bool& /*cancel*/, UnloadMode /*mode*/) {}
  virtual void Form_Unload() {}
  virtual void Form_KeyDown(Integer& /*key_code*/, Integer /*shift*/) {}
  virtual void Form_KeyPress(Long& /*key_ascii*/) {}

  void PreviewKeyDown(Integer& key_code, Integer shift) override;
  void PreviewKeyPress(Long& key_ascii) override;

 private:
  std::string name_;
  Ui* ui_;
  bool loaded_ = false;
  bool loading_ = false;
  bool visible_ = false;
  bool modal_ = false;
  WindowHandle hwnd_ = 0;
  std::string caption_;
  controls::Signal<> caption_changed_;
};

}  // namespace mdg::ui
