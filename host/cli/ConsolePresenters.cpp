/*
 * Drives modal dialogs from a console by reading their controls, asking for an answer and clicking
 * a button. Registration ties each presenter to a form name; when the console runs one, For checks
 * the form's real type before passing it on. The warning and the message box ask once and click
 * once, while Save As loops, because a click on OK can leave it showing. Lists are printed through
 * PrintListView, which fills a TextTable with a header row first.
 */
#include "ConsolePresenters.h"

#include <algorithm>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "ConsoleFrontEnd.h"
#include "TextTable.h"
#include "component/FSaveAs.h"
#include "dialogs/FMessageBox.h"
#include "dialogs/FWarning.h"
#include "platform/errors/Convert.h"

namespace mdg::cli {

namespace {

using ui::Answer;
using ui::AnswerMode;
using ui::Buttons;

// The list views the operator sees, top to bottom: visible, with rows, and
// in front of any list hidden behind them on the same rectangle.
std::vector<const controls::ListView*> ShownLists(const ui::Form& form) {
  std::vector<const controls::ListView*> lists;
  for (const controls::Control* control : form.ZOrderList()) {
    const auto* list = dynamic_cast<const controls::ListView*>(control);
    if (list != nullptr && list->Visible() && list->Count() > 0) lists.push_back(list);
  }
  // The sort has to be stable: lists at the same Top keep the order ZOrderList gave them. Tops of
  // 300, 120, 120 become 120, 120, 300, with the two at 120 still in z-order.
  std::stable_sort(lists.begin(), lists.end(),
                   [](const auto* a, const auto* b) { return a->Top() < b->Top(); });
  return lists;
}

void PresentWarning(ui::ConsoleUi& console, FWarning& dialog) {
  std::ostringstream text;
  text << dialog.Label(0).Caption() << "\n";
  for (const controls::ListView* list : ShownLists(dialog)) {
    text << "\n";
    PrintListView(*list, text, "  ");
  }
  // DeleteMDG asks Yes or No; every other warning only tells, with OK.
  const bool asks = dialog.cmdYes().Visible() && dialog.cmdNo().Visible();
  const Answer answer = console.MsgBox(text.str(), asks ? Buttons::kYesNo : Buttons::kOKOnly,
                                       ui::Icon::kExclamation, dialog.Caption());
  // A console that is not a ConsoleFrontEnd, or one without a transcript, skips this. The lists
  // are read before any button is clicked, so they are recorded as they were shown.
  if (auto* front_end = dynamic_cast<ConsoleFrontEnd*>(&console);
      front_end != nullptr && front_end->transcript() != nullptr) {
    Json lists = Json::array();
    for (const controls::ListView* list : ShownLists(dialog)) lists.push_back(ListRowsOf(*list));
    front_end->transcript()->MarkLastAsWarning(lists);
  }
  // With only OK on offer the answer changes nothing. When the dialog asks, every answer but kYes
  // clicks No.
  if (!asks) {
    dialog.cmdOK().Click();
  } else if (answer == Answer::kYes) {
    dialog.cmdYes().Click();
  } else {
    dialog.cmdNo().Click();
  }
}

void PresentMessageBox(ui::ConsoleUi& console, FMessageBox& box) {
  const Answer answer = console.MsgBox(box.lblMessage().Caption(), Buttons::kYesNo,
                                       ui::Icon::kInformation, box.Caption());
  (answer == Answer::kYes ? box.cmdYes() : box.cmdNo()).Click();
}

// The name to try next, or nothing for Cancel. A refused name is not tried
// again: only an operator at the terminal can think of another one.
std::optional<std::string> NextSaveAsName(ui::ConsoleUi& console, FSaveAs& dialog,
                                          const std::string& scripted, int attempt) {
  std::ostream& out = console.out();
  switch (console.answer_mode()) {
    case AnswerMode::kNo:
      out << "-> Cancel\n";
      return std::nullopt;
    case AnswerMode::kYes: {
      // A second attempt means the dialog stayed open after the first name. Nobody is asked in
      // this mode, so offering the same name again could loop without end.
      if (attempt > 0) {
        out << "-> Cancel\n";
        return std::nullopt;
      }
      std::string name = scripted.empty() ? dialog.txtNewName().Text() : scripted;
      out << "-> OK \"" << name << "\"\n";
      return name;
    }
    case AnswerMode::kAsk:
      break;
  }
  // The scripted name is used once; if the dialog stays open after it, later attempts ask at the
  // terminal.
  if (attempt == 0 && !scripted.empty()) {
    out << "-> OK \"" << scripted << "\"\n";
    return scripted;
  }
  out << "New name (empty: Cancel)? " << std::flush;
  std::string line;
  // End of input and a line of blanks both cancel. Trim serves only this test: the line is
  // returned as typed, outer spaces included.
  if (!console.ReadLine(line) || Trim(line).empty()) {
    out << "-> Cancel\n";
    return std::nullopt;
  }
  return line;
}

void PresentSaveAs(ui::ConsoleUi& console, FSaveAs& dialog, const std::string& scripted) {
  // Activation runs before the text box is read, so the printed name is the one the dialog holds
  // afterwards.
  dialog.Form_Activate();
  console.out() << "\n[" << dialog.Caption() << "]\n"
                << dialog.Label1().Caption() << " \"" << dialog.txtNewName().Text() << "\"\n";
  // The dialog itself ends the loop, by hiding or unloading when OK is clicked. If it is still
  // showing, the next round runs with a higher attempt number.
  for (int attempt = 0; dialog.IsLoaded() && dialog.Visible(); ++attempt) {
    const std::optional<std::string> name = NextSaveAsName(console, dialog, scripted, attempt);
    if (!name) {
      dialog.cmdCancel().Click();
      return;
    }
    // Typed over the whole text, as the dialog selects it for the operator.
    controls::TextBox& box = dialog.txtNewName();
    box.SetSelStart(0);
    box.SetSelLength(box.Length());
    box.Type(*name);
    dialog.cmdOK().Click();
  }
}

// Runs present on the form when it is the dialog the presenter expects.
template <class Dialog, class F>
ui::ConsoleUi::Presenter For(F present) {
  // The callable is captured by value because the returned presenter outlives this call. A form of
  // another type is left untouched.
  return [present](ui::Form& form) {
    if (auto* dialog = dynamic_cast<Dialog*>(&form)) present(*dialog);
  };
}

}  // namespace

void RegisterConsolePresenters(ui::ConsoleUi& console, SaveAsAnswer save_as) {
  console.SetPresenter("FWarning",
                       For<FWarning>([&console](FWarning& d) { PresentWarning(console, d); }));
  console.SetPresenter("FMessageBox", For<FMessageBox>([&console](FMessageBox& d) {
                         PresentMessageBox(console, d);
                       }));
  // The name is copied into the closure, as save_as is gone once registration returns. The console
  // is held by reference and must still exist when a presenter runs.
  console.SetPresenter("FSaveAs", For<FSaveAs>([&console, name = save_as.new_name](FSaveAs& d) {
                         PresentSaveAs(console, d, name);
                       }));
}

void PrintListView(const controls::ListView& list, std::ostream& out, const std::string& indent) {
  const int columns = list.ColumnCount();
  TextTable table(1);
  for (int c = 1; c <= columns; ++c) table[0].push_back(list.Column(c).Text());
  for (int r = 1; r <= list.Count(); ++r) {
    const controls::ListItem& row = list.Item(r);
    std::vector<std::string>& cells = table.emplace_back(1, row.Text());
    // Columns count from 1 and the row's own text fills the first, so sub-item c belongs under
    // column c + 1. Three columns take the text, SubItems(1) and SubItems(2).
    for (int c = 1; c < columns; ++c) cells.push_back(row.SubItems(c));
  }
  PrintTable(table, out, indent);
}

}  // namespace mdg::cli
