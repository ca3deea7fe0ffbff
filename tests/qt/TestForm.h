// A small form for the Qt front end's tests: one control of each common
// kind, and a record of what its form-level handlers heard.
#pragma once

#include <memory>
#include <vector>

#include "platform/controls/Button.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/Label.h"
#include "platform/controls/ListView.h"
#include "platform/controls/TextBox.h"
#include "platform/ui/Form.h"

namespace mdg::testing {

// The controls exist only between CreateControls and DestroyControls, while the records below
// belong to the form and outlive them. A test can thus still read what was heard after an unload.
class TestForm : public ui::Form {
 public:
  struct Controls {
    controls::Label lblName{"lblName"};
    controls::TextBox txtName{"txtName"};
    controls::CheckBox chkTag{"chkTag"};
    controls::ListView lvwItems{"lvwItems"};
    controls::Button cmdGo{"cmdGo"};
  };

  explicit TestForm(ui::Ui& ui, std::string name = "TestForm") : ui::Form(std::move(name), ui) {
    Width = 6000 + 90;
    Height = 4500 + 405;
  }

  // Loads the form if needed, so merely asking for a control can create them all. Do not keep the
  // reference past an unload: the controls and the handlers set on them go with DestroyControls.
  Controls& C() {
    EnsureLoaded();
    return *controls_;
  }

  // What the form-level handlers heard.
  std::vector<Integer> form_keys;
  std::vector<ui::UnloadMode> unload_requests;
  // Form_KeyDown discards this key (0: none).
  Integer discard_key = 0;
  // Form_QueryUnload keeps the form loaded.
  bool refuse_unload = false;

 protected:
  void CreateControls() override {
    SetCaption("Test form");
    controls_ = std::make_unique<Controls>();
    // Uses the fresh controls directly and not through C(), which would ask for a load from within
    // the load.
    Controls& c = *controls_;
    c.lblName.SetCaption("Name:");
    c.lblName.Move(150, 150, 1500, 300);
    c.txtName.Move(1800, 150, 3000, 360);
    c.chkTag.SetCaption("Tag");
    c.chkTag.Move(150, 600, 1500, 300);
    c.lvwItems.Move(150, 1050, 4500, 2250);
    c.lvwItems.AddColumn("Name", 2250);
    c.lvwItems.AddColumn("Code", 1500);
    c.cmdGo.SetCaption("Go");
    c.cmdGo.Move(4800, 3600, 1050, 345);
    // The element type is spelled out because the addresses are of different control types and
    // only share the base.
    for (controls::Control* control : std::initializer_list<controls::Control*>{
             &c.lblName, &c.txtName, &c.chkTag, &c.lvwItems, &c.cmdGo}) {
      AddControl(*control);
    }
  }
  void DestroyControls() override { controls_.reset(); }
  void Form_KeyDown(Integer& key_code, Integer) override {
    // Recorded before the discard, so discarded keys are in the list too. Zeroing key_code, which
    // is passed by reference, is what drops the key.
    form_keys.push_back(key_code);
    if (key_code == discard_key) key_code = 0;
  }
  void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override {
    // Recorded before the answer is given, so refused unloads are listed as well.
    unload_requests.push_back(mode);
    cancel = refuse_unload;
  }

 private:
  std::unique_ptr<Controls> controls_;
};

}  // namespace mdg::testing
