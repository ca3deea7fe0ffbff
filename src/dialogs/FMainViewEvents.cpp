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
    if (customization_.Active()) customization_.SelectControl(controls_->txtName);
  };
  c.txtName.OnKeyPress = [](Long& key_ascii) { txtName_KeyPress(key_ascii); };
  c.Tabs.OnMouseDown = [this](Integer, Integer, Long, Long) {
    if (customization_.Active()) customization_.SelectControl(controls_->Tabs);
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
      if (customization_.Active()) customization_.SelectControl(*list);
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
  customization_.Start();
}

void FMainView::Label_Click(controls::Label& label) {
  if (customization_.Active()) customization_.SelectLabel(label);
}

// A box clicked to be customised keeps the value it had: customising
// changes the dialog's layout, never the group being edited.
void FMainView::CheckBox_Click(controls::CheckBox& box) {
  if (!customization_.Active() || restoring_check_box_) return;
  restoring_check_box_ = true;
  box.SetValue(box.Value() == controls::kChecked ? controls::kUnchecked : controls::kChecked);
  restoring_check_box_ = false;
  customization_.SelectControl(box);
}

void FMainView::MhStretch1_Stretched() {
  customization_.Stretched();
}

// The dialog goes back to the tab it opened on before the localisation
// control hears that customising is over.
void FMainView::Localizer_CustomizeEnd() {
  customization_.End(*this, [this] {
    if (controls_) controls_->Tabs.SetSelectedIndex(m_InitialTab);
  });
}

}  // namespace mdg
