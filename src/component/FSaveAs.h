// The Save As dialog: asks the operator for the name under which a master
// door group is to be copied.
//
// The Save As timer procedure gives the dialog the source group's ID, shows
// it modally (ShowModal) and then reads NewMDGName: the accepted name,
// trimmed, or "" when the operator cancelled. OK accepts a name only when no
// master door group and no door group has it yet and it holds 1 to 64
// characters; otherwise the operator is told why and the dialog stays. The
// caller unloads the dialog afterwards; unloading sends "SHUTDOWN2" to the
// parent.
//
// The dialog opens centred, owned by the host's window (the Save As parent of
// the component state), with the source's name offered in the text box. It
// reads through the component's connection and the host client of the
// component state. With customisation enabled by the host, the maker's
// localisation control applies the site's texts and positions, and a click
// selects a control for customising instead of acting.
//
// One instance per process (see SaveAsDialog.h). Used on the user-interface
// thread only.
#pragma once

#include <memory>
#include <string>

#include "dialogs/Customization.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/controls/TextBox.h"
#include "platform/ui/Form.h"

namespace mdg {

class FSaveAs final : public ui::Form, public ICustomizationEvents {
 public:
  // The localisation control files this dialog's customisation under it.
  static constexpr Long kFormNumber = 323;
  // The longest name a master door group may have, in characters.
  static constexpr std::size_t kMaxNameLength = 64;

  explicit FSaveAs(ui::Ui& ui);
  ~FSaveAs() override;

  // --- Properties (touching them does not load the dialog) ---
  // The master door group to be copied.
  void SetMasterDoorGroupID(Long id) { master_door_group_id_ = id; }
  // The accepted name, trimmed; "" when the operator cancelled or closed
  // the dialog.
  const std::string& NewMDGName() const { return new_mdg_name_; }

  // The real customisation controls, from a front end.
  void SetCustomizationControls(std::shared_ptr<ILocalizer> localizer,
                                std::shared_ptr<IStretchHandle> handles);

  // Loads the dialog and shows it modally, owned by the window its load
  // chose; returns when the operator has answered. When that window cannot
  // own the dialog it shows without an owner.
  void ShowModal();

  // --- Controls (touching one loads the dialog) ---
  controls::Label& Label1() { return C().Label1; }
  controls::TextBox& txtNewName() { return C().txtNewName; }
  controls::Button& cmdOK() { return C().cmdOK; }
  controls::Button& cmdCancel() { return C().cmdCancel; }

  // --- Handlers ---
  void cmdOK_Click();
  void cmdCancel_Click();
  // The window became the active one: a front end calls this.
  void Form_Activate();

  // ICustomizationEvents
  void Localizer_CustomizeStart() override;
  void Localizer_CustomizeEnd() override;
  void MhStretch1_Stretched() override;
  bool Customizing() const { return customization_.Active(); }

 protected:
  void CreateControls() override;
  void DestroyControls() override;
  void Form_Load() override;
  void Form_Unload() override;
  // Escape cancels, wherever the focus is (the form previews keys).
  void Form_KeyDown(Integer& KeyCode, Integer Shift) override;

 private:
  struct ControlSet {
    controls::Label Label1{"Label1"};
    controls::TextBox txtNewName{"txtNewName"};
    controls::Button cmdOK{"cmdOK"};
    controls::Button cmdCancel{"cmdCancel"};
  };

  ControlSet& C();
  // Tells the operator why the name was refused, and hands the name box
  // back with its whole text selected.
  void RefuseName(const std::string& text, const std::string& title);
  void SelectAllAndFocus();
  void txtNewName_KeyPress(Long& KeyAscii);
  void Label1_Click();

  Long master_door_group_id_ = 0;
  std::string new_mdg_name_;
  // The window chosen at load to own the dialog; 0 when none.
  ui::WindowHandle owner_ = 0;

  CustomizationMode customization_;

  std::unique_ptr<ControlSet> controls_;
};

}  // namespace mdg
