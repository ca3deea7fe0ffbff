#include "qt/FormWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/controls/Button.h"
#include "qt/ControlBinding.h"
#include "qt/KeyCodes.h"
#include "qt/RunInput.h"
#include "qt/Twips.h"

namespace mdg::qt {

namespace {

constexpr Integer kTab = 9;
constexpr int kFontPointSize = 8;
// Room around the controls of a form that gives no size of its own, in twips.
constexpr Long kMargin = 120;

}  // namespace

FormWindow::FormWindow(ui::Form& form, QWidget* owner) : QDialog(owner), form_(&form) {
  setObjectName(QString::fromStdString(form.Name()));
  // A dialog box: a title and a close box; maximise only where it can grow.
  Qt::WindowFlags flags =
      Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (Sizable()) flags |= Qt::WindowMaximizeButtonHint;
  setWindowFlags(flags);
  setSizeGripEnabled(Sizable());
  // The dialogs' places in twips were laid out for an 8-point font.
  QFont small = font();
  small.setPointSize(kFontPointSize);
  setFont(small);
  controls_changed_ = form.ControlsChanged().Connect([this] {
    if (Attached()) SyncControls();
  });
  caption_changed_ = form.CaptionChanged().Connect([this] {
    if (Attached()) setWindowTitle(QString::fromStdString(form_->Caption()));
  });
  SyncControls();
  SyncForm();
}

FormWindow::~FormWindow() {
  Detach();
  for (auto& entry : bindings_) delete entry.second;
  bindings_.clear();
}

void FormWindow::Detach() {
  if (!Attached()) return;
  controls_changed_.Disconnect();
  caption_changed_.Disconnect();
  for (auto& entry : bindings_) entry.second->Detach();
  form_ = nullptr;
  customizer_ = nullptr;
  on_activate_ = nullptr;
}

void FormWindow::SyncForm() {
  if (!Attached()) return;
  const ui::Form& f = *form_;
  setWindowTitle(QString::fromStdString(f.Caption()));
  Long width = f.Width - kFrameWidth;
  Long height = f.Height - kFrameHeight;
  if (f.Width <= 0 || f.Height <= 0) {
    // No size of its own: just around its controls.
    width = height = 0;
    for (const controls::Control* c : f.Controls()) {
      width = std::max(width, c->Left() + c->Width() + kMargin);
      height = std::max(height, c->Top() + c->Height() + kMargin);
    }
  }
  const QSize design(std::max(1, ToPixels(width)), std::max(1, ToPixels(height)));
  if (Sizable()) {
    const bool first = design_size_.isEmpty();
    design_size_ = design;
    setMinimumSize(design);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (first) resize(design);
    Relayout();
  } else {
    setFixedSize(design);
  }
  // Unchanged twips leave the window where the operator put it (moving it
  // writes Left and Top back, rounded to whole pixels).
  const QPoint at(ToPixels(f.Left), ToPixels(f.Top));
  if (at != pos()) move(at);
}

bool FormWindow::Sizable() const {
  return Attached() && form_->BorderStyle == ui::Form::Border::kSizable;
}

void FormWindow::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  Relayout();
}

void FormWindow::Relayout() {
  if (!Sizable() || design_size_.isEmpty()) return;
  std::vector<QRect> design;
  for (const controls::Control* c : form_->Controls()) design.push_back(PixelRect(*c));
  stretch_.Update(design, size() - design_size_);
  for (auto& entry : bindings_) entry.second->ShowGeometry();
  if (overlay_ != nullptr) overlay_->raise();
}

void FormWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && Attached() && on_activate_) {
    const std::function<void()> activate = on_activate_;
    RunInput(activate);
  }
}

void FormWindow::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  if (!Attached() || !isVisible()) return;
  form_->Left = ToTwips(x());
  form_->Top = ToTwips(y());
}

QWidget* FormWindow::WidgetFor(const controls::Control& control) const {
  ControlBinding* b = BindingFor(control);
  return b != nullptr ? b->widget() : nullptr;
}

ControlBinding* FormWindow::BindingFor(const controls::Control& control) const {
  auto it = bindings_.find(&control);
  return it == bindings_.end() ? nullptr : it->second;
}

void FormWindow::SetOverlay(QWidget* overlay) {
  overlay_ = overlay;
  if (overlay_ != nullptr) overlay_->raise();
}

void FormWindow::SyncControls() {
  const std::vector<controls::Control*>& controls = form_->Controls();
  for (auto it = bindings_.begin(); it != bindings_.end();) {
    if (std::find(controls.begin(), controls.end(), it->first) != controls.end()) {
      ++it;
      continue;
    }
    // The control left (it may be on its way out of existence): the binding
    // stops touching it at once and goes when the event loop is back.
    ControlBinding* binding = it->second;
    binding->Detach();
    if (QWidget* w = binding->widget()) {
      w->hide();
      w->deleteLater();
    }
    binding->deleteLater();
    it = bindings_.erase(it);
  }
  for (controls::Control* c : controls) {
    if (bindings_.contains(c)) continue;
    ControlBinding* binding = BindControl(*c, this);
    binding->OnRestack = [this] { Restack(); };
    if (Sizable()) {
      binding->MapRect = [this](const QRect& r) { return stretch_.Map(r); };
      binding->ShowGeometry();
      if (auto* list = dynamic_cast<ListViewBinding*>(binding)) list->SetFitColumns(true);
    }
    bindings_.emplace(c, binding);
    Watch(binding->widget());
  }
  Restack();
}

void FormWindow::Restack() {
  if (!Attached()) return;
  const std::vector<controls::Control*>& order = form_->ZOrderList();
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    if (QWidget* w = WidgetFor(**it)) w->raise();
  }
  if (overlay_ != nullptr) overlay_->raise();
}

void FormWindow::Watch(QWidget* widget) {
  widget->installEventFilter(this);
  for (QWidget* child : widget->findChildren<QWidget*>()) child->installEventFilter(this);
}

ControlBinding* FormWindow::BindingOf(QObject* object) const {
  for (QObject* o = object; o != nullptr && o != this; o = o->parent()) {
    for (const auto& entry : bindings_) {
      if (entry.second->widget() == o) return entry.second;
    }
  }
  return nullptr;
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (!Attached() || (type != QEvent::KeyPress && type != QEvent::FocusIn &&
                      type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)) {
    return false;
  }
  ControlBinding* binding = BindingOf(watched);
  controls::Control* control = binding != nullptr ? binding->control() : nullptr;
  switch (type) {
    case QEvent::KeyPress: {
      // A key the widget handles itself comes through here a second time
      // (and travels up its parents): it is the widget's alone then.
      if (passing_on_) return false;
      if (HandleKey(binding, *static_cast<QKeyEvent*>(event))) return true;
      // Caret movement, arrows, Space on a button: the widget's own, once.
      const std::unique_ptr<QEvent> copy(event->clone());
      passing_on_ = true;
      QCoreApplication::sendEvent(watched, copy.get());
      passing_on_ = false;
      return true;
    }
    case QEvent::FocusIn:
      if (control != nullptr && !control->HasFocus()) RunInput([control] { control->SetFocus(); });
      return false;
    case QEvent::MouseButtonPress: {
      if (control == nullptr) return false;
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = binding->widget()->mapFromGlobal(mouse->globalPosition().toPoint());
      const Integer button = MouseButtonOf(mouse->button());
      const Integer shift = ShiftOf(mouse->modifiers());
      RunInput([control, button, shift, at] {
        control->MouseDown(button, shift, ToTwips(at.x()), ToTwips(at.y()));
      });
      return false;
    }
    case QEvent::MouseButtonRelease: {
      if (control == nullptr || !binding->ClicksOnRelease()) return false;
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = binding->widget()->mapFromGlobal(mouse->globalPosition().toPoint());
      if (mouse->button() == Qt::LeftButton && binding->widget()->rect().contains(at)) {
        RunInput([control] { control->Click(); });
      }
      return false;
    }
    default:
      return false;
  }
}

void FormWindow::keyPressEvent(QKeyEvent* event) {
  // No control has the keyboard: the key is the form's (unless a control's
  // widget passed on a key it handles itself).
  if (passing_on_ || !HandleKey(nullptr, *event)) QWidget::keyPressEvent(event);
}

bool FormWindow::HandleKey(ControlBinding* binding, QKeyEvent& event) {
  if (!Attached()) return true;
  controls::Control* control = binding != nullptr ? binding->control() : nullptr;
  // After a handler: the form may have hidden or unloaded meanwhile.
  const auto gone = [this] { return !Attached() || !isVisible(); };

  const Integer code = KeyCodeOf(event);
  // Tab moves the focus without the form hearing of it, as on the platform.
  if (code == kTab) return false;
  if (code != 0) {
    const Integer shift = ShiftOf(event.modifiers());
    Integer kept = code;
    RunInput([&] { kept = control ? control->KeyDown(code, shift) : form_->KeyDown(code, shift); });
    if (gone() || kept == 0) return true;
  }
  if (binding != nullptr && binding->HandleTextKey(event)) return true;
  if (const Long ch = CharCodeOf(event); ch != 0) {
    Long kept = ch;
    RunInput([&] { kept = control ? control->KeyPress(ch) : form_->KeyPress(ch); });
    if (gone() || kept == 0) return true;
  }
  if (code == kKeyReturn) {
    PressButtonWithRole(true);
    return true;
  }
  if (code == kKeyEscape) {
    PressButtonWithRole(false);
    return true;
  }
  return false;
}

bool FormWindow::PressButtonWithRole(bool default_role) {
  if (!Attached()) return false;
  controls::Button* target = nullptr;
  // Enter presses the button that has the focus before the default one.
  if (default_role) target = dynamic_cast<controls::Button*>(form_->ActiveControl());
  for (controls::Control* c : form_->Controls()) {
    if (target != nullptr) break;
    auto* button = dynamic_cast<controls::Button*>(c);
    if (button != nullptr && (default_role ? button->Default() : button->Cancel())) target = button;
  }
  if (target == nullptr) return false;
  RunInput([target] { target->Click(); });
  return true;
}

void FormWindow::closeEvent(QCloseEvent* event) {
  // The form decides: its QueryUnload may keep it, and when it unloads the
  // Ui service takes the window away.
  event->ignore();
  reject();
}

void FormWindow::reject() {
  if (!Attached()) {
    hide();
    return;
  }
  ui::Form* f = form_;
  RunInput([f] { f->Unload(ui::UnloadMode::kFormControlMenu); });
}

void FormWindow::contextMenuEvent(QContextMenuEvent* event) {
  if (customizer_ == nullptr || !customizer_->CanCustomize()) {
    event->ignore();
    return;
  }
  QMenu menu(this);
  QAction* customize = menu.addAction(tr("Customize"));
  customize->setCheckable(true);
  customize->setChecked(customizer_->Customizing());
  if (menu.exec(event->globalPos()) == customize && customizer_ != nullptr) {
    FormCustomizer* c = customizer_;
    const bool on = !c->Customizing();
    RunInput([c, on] { c->SetCustomizing(on); });
  }
}

}  // namespace mdg::qt
