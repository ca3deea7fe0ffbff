/*
 * Applies a command-line edit to the open properties dialog through its own controls, then asks
 * whether to save. The order is fixed: print the dialog, type the name, set the flags, remove door
 * groups, add door groups, confirm, click OK. Whenever a step fails or the answer is not OK,
 * Cancel is clicked before returning, and the result tells the caller which way it ended.
 */
#include "MainViewPresenter.h"

#include <iomanip>
#include <ostream>

namespace mdg::cli {

namespace {

const char* Mark(const controls::CheckBox& box) {
  return box.Value() == controls::kChecked ? "[x]" : "[ ]";
}

void PrintDoorGroups(const controls::ListView& list, const std::string& caption,
                     std::ostream& out) {
  out << caption << (list.Count() == 0 ? " (none)" : "") << "\n";
  for (int r = 1; r <= list.Count(); ++r) {
    const controls::ListItem& row = list.Item(r);
    out << "  " << std::setw(5) << DoorGroupIDOfKey(row.Key()) << "  " << row.Text() << "\n";
  }
}

void PrintDialog(FMainView& dialog, std::ostream& out) {
  out << "\n[" << dialog.Caption() << "]\n"
      << dialog.Label(0).Caption() << " \"" << dialog.txtName().Text() << "\"\n"
      << Mark(dialog.chkTag()) << " " << dialog.chkTag().Caption() << "   "
      << Mark(dialog.chkAlert()) << " " << dialog.chkAlert().Caption() << "\n";
  PrintDoorGroups(dialog.lvwContains(), dialog.Label(2).Caption(), out);
  PrintDoorGroups(dialog.lvwNotContains(), dialog.Label(1).Caption(), out);
}

void TypeName(FMainView& dialog, const std::string& name, std::ostream& out) {
  controls::TextBox& box = dialog.txtName();
  box.SetSelStart(0);
  box.SetSelLength(box.Length());
  box.Type(name);
  // The text is read back from the box, so the line shows what the box kept, which can differ from
  // what was typed.
  out << dialog.Label(0).Caption() << " \"" << box.Text() << "\"\n";
}

void SetChecked(controls::CheckBox& box, bool on, std::ostream& out) {
  // A click toggles the box, so one already in the wanted state must not be clicked.
  if ((box.Value() == controls::kChecked) == on) return;
  box.Click();
  out << Mark(box) << " " << box.Caption() << "\n";
}

enum class Moved { kYes, kAlreadyThere, kNotOffered };

// Selects the door group's row in from and clicks the arrow button that
// moves it to to.
Moved MoveDoorGroup(Long id, controls::ListView& from, controls::ListView& to,
                    controls::Button& arrow, char sign, std::ostream& out) {
  const std::string key = DoorGroupKey(id);
  controls::ListItem* row = from.Find(key);
  // A door group missing from the source list is no error if the target list already holds it.
  if (row == nullptr) return to.Find(key) != nullptr ? Moved::kAlreadyThere : Moved::kNotOffered;
  // The name is copied before the click, since moving the row can destroy the item that row points
  // to.
  const std::string name = row->Text();
  from.ClickItem(row->Index());
  arrow.Click();
  // The target list decides whether the move worked; the click alone proves nothing.
  if (to.Find(key) == nullptr) return Moved::kNotOffered;
  out << sign << " " << id << " " << name << "\n";
  return Moved::kYes;
}

// Moves each door group; false (after saying which) at the first one that
// neither list holds.
bool MoveAll(const std::vector<Long>& ids, controls::ListView& from, controls::ListView& to,
             controls::Button& arrow, char sign, const char* already, std::ostream& out,
             std::ostream& err) {
  for (Long id : ids) {
    switch (MoveDoorGroup(id, from, to, arrow, sign, out)) {
      case Moved::kYes:
        break;
      case Moved::kAlreadyThere:
        out << "  door group " << id << " " << already << "\n";
        break;
      case Moved::kNotOffered:
        err << "mdg: the dialog cannot move door group " << id
            << " (no such door group, or one for V8 controllers only)\n";
        // Groups moved before this one stay moved in the dialog; the caller discards them by
        // clicking Cancel.
        return false;
    }
  }
  return true;
}

}  // namespace

MainViewResult PresentMainView(ui::ConsoleUi& console, FMainView& dialog, const MainViewEdit& edit,
                               std::ostream& err) {
  std::ostream& out = console.out();
  PrintDialog(dialog, out);
  out << "\n";
  if (edit.name) TypeName(dialog, *edit.name, out);
  if (edit.tag) SetChecked(dialog.chkTag(), *edit.tag, out);
  if (edit.alert) SetChecked(dialog.chkAlert(), *edit.alert, out);
  // Removals run first and || stops at the first failure, so nothing is added after a failed
  // removal. A member named in both lists is taken out, then put back, and ends as a member.
  if (!MoveAll(edit.remove, dialog.lvwContains(), dialog.lvwNotContains(), dialog.cmdRemove(), '-',
               "is not a member", out, err) ||
      !MoveAll(edit.add, dialog.lvwNotContains(), dialog.lvwContains(), dialog.cmdAdd(), '+',
               "is a member already", out, err)) {
    dialog.cmdCancel().Click();
    return MainViewResult::kNotOffered;
  }

  const ui::Answer answer = console.MsgBox("Save the master door group?", ui::Buttons::kOKCancel,
                                           ui::Icon::kQuestion, dialog.Caption());
  if (answer != ui::Answer::kOK) {
    dialog.cmdCancel().Click();
    return MainViewResult::kCancelled;
  }
  // Click returns false when the button is disabled, so no save was attempted and the dialog is
  // still open.
  if (!dialog.cmdOK().Click()) {
    err << "mdg: OK is not enabled: the operator may not save master door groups\n";
    dialog.cmdCancel().Click();
    return MainViewResult::kLeftOpen;
  }
  // A refused save has told why and left the dialog open for another try.
  if (dialog.IsLoaded()) {
    out << "-> Cancel (the dialog stayed open)\n";
    dialog.cmdCancel().Click();
    return MainViewResult::kLeftOpen;
  }
  // Reached only when the click on OK unloaded the dialog, so no Cancel is needed.
  return MainViewResult::kOKPressed;
}

}  // namespace mdg::cli
