// What the operator's clicks and keys on the dialog's controls do, and the
// customisation mode in which a click selects a control for the
// localisation control instead.
#include "dialogs/FMainView.h"
#include "services/ListMoving.h"

namespace mdg {

void FMainView::WireHandlers(ControlSet& c) {
  c.cmdOK.OnClick = [this] { cmdOK_Click(); };
  c.cmdCancel.OnClick = [this] { cmdCancel_Click(); };
  c.cmdHelp.OnClick = [this] { cmdHelp_Click(); };
  c.cmdAdd.OnClick = [this] { cmdAdd_Click(); };
  c.cmdAddAll.OnClick = [this] { cmdAddAll_Click(); };
  c.cmdRemove.OnClick = [this] { cmdRemove_Click(); };
  c.cmdRemoveAll.OnClick = [this] { cmdRemoveAll_Click(); };
  c.chkTag.OnClick = [this] { CheckBox_Click(controls_->chkTag); };
  c.chkAlert.OnClick = [this] { CheckBox_Click(controls_->chkAlert); };
  c.txtName.OnClick = [this] {
    if (m_Customizing) SelectForCustomizing(controls_->txtName);
  };
  c.txtName.OnKeyPress = [](Long& key_ascii) { txtName_KeyPress(key_ascii); };
  c.Tabs.OnMouseDown = [this](Integer, Integer, Long, Long) {
    if (m_Customizing) SelectForCustomizing(controls_->Tabs);
  };
  for (controls::Label* label : {&c.Label0, &c.Label1, &c.Label2}) {
    label->OnClick = [this, label] { Label_Click(*label); };
  }

  // Double click, item click and header click work the same in
  // customisation mode; only a plain click selects the list there.
  struct Side {
    controls::ListView* list;
    controls::ListView* other;
    controls::Button* single_move;
  };
  for (const Side& side : {Side{&c.lvwContains, &c.lvwNotContains, &c.cmdRemove},
                           Side{&c.lvwNotContains, &c.lvwContains, &c.cmdAdd}}) {
    controls::ListView* list = side.list;
    controls::ListView* other = side.other;
    controls::Button* single_move = side.single_move;
    list->OnClick = [this, list] {
      if (m_Customizing) SelectForCustomizing(*list);
    };
    list->OnDblClick = [this, list, other] {
      MoveItems(*list, *other);
      SetButtons();
    };
    list->OnItemClick = [single_move](controls::ListItem&) { single_move->SetEnabled(true); };
    list->OnColumnClick = [this, list](controls::ColumnHeader& column) {
      List_ColumnClick(*list, column);
    };
  }
}

// --- Customisation mode ----------------------------------------------------

void FMainView::Localizer_CustomizeStart() {
  m_Customizing = true;
}

void FMainView::SelectForCustomizing(controls::Control& control) {
  MhStretch1->SetContainer(control.Container());
  Localizer->SelectControl(control, *MhStretch1);
}

void FMainView::Label_Click(controls::Label& label) {
  if (!m_Customizing) return;
  MhStretch1->SetContainer(label.Container());
  m_SelectedLabel = &label;
  Localizer->SelectLabel(label, *MhStretch1);
}

// A box clicked to be customised keeps the value it had: customising
// changes the dialog's layout, never the group being edited.
void FMainView::CheckBox_Click(controls::CheckBox& box) {
  if (!m_Customizing || restoring_check_box_) return;
  restoring_check_box_ = true;
  box.SetValue(box.Value() == controls::kChecked ? controls::kUnchecked : controls::kChecked);
  restoring_check_box_ = false;
  SelectForCustomizing(box);
}

void FMainView::MhStretch1_Stretched() {
  Localizer->HandleMoved(m_SelectedLabel, *MhStretch1);
}

void FMainView::Localizer_CustomizeEnd() {
  MhStretch1->SetVisible(false);
  MhStretch1->SetLeft(-700000);
  Refresh();
  if (controls_) controls_->Tabs.SetSelectedIndex(m_InitialTab);
  Localizer->EndCustomization();
  m_Customizing = false;
}

}  // namespace mdg
