// The window of one form: a dialog box that presents the form's controls.
//
// It mirrors the form's ControlContainer into widgets, one binding per
// control (see ControlBinding.h), placed at their positions in twips, stacked
// in the form's z-order, and follows the form: controls joining or leaving
// (ControlsChanged), the caption (CaptionChanged) and, when the Ui service
// asks, the form's own place and size. Nothing about a particular dialog is
// written here: any form shows through it.
//
// What the operator does becomes the form's input calls:
// - a key goes to the control with the focus through its KeyDown (so a form
//   that previews keys sees it first and may discard it), then its character
//   through KeyPress (a text box types it); Enter presses the Default button
//   and Escape the Cancel button when the key is still there;
// - the close box asks the form to unload as the operator's doing
//   (Form_QueryUnload with UnloadMode::kFormControlMenu), which may refuse;
// - a right click offers the form's customisation mode when its
//   localisation control allows it (see FormCustomizer).
//
// A fixed dialog has a fixed size and no minimise or maximise button; a
// sizable one (the form's BorderStyle) takes its design size as its least,
// may be maximised, spreads its controls over the room it is given (see
// StretchLayout.h) and sizes its lists' columns to their content.
//
// The Ui service creates, shows, hides and deletes the window; when the form
// unloads, Detach() lets go of the form and its controls before they are
// destroyed. Used on the user-interface thread only.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>

#include "platform/controls/Signal.h"
#include "platform/ui/Form.h"
#include "qt/StretchLayout.h"

namespace mdg::qt {

class ControlBinding;

// A form's customisation mode, as its window's context menu offers it.
class FormCustomizer {
 public:
  virtual ~FormCustomizer() = default;
  virtual bool CanCustomize() const = 0;
  virtual bool Customizing() const = 0;
  virtual void SetCustomizing(bool on) = 0;
};

class FormWindow : public QDialog {
  Q_OBJECT

 public:
  // The window frame the dialogs' sizes include, in twips: the form's Width
  // and Height are the outer size, the inner area is what controls fill.
  static constexpr Long kFrameWidth = 90;
  static constexpr Long kFrameHeight = 405;

  explicit FormWindow(ui::Form& form, QWidget* owner = nullptr);
  ~FormWindow() override;

  // nullptr once detached.
  ui::Form* form() const { return form_; }
  // The form unloads: stop following it and driving its controls.
  void Detach();
  // Takes the form's caption, place and size (Left, Top, Width, Height).
  void SyncForm();

  // The widget showing a control of the form, or nullptr.
  QWidget* WidgetFor(const controls::Control& control) const;
  ControlBinding* BindingFor(const controls::Control& control) const;

  // Not owned; nullptr for none.
  void SetCustomizer(FormCustomizer* customizer) { customizer_ = customizer; }
  // Runs each time the window becomes the active one (a form's Activate
  // event, for the dialogs that have one).
  void SetActivateHandler(std::function<void()> handler) { on_activate_ = std::move(handler); }
  // A widget kept in front of every control (the sizing handles).
  void SetOverlay(QWidget* overlay);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The operator moved the window: the form's Left and Top say where.
  void moveEvent(QMoveEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Binds the controls that joined, lets go of those that left, restacks.
  void SyncControls();
  void Restack();
  void Watch(QWidget* widget);
  ControlBinding* BindingOf(QObject* object) const;
  // true: the key was used up.
  bool HandleKey(ControlBinding* binding, QKeyEvent& event);
  // Clicks the form's button with the role, if one is there to click.
  bool PressButtonWithRole(bool default_role);
  bool Attached() const { return form_ != nullptr; }
  bool Sizable() const;
  // Places every control again for the window's size.
  void Relayout();

  ui::Form* form_;
  std::map<const controls::Control*, ControlBinding*> bindings_;
  QPointer<QWidget> overlay_;
  FormCustomizer* customizer_ = nullptr;
  std::function<void()> on_activate_;
  bool passing_on_ = false;
  // The sizable form's inner size by its design; its controls' places.
  QSize design_size_;
  StretchLayout stretch_;
  controls::Subscription controls_changed_;
  controls::Subscription caption_changed_;
};

}  // namespace mdg::qt
