// The widget of one control of a form, bound to the control's model.
//
// A binding mirrors the model into its widget (caption, value, enabled,
// visible, place in twips, focus, ...) and follows each Changed() notice;
// what the operator does to the widget becomes the model's input calls
// (Click, ClickItem, Type, ...), which run the dialog's handlers. The widget
// never decides anything on its own: after an input call the binding shows
// what the model now holds, so a handler that refuses a change (or a check
// box clicked in customisation mode) is shown as the model has it.
//
// Keys go through the form window first (see FormWindow.h); a binding only
// edits text when its window hands it a key.
//
// Detach() lets go of the control before it is destroyed; a binding then
// touches its control no more. Every input call runs through RunInput, so a
// handler's error never unwinds through Qt's event loop.
//
// Used on the user-interface thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/controls/Control.h"
#include "platform/controls/Signal.h"
#include "qt/RunInput.h"

class QKeyEvent;
class QLineEdit;
class QTreeView;
class QTabWidget;

namespace mdg::controls {
class Button;
class CheckBox;
class Label;
class ListView;
struct ListChange;
class ProgressBar;
class TabStrip;
class TextBox;
}  // namespace mdg::controls

namespace mdg::qt {

class ListViewModel;

class ControlBinding : public QObject {
 public:
  // The binding is a child of the widget's parent.
  ControlBinding(controls::Control& control, QWidget* widget);
  ~ControlBinding() override;

  // nullptr once detached.
  controls::Control* control() const { return control_; }
  QWidget* widget() const { return widget_; }

  // Shows the whole model and starts following it.
  void Start();
  // Stops following and driving the control.
  virtual void Detach();

  // A key the window hands over after the control's KeyDown kept it: true
  // when the binding consumed it as text editing.
  virtual bool HandleTextKey(QKeyEvent& /*event*/) { return false; }
  // Whether a left click (press and release on the widget) is the control's
  // Click; widgets with a click of their own report it themselves.
  virtual bool ClicksOnRelease() const { return false; }

  // Called when the control moves in its container's z-order.
  std::function<void()> OnRestack;
  // Where the control's design rectangle (pixels) goes in its window; none:
  // where the design puts it.
  std::function<QRect(const QRect&)> MapRect;
  // Places the widget again (after MapRect has changed its mind).
  void ShowGeometry();

 protected:
  // Shows one property of the model.
  virtual void Sync(controls::Property what);
  // Every property this kind of control shows.
  virtual void SyncAll();
  // True while the binding writes the model into the widget: the widget's
  // own signals are then not input.
  bool syncing() const { return syncing_ > 0; }
  class SyncScope {
   public:
    explicit SyncScope(ControlBinding& b) : b_(b) { ++b_.syncing_; }
    ~SyncScope() { --b_.syncing_; }
    SyncScope(const SyncScope&) = delete;
    SyncScope& operator=(const SyncScope&) = delete;

   private:
    ControlBinding& b_;
  };

 private:
  controls::Control* control_;
  QPointer<QWidget> widget_;
  controls::Subscription changed_;
  int syncing_ = 0;
};

// A command button: its click is the control's Click.
class ButtonBinding : public ControlBinding {
 public:
  ButtonBinding(controls::Button& button, QWidget* parent);

 protected:
  void Sync(controls::Property what) override;
  void SyncAll() override;
};

// A check box: a click toggles the model's Value, which the box then shows.
class CheckBoxBinding : public ControlBinding {
 public:
  CheckBoxBinding(controls::CheckBox& box, QWidget* parent);

 protected:
  void Sync(controls::Property what) override;
  void SyncAll() override;
};

class LabelBinding : public ControlBinding {
 public:
  LabelBinding(controls::Label& label, QWidget* parent);
  bool ClicksOnRelease() const override { return true; }

 protected:
  void Sync(controls::Property what) override;
  void SyncAll() override;
};

// A tab strip drawn as a tab widget whose pages stay empty: the form's
// other controls stand in front of it.
class TabStripBinding : public ControlBinding {
 public:
  TabStripBinding(controls::TabStrip& tabs, QWidget* parent);

 protected:
  void Sync(controls::Property what) override;
  void SyncAll() override;

 private:
  QTabWidget* tabs() const;
};

class ProgressBarBinding : public ControlBinding {
 public:
  ProgressBarBinding(controls::ProgressBar& bar, QWidget* parent);

 protected:
  void Sync(controls::Property what) override;
  void SyncAll() override;
};

// A control without a kind of its own (a picture): an empty area, or the
// information icon for an image control.
class PlainBinding : public ControlBinding {
 public:
  PlainBinding(controls::Control& control, QWidget* parent);
  bool ClicksOnRelease() const override { return true; }
};

// A single-line text box. The model holds the text and the selection: typed
// characters go through Type (so the form and the box may discard them),
// pasted text replaces the selection as it stands, and moving the caret or
// selecting with the mouse or the keyboard is written back to the model.
class TextBoxBinding : public ControlBinding {
 public:
  TextBoxBinding(controls::TextBox& box, QWidget* parent);
  bool HandleTextKey(QKeyEvent& event) override;

 protected:
  void Sync(controls::Property what) override;
  void SyncAll() override;

 private:
  QLineEdit* edit() const;
  controls::TextBox* box() const;
  void ShowTextAndSelection();
  void WriteBackSelection();

  bool writing_back_ = false;
};

// A list view in report view over a ListViewModel. The model holds the
// selection: a click on a row is ClickItem (Ctrl+click extends it), a click
// beside the rows is the list's Click, a double click is DoubleClick, a
// header click is ClickColumn, and the arrow keys click the row they reach.
class ListViewBinding : public ControlBinding {
 public:
  ListViewBinding(controls::ListView& list, QWidget* parent);
  void Detach() override;
  ListViewModel* model() const { return model_; }
  // Sizes the columns to their content (and headers) instead of the widths
  // the list gives them, whenever its rows or columns change.
  void SetFitColumns(bool fit);

 protected:
  void Sync(controls::Property what) override;
  void SyncAll() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTreeView* view() const;
  controls::ListView* list() const;
  void OnItemsChanged(const controls::ListChange& change);
  void ShowRowSelection(int row);
  void ShowAllSelections();
  void ShowCurrent();
  void ShowColumns();
  void ShowSort();
  void FitColumns();
  // Rows arrive one by one: the columns are fitted once they are all there.
  void FitColumnsSoon();

  ListViewModel* model_;
  bool fit_columns_ = false;
  bool fit_pending_ = false;
  controls::Subscription items_changed_;
};

// The binding of the control's kind, with the model shown. The binding and
// its widget are both children of parent.
ControlBinding* BindControl(controls::Control& control, QWidget* parent);

}  // namespace mdg::qt
