/*
 * Implements the platform's user-interface services on Qt: message boxes, pointer, timers, event
 * pumping and the windows of forms. For each form it keeps an entry with the window, owner handle,
 * customizer, activate handler and running modal loop. Entries may be filled before a window
 * exists; EnsureWindow creates the window on first show and hands those settings over. A modal
 * ShowForm blocks in a nested event loop until HideForm or FormUnloaded ends it through EndModal.
 * Unloading drops the window but keeps the entry, so a later show builds a new window with the
 * same customizer and handler.
 */
#include "qt/QtUi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <optional>
#include <utility>
#include <vector>

#include "platform/errors/Error.h"
#include "qt/FormWindow.h"
#include "qt/RunInput.h"

namespace mdg::qt {

namespace {

struct Choice {
  ui::Answer answer;
  QMessageBox::StandardButton button;
};

// The order matters: MsgBox adds the buttons in this order and makes the first one the default, so
// kYesNo defaults to Yes.
std::vector<Choice> ChoicesOf(ui::Buttons buttons) {
  using ui::Answer;
  switch (buttons) {
    case ui::Buttons::kOKOnly:
      return {{Answer::kOK, QMessageBox::Ok}};
    case ui::Buttons::kOKCancel:
      return {{Answer::kOK, QMessageBox::Ok}, {Answer::kCancel, QMessageBox::Cancel}};
    case ui::Buttons::kAbortRetryIgnore:
      return {{Answer::kAbort, QMessageBox::Abort},
              {Answer::kRetry, QMessageBox::Retry},
              {Answer::kIgnore, QMessageBox::Ignore}};
    case ui::Buttons::kYesNoCancel:
      return {{Answer::kYes, QMessageBox::Yes},
              {Answer::kNo, QMessageBox::No},
              {Answer::kCancel, QMessageBox::Cancel}};
    case ui::Buttons::kYesNo:
      return {{Answer::kYes, QMessageBox::Yes}, {Answer::kNo, QMessageBox::No}};
    case ui::Buttons::kRetryCancel:
      return {{Answer::kRetry, QMessageBox::Retry}, {Answer::kCancel, QMessageBox::Cancel}};
  }
  return {{Answer::kOK, QMessageBox::Ok}};
}

// What closing the box with Escape (or its close box) answers.
ui::Answer EscapeAnswerOf(ui::Buttons buttons) {
  // Each answer must be among those ChoicesOf gives for the same set, because MsgBox looks for its
  // button there. The sets left to the default case all have a Cancel button.
  switch (buttons) {
    case ui::Buttons::kOKOnly:
      return ui::Answer::kOK;
    case ui::Buttons::kAbortRetryIgnore:
      return ui::Answer::kAbort;
    case ui::Buttons::kYesNo:
      return ui::Answer::kNo;
    default:
      return ui::Answer::kCancel;
  }
}

QMessageBox::Icon IconOf(ui::Icon icon) {
  switch (icon) {
    case ui::Icon::kCritical:
      return QMessageBox::Critical;
    case ui::Icon::kQuestion:
      return QMessageBox::Question;
    case ui::Icon::kExclamation:
      return QMessageBox::Warning;
    case ui::Icon::kInformation:
      return QMessageBox::Information;
    case ui::Icon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

// The platform's screen pointers; 0 (the default) and unknown values have
// no override cursor.
std::optional<Qt::CursorShape> CursorOf(Integer pointer) {
  switch (pointer) {
    case 1:
      return Qt::ArrowCursor;
    case 2:
      return Qt::CrossCursor;
    case 3:
      return Qt::IBeamCursor;
    case 5:
    case 15:
      return Qt::SizeAllCursor;
    case 6:
      return Qt::SizeBDiagCursor;
    case 7:
      return Qt::SizeVerCursor;
    case 8:
      return Qt::SizeFDiagCursor;
    case 9:
      return Qt::SizeHorCursor;
    case 10:
      return Qt::UpArrowCursor;
    case ui::kHourglass:
      return Qt::WaitCursor;
    case 12:
      return Qt::ForbiddenCursor;
    case 13:
      return Qt::BusyCursor;
    case 14:
      return Qt::WhatsThisCursor;
    default:
      return std::nullopt;
  }
}

bool IsOperatorInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Shortcut:
      return true;
    default:
      return false;
  }
}

// Holds back operator input that reaches the application while it is
// installed: input that did not come from the window system (posted or
// sent by a program) is not covered by Qt's own ExcludeUserInputEvents.
// What it holds is posted again when it goes, so nothing is lost.
class InputHold : public QObject {
 public:
  InputHold() { QCoreApplication::instance()->installEventFilter(this); }
  ~InputHold() override {
    // The filter is removed before the held events are posted again, in the order they arrived.
    // Events whose receiver has been deleted meanwhile are dropped.
    QCoreApplication::instance()->removeEventFilter(this);
    for (auto& [receiver, event] : held_) {
      // postEvent takes ownership of the event, hence the release.
      if (receiver != nullptr) QCoreApplication::postEvent(receiver, event.release());
    }
  }
  InputHold(const InputHold&) = delete;
  InputHold& operator=(const InputHold&) = delete;

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override {
    if (!IsOperatorInput(event->type())) return false;
    // A clone is kept because the event still belongs to its sender and may be gone once this
    // filter returns. Returning true then stops the delivery.
    held_.emplace_back(receiver, std::unique_ptr<QEvent>(event->clone()));
    return true;
  }

 private:
  std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

}  // namespace

QtUi::QtUi(std::string program) : program_(std::move(program)) {}

QtUi::~QtUi() {
  for (auto& [form, entry] : forms_) {
    // Checked for each entry as the loop reaches it: deleting a window also deletes the windows it
    // owns as Qt children, whose QPointers then read null.
    if (entry.window == nullptr) continue;
    entry.window->Detach();
    delete entry.window;
  }
  forms_.clear();
  if (overriding_cursor_) QGuiApplication::restoreOverrideCursor();
  // Windows of unloaded forms wait for the event loop to delete them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void QtUi::RegisterWindow(ui::WindowHandle handle, QWidget* window) {
  // Handle 0 stands for "no window" throughout, so it can't be registered.
  if (handle == 0) return;
  if (window == nullptr) {
    host_windows_.erase(handle);
  } else {
    host_windows_[handle] = window;
  }
}

FormWindow* QtUi::WindowOf(const ui::Form& form) const {
  auto it = forms_.find(&form);
  // Null both for a form never seen here and for one that has no window at the moment.
  return it == forms_.end() ? nullptr : it->second.window.data();
}

void QtUi::SetCustomizer(const ui::Form& form, FormCustomizer* customizer) {
  // Creates the entry if need be, so a customizer set before the first show is kept until
  // EnsureWindow passes it on.
  Entry& entry = forms_[&form];
  entry.customizer = customizer;
  if (entry.window != nullptr) entry.window->SetCustomizer(customizer);
}

void QtUi::SetActivateHandler(const ui::Form& form, std::function<void()> handler) {
  Entry& entry = forms_[&form];
  entry.on_activate = std::move(handler);
  if (entry.window != nullptr) entry.window->SetActivateHandler(entry.on_activate);
}

ui::WindowHandle QtUi::OwnerOf(const ui::Form& form) const {
  auto it = forms_.find(&form);
  return it == forms_.end() ? 0 : it->second.owner;
}

// --- Message boxes, beep, pointer ---------------------------------------------

ui::Answer QtUi::MsgBox(const std::string& text, ui::Buttons buttons, ui::Icon icon,
                        const std::string& title) {
  // An active modal window comes first as parent, so that the box opens over the dialog now
  // holding the operator's input.
  QWidget* parent = QApplication::activeModalWidget();
  if (parent == nullptr) parent = QApplication::activeWindow();
  QMessageBox box(IconOf(icon), QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::NoButton, parent);
  const std::vector<Choice> choices = ChoicesOf(buttons);
  const ui::Answer escape = EscapeAnswerOf(buttons);
  std::vector<std::pair<QPushButton*, ui::Answer>> pressed;
  for (const Choice& c : choices) {
    QPushButton* b = box.addButton(c.button);
    pressed.emplace_back(b, c.answer);
    if (c.answer == escape) box.setEscapeButton(b);
  }
  box.setDefaultButton(pressed.front().first);
  box.exec();
  for (const auto& [button, answer] : pressed) {
    if (box.clickedButton() == button) return answer;
  }
  // Reached when the box closed without one of the added buttons being reported as clicked.
  return escape;
}

void QtUi::Beep() {
  QApplication::beep();
}

void QtUi::SetMousePointer(Integer pointer) {
  pointer_ = pointer;
  const std::optional<Qt::CursorShape> shape = CursorOf(pointer);
  // Qt keeps override cursors on a stack. Changing the top one instead of pushing another keeps at
  // most one entry from here: hourglass, then cross, then default runs set, change and restore,
  // and a single restore is enough.
  if (shape && overriding_cursor_) {
    QGuiApplication::changeOverrideCursor(QCursor(*shape));
  } else if (shape) {
    QGuiApplication::setOverrideCursor(QCursor(*shape));
    overriding_cursor_ = true;
  } else if (overriding_cursor_) {
    QGuiApplication::restoreOverrideCursor();
    overriding_cursor_ = false;
  }
}

// --- Timers and events ------------------------------------------------------

Long QtUi::SetTimer(int milliseconds, std::function<void()> callback) {
  const Long id = ++next_timer_id_;
  auto* timer = new QTimer(this);
  // Fires once; code that wants a repeating timer must start a new one from its callback.
  timer->setSingleShot(true);
  connect(timer, &QTimer::timeout, this, [this, id, callback = std::move(callback)]() mutable {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    // Not deleted directly, because the timer is still emitting the signal that runs this lambda.
    it->second->deleteLater();
    timers_.erase(it);
    // The timer is gone before its callback runs: a callback that kills it
    // finds nothing, one that starts another gets a new ID.
    const std::function<void()> run = std::move(callback);
    RunInput(run);
  });
  timers_.emplace(id, timer);
  timer->start(milliseconds);
  return id;
}

bool QtUi::KillTimer(Long id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return false;
  // Deleting the timer at once also cancels a timeout that has not been delivered yet. A timer
  // that has already fired is no longer in the map, so killing it from its own callback returns
  // false.
  delete it->second;
  timers_.erase(it);
  return true;
}

void QtUi::DoEvents(ui::EventFilter filter) {
  if (filter == ui::EventFilter::kAll) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  // Lives until the function returns, so input it held is posted again after this round of
  // processing and waits for a later one.
  InputHold hold;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// --- Forms --------------------------------------------------------------------

FormWindow& QtUi::EnsureWindow(ui::Form& form) {
  Entry& entry = forms_[&form];
  if (entry.window == nullptr) {
    entry.window = new FormWindow(form, WindowOfHandle(entry.owner));
    entry.window->SetCustomizer(entry.customizer);
    entry.window->SetActivateHandler(entry.on_activate);
  }
  return *entry.window;
}

QWidget* QtUi::WindowOfHandle(ui::WindowHandle handle) const {
  if (handle == 0) return nullptr;
  // Registered host windows are searched before forms. One that has since been destroyed gives
  // null.
  if (auto it = host_windows_.find(handle); it != host_windows_.end()) return it->second.data();
  for (const auto& [form, entry] : forms_) {
    // The window test comes first for a reason: entries outlive the unloading of their form, and
    // hwnd() is asked just of forms that still have a window here.
    if (entry.window != nullptr && form->hwnd() == handle) return entry.window.data();
  }
  return nullptr;
}

void QtUi::ApplyOwner(const ui::Form& form) {
  const Entry& entry = forms_[&form];
  FormWindow* window = entry.window.data();
  if (window == nullptr) return;
  QWidget* owner = WindowOfHandle(entry.owner);
  // A handle this Ui does not know (another program's window) owns nothing here.
  if (owner == window || window->parentWidget() == owner) return;
  const bool shown = window->isVisible();
  // setParent hides a widget and, without the flags argument, would turn a top-level window into a
  // plain child. Hence the flags are passed along and a window that was visible is shown again.
  window->setParent(owner, window->windowFlags());
  if (shown) window->show();
}

void QtUi::ShowForm(ui::Form& form, bool modal, ui::WindowHandle owner) {
  if (owner != 0 && owner == form.hwnd()) {
    Raise(err::kInvalidOwner, "Form can't be used as an owner form for Show()");
  }
  // An owner of 0 leaves the one set earlier, by SetOwner or a previous show, in force.
  if (owner != 0) forms_[&form].owner = owner;
  FormWindow& window = EnsureWindow(form);
  // A new window already got its owner in EnsureWindow; this call is for a window that existed
  // before and whose owner may have changed.
  ApplyOwner(form);
  window.SyncForm();
  const Qt::WindowModality modality = modal ? Qt::ApplicationModal : Qt::NonModal;
  if (window.windowModality() != modality) {
    window.hide();  // modality takes effect when the window is shown
    window.setWindowModality(modality);
  }
  form.SetVisibleState(true, modal);
  const bool was_shown = window.isVisible();
  window.show();
  if (was_shown) window.raise();
  window.activateWindow();
  if (!modal) return;

  QEventLoop loop;
  forms_[&form].modal_loop = &loop;
  // Showing and activating the window can run handlers that hide or unload the form. EndModal
  // would then have run before the loop was registered, and the loop would wait with nothing left
  // to end it.
  if (form.IsLoaded() && form.Visible()) loop.exec(QEventLoop::DialogExec);
  // Looked up again because the loop ran arbitrary events. The pointer is cleared only if it is
  // still this loop's, since the loop is a local about to go and a nested show of the same form
  // may have registered its own.
  auto it = forms_.find(&form);
  if (it != forms_.end() && it->second.modal_loop == &loop) it->second.modal_loop = nullptr;
}

void QtUi::EndModal(const ui::Form& form) {
  auto it = forms_.find(&form);
  if (it == forms_.end() || it->second.modal_loop == nullptr) return;
  // exit() only asks the loop to stop; the blocked ShowForm goes on once control is back in its
  // loop. For a form not shown modally the method has returned above.
  it->second.modal_loop->exit();
  it->second.modal_loop = nullptr;
}

void QtUi::HideForm(ui::Form& form) {
  form.SetVisibleState(false, false);
  // The window is hidden, not destroyed, so the next ShowForm reuses it.
  if (FormWindow* window = WindowOf(form)) window->hide();
  EndModal(form);
}

void QtUi::FormUnloaded(ui::Form& form) {
  form.SetVisibleState(false, false);
  EndModal(form);
  auto it = forms_.find(&form);
  if (it == forms_.end()) return;
  FormWindow* window = it->second.window.data();
  // Cleared first, so WindowOf finds no window for the form from here on and a show during the
  // rest of the unloading would create a new one.
  it->second.window = nullptr;
  it->second.owner = 0;
  if (window == nullptr) return;
  // Windows it owned lose their owner rather than going with it.
  for (auto& [other, entry] : forms_) {
    if (entry.window != nullptr && entry.window->parentWidget() == window) {
      const bool shown = entry.window->isVisible();
      entry.window->setParent(nullptr, entry.window->windowFlags());
      if (shown) entry.window->show();
    }
  }
  // Cuts the window's tie to the form now, since the window itself lives on until the event loop
  // deletes it and the form may be gone by then.
  window->Detach();
  window->hide();
  // Not at once: the operator's click that unloaded the form may still be
  // running in one of the window's widgets.
  window->deleteLater();
}

void QtUi::Refresh(ui::Form& form) {
  FormWindow* window = WindowOf(form);
  if (window == nullptr) return;
  window->SyncForm();
  // repaint() draws before returning, whereas update() would wait for the event loop, which may
  // not run while the caller is busy.
  if (window->isVisible()) window->repaint();
}

ui::WindowHandle QtUi::SetOwner(ui::Form& form, ui::WindowHandle owner) {
  Entry& entry = forms_[&form];
  const ui::WindowHandle previous = entry.owner;
  // Stored even when the form has no window yet; EnsureWindow then uses it as the parent.
  entry.owner = owner;
  ApplyOwner(form);
  return previous;
}

ui::ScreenSize QtUi::ScreenSizeTwips() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Falls back to 1024 by 768 pixels when Qt reports no screen, so callers that centre or scale
  // get a usable size.
  const QSize size = screen != nullptr ? screen->size() : QSize(1024, 768);
  return ui::ScreenSize{static_cast<Long>(size.width()) * ui::kTwipsPerPixel,
                        static_cast<Long>(size.height()) * ui::kTwipsPerPixel};
}

bool QtUi::AnotherInstanceRunning() {
  // Created on the first question and kept as a member, so later calls ask the same lock.
  if (!instance_lock_) instance_lock_ = std::make_unique<ui::InstanceLock>(program_);
  return instance_lock_->AnotherInstanceRunning();
}

}  // namespace mdg::qt
