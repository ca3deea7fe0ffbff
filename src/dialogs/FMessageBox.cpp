/*
 * Asks a yes-or-no question in a modal box and keeps the answer for the caller. Loading builds the
 * controls, then Form_Load resets the answer and shows the box, so the load does not return until
 * the showing ends. Both button handlers store the answer and hide the box; unloading restores the
 * saved mouse pointer.
 */
#include "dialogs/FMessageBox.h"

#include "services/ErrorReport.h"

namespace mdg {

FMessageBox::FMessageBox(ui::Ui& ui) : ui::Form("FMessageBox", ui) {
  Width = 5250;
  Height = 2100;
}

FMessageBox::ControlSet& FMessageBox::C() {
  EnsureLoaded();
  return *controls_;
}

void FMessageBox::CreateControls() {
  SetCaption("Tolvek Electronics");
  controls_ = std::make_unique<ControlSet>();
  ControlSet& c = *controls_;
  c.Picture1.Move(180, 240, 600, 600);
  c.Image1.Move(240, 300, 480, 480);
  c.lblMessage.SetCaption("Are you sure you want to delete this master door group?");
  c.lblMessage.Move(960, 300, 4020, 600);
  c.cmdYes.SetCaption("Yes");
  c.cmdYes.Move(1380, 1140, 1120, 345);
  c.cmdNo.SetCaption("No");
  c.cmdNo.Move(2700, 1140, 1120, 345);
  AddControl(c.Picture1);
  AddControl(c.Image1);
  AddControl(c.lblMessage);
  AddControl(c.cmdYes);
  AddControl(c.cmdNo);
  c.cmdYes.SetDefault(true);
  c.cmdYes.OnClick = [this] { cmdYes_Click(); };
  c.cmdNo.OnClick = [this] { cmdNo_Click(); };
}

void FMessageBox::DestroyControls() {
  controls_.reset();
}

void FMessageBox::Form_Load() {
  GuardVoid("FMessageBox.Form_Load", 0, [&] {
    // An answer belongs to one showing: a box closed without a button must
    // not hand on the Yes of an earlier deletion.
    yes_clicked_ = false;
    // Saved before the next line overwrites it, for Form_Unload to put back.
    m_SavedPointer = ui().MousePointer();
    ui().SetMousePointer(ui::kDefaultPointer);
    if (!parent_) {
      Show(true, 0);
    } else {
      ShowModalOwnedBy(*this, parent_);
    }
  });
}

void FMessageBox::Form_Unload() {
  ui().SetMousePointer(m_SavedPointer);
}

void FMessageBox::cmdYes_Click() {
  yes_clicked_ = true;
  // Hiding ends the modal showing but leaves the box loaded, so the answer can still be read
  // before the caller unloads it.
  Hide();
}

void FMessageBox::cmdNo_Click() {
  yes_clicked_ = false;
  Hide();
}

}  // namespace mdg
