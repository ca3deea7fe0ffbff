#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

#include "platform/controls/TextBox.h"
#include "qt/ControlBinding.h"
#include "qt/KeyCodes.h"

namespace mdg::qt {

using controls::Property;

namespace {

// The model counts characters (code points); the line edit counts UTF-16
// units.
Long CharsBefore(const QString& text, int utf16_pos) {
  return static_cast<Long>(QStringView(text).left(utf16_pos).toUcs4().size());
}

int Utf16Pos(const QString& text, Long chars) {
  int pos = 0;
  for (Long n = 0; n < chars && pos < text.size(); ++n) {
    pos += (text.at(pos).isHighSurrogate() && pos + 1 < text.size()) ? 2 : 1;
  }
  return pos;
}

}  // namespace

TextBoxBinding::TextBoxBinding(controls::TextBox& box, QWidget* parent)
    : ControlBinding(box, new QLineEdit(parent)) {
  QLineEdit* e = edit();
  // Every change of the text goes through the model: no editing menu (a
  // right click is the form's), no drops, no input method composing text
  // behind the model's back.
  e->setContextMenuPolicy(Qt::NoContextMenu);
  e->setDragEnabled(false);
  e->setAcceptDrops(false);
  e->setAttribute(Qt::WA_InputMethodEnabled, false);
  connect(e, &QLineEdit::selectionChanged, this, [this] {
    if (!syncing()) WriteBackSelection();
  });
  connect(e, &QLineEdit::cursorPositionChanged, this, [this] {
    if (!syncing()) WriteBackSelection();
  });
  // An edit the line edit made on its own (a shortcut of its own) is undone.
  connect(e, &QLineEdit::textChanged, this, [this] {
    if (syncing() || control() == nullptr) return;
    SyncScope scope(*this);
    ShowTextAndSelection();
  });
}

QLineEdit* TextBoxBinding::edit() const {
  return static_cast<QLineEdit*>(widget());
}

controls::TextBox* TextBoxBinding::box() const {
  return static_cast<controls::TextBox*>(control());
}

bool TextBoxBinding::HandleTextKey(QKeyEvent& event) {
  controls::TextBox* b = box();
  if (b == nullptr) return true;
  if (event.matches(QKeySequence::Paste)) {
    // Pasted text is not filtered key by key: it replaces the selection.
    const std::string pasted = QGuiApplication::clipboard()->text().toStdString();
    if (!b->Locked()) RunInput([b, &pasted] { b->SetSelText(pasted); });
    return true;
  }
  if (event.matches(QKeySequence::Cut)) {
    QGuiApplication::clipboard()->setText(QString::fromStdString(b->SelText()));
    if (!b->Locked()) RunInput([b] { b->SetSelText(""); });
    return true;
  }
  if (event.key() == Qt::Key_Delete) {
    if (!b->Locked()) {
      RunInput([b] {
        if (b->SelLength() == 0) b->SetSelLength(1);
        b->SetSelText("");
      });
    }
    return true;
  }
  if (event.matches(QKeySequence::Undo) || event.matches(QKeySequence::Redo) ||
      event.matches(QKeySequence::DeleteStartOfWord) ||
      event.matches(QKeySequence::DeleteEndOfWord)) {
    return true;
  }
  const Long code = CharCodeOf(event);
  if (code == 8 || code >= 32) {
    const std::string typed = code == 8 ? std::string("\b") : event.text().toStdString();
    RunInput([b, &typed] { b->Type(typed); });
    return true;
  }
  return false;  // caret movement and selection: the line edit's own
}

void TextBoxBinding::Sync(Property what) {
  switch (what) {
    case Property::kText:
    case Property::kSelection:
      if (!writing_back_) ShowTextAndSelection();
      break;
    case Property::kLocked:
      edit()->setReadOnly(box()->Locked());
      break;
    default:
      ControlBinding::Sync(what);
  }
}

void TextBoxBinding::SyncAll() {
  ControlBinding::SyncAll();
  Sync(Property::kLocked);
  ShowTextAndSelection();
}

void TextBoxBinding::ShowTextAndSelection() {
  QLineEdit& e = *edit();
  const controls::TextBox& b = *box();
  const QString text = QString::fromStdString(b.Text());
  // Selecting backwards leaves the caret at the start of the selection;
  // keep it there so Shift+arrow goes on from where the operator is.
  const bool caret_at_start = e.hasSelectedText() && e.cursorPosition() == e.selectionStart();
  if (e.text() != text) e.setText(text);
  const int start = Utf16Pos(text, b.SelStart());
  const int end = Utf16Pos(text, b.SelStart() + b.SelLength());
  if (end > start) {
    if (caret_at_start) {
      e.setSelection(end, start - end);
    } else {
      e.setSelection(start, end - start);
    }
  } else {
    e.setCursorPosition(start);
  }
}

void TextBoxBinding::WriteBackSelection() {
  controls::TextBox* b = box();
  if (b == nullptr) return;
  const QLineEdit& e = *edit();
  const QString text = e.text();
  Long start = CharsBefore(text, e.cursorPosition());
  Long length = 0;
  if (e.hasSelectedText()) {
    start = CharsBefore(text, e.selectionStart());
    length =
        CharsBefore(text, e.selectionStart() + static_cast<int>(e.selectedText().size())) - start;
  }
  // The line edit already shows this selection: the model's notices must
  // not redraw it halfway (SetSelStart alone empties it).
  writing_back_ = true;
  RunInput([b, start, length] {
    b->SetSelStart(start);
    b->SetSelLength(length);
  });
  writing_back_ = false;
}

}  // namespace mdg::qt
