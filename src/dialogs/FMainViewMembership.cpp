// Moving door groups in and out of the master door group, and the enabling
// of the move buttons.
#include <cstdlib>

#include "dialogs/FMainView.h"
#include "services/ComponentState.h"
#include "services/ErrorReport.h"
#include "services/ListMoving.h"

namespace mdg {

namespace {

constexpr Long kComma = 44;
constexpr Long kPercent = 37;

}  // namespace

// In customisation mode the click selects the button and returns before any item moves. Otherwise
// rows go from lvwNotContains to lvwContains; the other three handlers follow the same pattern.
void FMainView::cmdAdd_Click() {
  if (customization_.Active()) {
    customization_.SelectControl(C().cmdAdd);
    return;
  }
  GuardVoid("FMainView:cmdAdd_Click", master_door_group_id_, [&] {
    MoveItems(lvwNotContains(), lvwContains());
    SetButtons();
  });
}

void FMainView::cmdAddAll_Click() {
  if (customization_.Active()) {
    customization_.SelectControl(C().cmdAddAll);
    return;
  }
  GuardVoid("FMainView:cmdAddAll_Click", master_door_group_id_, [&] {
    MoveAllItems(lvwNotContains(), lvwContains());
    SetButtons();
  });
}

void FMainView::cmdRemove_Click() {
  if (customization_.Active()) {
    customization_.SelectControl(C().cmdRemove);
    return;
  }
  GuardVoid("FMainView:cmdRemove_Click", master_door_group_id_, [&] {
    MoveItems(lvwContains(), lvwNotContains());
    SetButtons();
  });
}

void FMainView::cmdRemoveAll_Click() {
  if (customization_.Active()) {
    customization_.SelectControl(C().cmdRemoveAll);
    return;
  }
  GuardVoid("FMainView:cmdRemoveAll_Click", master_door_group_id_, [&] {
    MoveAllItems(lvwContains(), lvwNotContains());
    SetButtons();
  });
}

// Runs after each move, because a move can change the counts and selections it reads. With two
// rows in lvwContains and none selected, cmdRemoveAll is enabled and cmdRemove is not.
void FMainView::SetButtons() {
  GuardVoid("FMainView:SetButtons", master_door_group_id_, [&] {
    ControlSet& c = C();
    c.cmdRemove.SetEnabled(c.lvwContains.SelectedItem() != nullptr);
    c.cmdRemoveAll.SetEnabled(c.lvwContains.Count() > 0);
    c.cmdAdd.SetEnabled(c.lvwNotContains.SelectedItem() != nullptr);
    c.cmdAddAll.SetEnabled(c.lvwNotContains.Count() > 0);
  });
}

// Each click on a header turns the order round.
void FMainView::List_ColumnClick(controls::ListView& list, const controls::ColumnHeader& column) {
  // Swaps 0 and 1: order 0 gives |0 - 1| = 1, and order 1 gives 0.
  list.SetSortOrder(static_cast<Integer>(std::abs(list.SortOrder() - 1)));
  // Column indexes start at 1 and sort keys at 0, so the column with Index 2 sorts by key 1.
  list.SetSortKey(static_cast<Integer>(column.Index() - 1));
  list.SetSorted(true);
}

// KeyAscii is a reference: setting it to 0 discards the typed character, while other codes pass
// unchanged.
void FMainView::txtName_KeyPress(Long& KeyAscii) {
  if (KeyAscii == kComma || KeyAscii == kPercent) KeyAscii = 0;
}

}  // namespace mdg
