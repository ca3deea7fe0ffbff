// The confirmation box asked before a master door group is deleted.
//
// The caller may set Parent, then loads the box: loading shows it modally
// (with the default arrow pointer) and returns once Yes or No was pressed.
// The caller reads YesClicked() and unloads the box, which puts the screen's
// mouse pointer back as it was before the box loaded.
//
// One instance per process (see Forms.h). Used on the user-interface thread
// only.
#pragma once

#include <memory>

#include "dialogs/OwnerWindow.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/ui/Form.h"

namespace mdg {

class FMessageBox final : public ui::Form {
 public:
  explicit FMessageBox(ui::Ui& ui);

  void SetParent(const host::IParent& parent) { parent_.Set(parent); }
  void SetParent(const ui::Form& parent) { parent_.Set(parent); }
  void SetParentWindow(ui::WindowHandle hwnd) { parent_.SetHandle(hwnd); }
  void ClearParent() { parent_.Clear(); }

  // True after Yes; false after No, and until a button of this showing was
  // pressed.
  bool YesClicked() const { return yes_clicked_; }

  // --- Controls (touching one loads the box) ---
  controls::Label& lblMessage() { return C().lblMessage; }
  // The picture beside the message; a front end draws the information icon.
  controls::Control& Picture1() { return C().Picture1; }
  controls::Control& Image1() { return C().Image1; }
  controls::Button& cmdYes() { return C().cmdYes; }
  controls::Button& cmdNo() { return C().cmdNo; }

  void cmdYes_Click();
  void cmdNo_Click();

 protected:
  void CreateControls() override;
  void DestroyControls() override;
  void Form_Load() override;
  void Form_Unload() override;

 private:
  struct ControlSet {
    controls::Control Picture1{"Picture1"};
    controls::Control Image1{"Image1"};
    controls::Label lblMessage{"lblMessage"};
    controls::Button cmdYes{"cmdYes"};
    controls::Button cmdNo{"cmdNo"};
  };
  ControlSet& C();

  OwnerWindow parent_;
  bool yes_clicked_ = false;
  Integer m_SavedPointer = 0;
  std::unique_ptr<ControlSet> controls_;
};

}  // namespace mdg
