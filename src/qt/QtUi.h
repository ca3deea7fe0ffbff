// The Ui service on Qt: real windows, message boxes and timers.
//
// Each shown form gets a FormWindow (created on its first show, deleted when
// the form unloads). A modal show runs a nested event loop until the form
// hides or unloads, so the caller's code waits inside ShowForm as it waits
// inside a modal Show on the original platform; windows other than the
// modal one take no input meanwhile. Owner windows are named by handle: a
// form's own hwnd(), or a window the host registers (RegisterWindow), such
// as its main window for the parent object's hwnd.
//
// The mouse pointer is process-wide: 11 (the hourglass) and the platform's
// other pointers become an application override cursor, 0 removes it. A
// timer is a single-shot QTimer; its callback runs from the event loop,
// after the timer is gone. DoEvents processes what is pending; with
// kExcludeUserInput, operator input waits (it is not discarded) until the
// next DoEvents without it, or the event loop.
//
// REQUIRES: a QApplication exists for as long as the QtUi does.
// Used on the user-interface thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/Form.h"
#include "platform/ui/InstanceLock.h"
#include "platform/ui/Ui.h"

class QEventLoop;
class QTimer;

namespace mdg::qt {

class FormWindow;
class FormCustomizer;

class QtUi : public QObject, public ui::Ui {
  Q_OBJECT

 public:
  // program names the single-instance lock file.
  explicit QtUi(std::string program);
  // Deletes the windows still open.
  ~QtUi() override;

  // --- For the host and the front end ---
  // A window the host owns, known by handle to ShowForm and SetOwner (0 and
  // a handle of a form are refused). nullptr forgets the handle.
  void RegisterWindow(ui::WindowHandle handle, QWidget* window);
  // The form's window, or nullptr while it has none.
  FormWindow* WindowOf(const ui::Form& form) const;
  // The customisation mode of a form's window; nullptr for none. Not owned.
  void SetCustomizer(const ui::Form& form, FormCustomizer* customizer);
  // Runs each time the form's window becomes the active one (the form's
  // Activate event); an empty function for none.
  void SetActivateHandler(const ui::Form& form, std::function<void()> handler);
  // The owner window SetOwner gave the form (0 when none).
  ui::WindowHandle OwnerOf(const ui::Form& form) const;

  // --- ui::Ui ---
  ui::Answer MsgBox(const std::string& text, ui::Buttons buttons, ui::Icon icon,
                    const std::string& title) override;
  void Beep() override;
  Integer MousePointer() const override { return pointer_; }
  void SetMousePointer(Integer pointer) override;
  Long SetTimer(int milliseconds, std::function<void()> callback) override;
  bool KillTimer(Long id) override;
  void DoEvents(ui::EventFilter filter = ui::EventFilter::kAll) override;
  void ShowForm(ui::Form& form, bool modal, ui::WindowHandle owner) override;
  void HideForm(ui::Form& form) override;
  void FormUnloaded(ui::Form& form) override;
  void Refresh(ui::Form& form) override;
  ui::WindowHandle SetOwner(ui::Form& form, ui::WindowHandle owner) override;
  ui::ScreenSize ScreenSizeTwips() const override;
  bool AnotherInstanceRunning() override;

 private:
  struct Entry {
    QPointer<FormWindow> window;
    ui::WindowHandle owner = 0;
    FormCustomizer* customizer = nullptr;
    std::function<void()> on_activate;
    QEventLoop* modal_loop = nullptr;
  };

  FormWindow& EnsureWindow(ui::Form& form);
  // The widget a handle names, or nullptr for none.
  QWidget* WindowOfHandle(ui::WindowHandle handle) const;
  void ApplyOwner(const ui::Form& form);
  void EndModal(const ui::Form& form);

  std::string program_;
  std::map<const ui::Form*, Entry> forms_;
  std::map<ui::WindowHandle, QPointer<QWidget>> host_windows_;
  std::map<Long, QTimer*> timers_;
  Long next_timer_id_ = 0;
  Integer pointer_ = ui::kDefaultPointer;
  bool overriding_cursor_ = false;
  std::unique_ptr<ui::InstanceLock> instance_lock_;
};

}  // namespace mdg::qt
