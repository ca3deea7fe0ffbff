/*
 * Shows how far a save has come and registers itself in the component state's Progress pointer.
 * ShowBar loads the dialog, sets the range and registers it; SetText, IncrementBar and SetValue
 * then update it, and RemoveBar unloads it. Unloading and destruction both withdraw the
 * registration.
 */
#include "dialogs/FProgress.h"

#include "services/ComponentState.h"
#include "services/Context.h"

namespace mdg {

FProgress::FProgress(ui::Ui& ui) : ui::Form("FProgress", ui) {
  Width = 5400;
  Height = 1800;
}

FProgress::~FProgress() {
  // Clears the pointer only if it is this dialog's own, so another registered display stays in
  // place.
  if (State().Progress == this) State().Progress = nullptr;
}

FProgress::ControlSet& FProgress::C() {
  EnsureLoaded();
  return *controls_;
}

void FProgress::CreateControls() {
  SetCaption("Saving Master Door Group Setup");
  controls_ = std::make_unique<ControlSet>();
  controls_->lblSaving.SetCaption("Saving Master Door Group Setups. Please wait...");
  controls_->lblSaving.Move(240, 180, 4800, 300);
  controls_->ProgressBar1.Move(240, 600, 4800, 360);
  AddControl(controls_->lblSaving);
  AddControl(controls_->ProgressBar1);
}

void FProgress::DestroyControls() {
  controls_.reset();
}

void FProgress::Form_Load() {
  m_OldOwner = ui().SetOwner(*this, m_hWndParent);
  SetCaption(Host().GRS(2818));
  lblSaving().SetCaption(Host().GRS(2819));
  Refresh();
}

void FProgress::Form_Unload() {
  ui().SetOwner(*this, m_OldOwner);
  if (State().Progress == this) State().Progress = nullptr;
}

void FProgress::ShowBar(ui::WindowHandle hWndParent, Long MaxValue) {
  // Set before the first touch of a control, since that loads the dialog and Form_Load passes this
  // handle to SetOwner.
  m_hWndParent = hWndParent;
  controls::ProgressBar& bar = ProgressBar1();  // loads the dialog
  bar.SetMin(0);
  bar.SetMax(static_cast<Single>(MaxValue));
  bar.SetValue(bar.Min());
  Show(false);
  State().Progress = this;
}

void FProgress::SetText(const std::string& newString) {
  lblSaving().SetCaption(newString);
  Refresh();
}

void FProgress::IncrementBar(Long increment) {
  MoveBarTo(ProgressBar1().Value() + static_cast<Single>(increment));
}

void FProgress::SetValue(Long newvalue) {
  MoveBarTo(static_cast<Single>(newvalue));
}

void FProgress::MoveBarTo(Single value) {
  controls::ProgressBar& bar = ProgressBar1();
  // With Max 1000000, a bar at 20000 moved by 80000 stands at 100000 and stays visible; a value
  // past 1000000 is cut to Max. Hiding does not unload, so the registration remains until
  // RemoveBar.
  if (bar.Max() <= value) {
    bar.SetValue(bar.Max());
    Refresh();
    Hide();
  } else {
    bar.SetValue(value);
    Refresh();
  }
}

Long FProgress::Value() {
  return CLng(static_cast<double>(ProgressBar1().Value()));
}

void FProgress::RemoveBar() {
  Unload();
}

}  // namespace mdg
