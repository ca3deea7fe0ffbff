/*
 * Carries changes both ways between a control's model and its Qt widget. Start() writes the model
 * into the widget and then subscribes; from then on a changed property goes to the subclass's
 * Sync(), which handles the ones it knows and leaves the rest to the base class. In the other
 * direction, a widget signal becomes a Click() or ClickTab() call inside RunInput(). Both paths
 * share the syncing counter: the signal handlers here return at once while the binding itself is
 * writing, so a model change shown in the widget does not come back as input.
 */
#include "qt/ControlBinding.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QtGlobal>
#include <algorithm>
#include <cmath>

#include "platform/controls/Button.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/Label.h"
#include "platform/controls/ListView.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/TabStrip.h"
#include "platform/controls/TextBox.h"
#include "qt/QtText.h"
#include "qt/Twips.h"

namespace mdg::qt {

using controls::Property;

// --- ControlBinding ----------------------------------------------------------

ControlBinding::ControlBinding(controls::Control& control, QWidget* widget)
    : QObject(widget->parentWidget()), control_(&control), widget_(widget) {
  widget->setObjectName(Q(control.Name()));
}

ControlBinding::~ControlBinding() = default;

// Fills the widget before subscribing, so the first notice meets a widget that already matches the
// model.
void ControlBinding::Start() {
  {
    SyncScope scope(*this);
    SyncAll();
  }
  changed_ = control_->Changed().Connect([this](Property what) {
    // widget_ is a QPointer and turns null when Qt destroys the widget first; a notice that comes
    // later is dropped.
    if (control_ == nullptr || widget_ == nullptr) return;
    SyncScope scope(*this);
    Sync(what);
  });
}

// Once control_ is null, the signal handlers return before they reach the model, even if the
// widget lives on.
void ControlBinding::Detach() {
  changed_.Disconnect();
  control_ = nullptr;
}

void ControlBinding::ShowGeometry() {
  if (control_ == nullptr || widget_ == nullptr) return;
  SyncScope scope(*this);
  Sync(Property::kGeometry);
}

// Tests neither pointer, so the caller must have a live control and widget. A property that no
// subclass handled and that is not listed here is ignored.
void ControlBinding::Sync(Property what) {
  QWidget& w = *widget_;
  const controls::Control& c = *control_;
  switch (what) {
    case Property::kEnabled:
      w.setEnabled(c.Enabled());
      break;
    case Property::kVisible:
      w.setVisible(c.Visible());
      break;
    case Property::kGeometry:
      // MapRect gets the design rectangle afresh each time, so repeated calls do not add up their
      // shifts.
      w.setGeometry(MapRect ? MapRect(PixelRect(c)) : PixelRect(c));
      break;
    case Property::kZOrder:
      if (OnRestack) OnRestack();
      break;
    case Property::kFocus:
      // Focus is only given, never taken away: when the model's control loses it, the widget keeps
      // it until something else claims it.
      if (c.HasFocus() && !w.hasFocus()) w.setFocus(Qt::OtherFocusReason);
      break;
    default:
      break;
  }
}

// Stacking order and focus are left out, so they are followed only when a notice names them.
void ControlBinding::SyncAll() {
  for (Property p : {Property::kGeometry, Property::kEnabled, Property::kVisible}) Sync(p);
}

// --- Button ------------------------------------------------------------------

ButtonBinding::ButtonBinding(controls::Button& button, QWidget* parent)
    : ControlBinding(button, new QPushButton(parent)) {
  auto* b = static_cast<QPushButton*>(widget());
  // Enter and Escape are the form's to map (see FormWindow), not the dialog
  // box's own.
  b->setAutoDefault(false);
  connect(b, &QPushButton::clicked, this, [this] {
    controls::Control* c = control();
    if (syncing() || c == nullptr) return;
    // The inner lambda holds only the control pointer, so the call does not go back through the
    // binding while the handlers run.
    RunInput([c] { c->Click(); });
  });
}

void ButtonBinding::Sync(Property what) {
  auto& b = static_cast<QPushButton&>(*widget());
  const auto& model = static_cast<const controls::Button&>(*control());
  switch (what) {
    case Property::kCaption:
      b.setText(Q(model.Caption()));
      break;
    case Property::kToolTip:
      b.setToolTip(Q(model.ToolTipText()));
      break;
    case Property::kDefault:
      b.setDefault(model.Default());
      break;
    default:
      ControlBinding::Sync(what);
  }
}

void ButtonBinding::SyncAll() {
  ControlBinding::SyncAll();
  for (Property p : {Property::kCaption, Property::kToolTip, Property::kDefault}) Sync(p);
}

// --- CheckBox ----------------------------------------------------------------

CheckBoxBinding::CheckBoxBinding(controls::CheckBox& box, QWidget* parent)
    : ControlBinding(box, new QCheckBox(parent)) {
  // Qt emits clicked() for the operator's click but not for setChecked(), and has already flipped
  // the box by then. If the model stays unchecked after Click(), the box is checked for a moment
  // and the Sync() below clears it.
  connect(static_cast<QCheckBox*>(widget()), &QCheckBox::clicked, this, [this] {
    controls::Control* c = control();
    if (syncing() || c == nullptr) return;
    // Handlers run inside this call and may detach the binding, which is why control() is read
    // again afterwards instead of trusting c.
    RunInput([c] { c->Click(); });
    // The box shows the model's value, whatever the click did to it.
    if (control() != nullptr) {
      SyncScope scope(*this);
      Sync(Property::kValue);
    }
  });
}

void CheckBoxBinding::Sync(Property what) {
  auto& b = static_cast<QCheckBox&>(*widget());
  const auto& model = static_cast<const controls::CheckBox&>(*control());
  switch (what) {
    case Property::kCaption:
      b.setText(Q(model.Caption()));
      break;
    case Property::kValue:
      // Any value other than kChecked is drawn as an empty box.
      b.setChecked(model.Value() == controls::kChecked);
      break;
    default:
      ControlBinding::Sync(what);
  }
}

void CheckBoxBinding::SyncAll() {
  ControlBinding::SyncAll();
  Sync(Property::kCaption);
  Sync(Property::kValue);
}

// --- Label -------------------------------------------------------------------

LabelBinding::LabelBinding(controls::Label& label, QWidget* parent)
    : ControlBinding(label, new QLabel(parent)) {
  auto* l = static_cast<QLabel*>(widget());
  // Without this, QLabel guesses the format and would render a caption that looks like markup as
  // rich text.
  l->setTextFormat(Qt::PlainText);
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void LabelBinding::Sync(Property what) {
  if (what == Property::kCaption) {
    static_cast<QLabel&>(*widget()).setText(
        Q(static_cast<const controls::Label&>(*control()).Caption()));
  } else {
    ControlBinding::Sync(what);
  }
}

void LabelBinding::SyncAll() {
  ControlBinding::SyncAll();
  Sync(Property::kCaption);
}

// --- TabStrip ----------------------------------------------------------------

TabStripBinding::TabStripBinding(controls::TabStrip& strip, QWidget* parent)
    : ControlBinding(strip, new QTabWidget(parent)) {
  QTabWidget* t = tabs();
  // tabBarClicked also fires for the tab that is already current, which currentChanged does not.
  // Its index is -1 for a click beside the tabs, and that click is dropped.
  connect(t, &QTabWidget::tabBarClicked, this, [this](int index) {
    auto* model = static_cast<controls::TabStrip*>(control());
    if (syncing() || model == nullptr || index < 0) return;
    RunInput([model, index] { model->ClickTab(index); });
  });
  // The current tab is the model's: a change the widget made by itself is
  // put back.
  connect(t, &QTabWidget::currentChanged, this, [this] {
    // Say the model has tab 1 selected and the widget moves to tab 2 by itself: Sync() sets 1
    // again. That raises currentChanged once more, and the syncing test ends the nested call.
    if (syncing() || control() == nullptr) return;
    SyncScope scope(*this);
    Sync(Property::kSelection);
  });
}

QTabWidget* TabStripBinding::tabs() const {
  return static_cast<QTabWidget*>(widget());
}

void TabStripBinding::Sync(Property what) {
  QTabWidget& t = *tabs();
  const auto& model = static_cast<const controls::TabStrip&>(*control());
  switch (what) {
    case Property::kTabs:
      // Surplus pages go from the end, so the remaining indexes stay put: with four pages and two
      // tabs in the model, pages 3 and 2 go. removeTab() does not delete the page, so its pointer
      // is fetched first and deleted afterwards.
      while (t.count() > model.TabCount()) {
        QWidget* page = t.widget(t.count() - 1);
        t.removeTab(t.count() - 1);
        delete page;
      }
      while (t.count() < model.TabCount()) t.addTab(new QWidget(&t), QString());
      for (int i = 0; i < model.TabCount(); ++i) {
        t.setTabText(i, Q(model.TabCaption(i)));
        t.setTabVisible(i, model.TabVisible(i));
      }
      // Adding or removing pages can move the widget's current tab, so the selection is set last.
      Sync(Property::kSelection);
      break;
    case Property::kSelection:
      // With no valid selection in the model, such as -1, the widget's current tab stays as it is.
      if (model.SelectedIndex() >= 0 && model.SelectedIndex() < t.count()) {
        t.setCurrentIndex(model.SelectedIndex());
      }
      break;
    default:
      ControlBinding::Sync(what);
  }
}

void TabStripBinding::SyncAll() {
  ControlBinding::SyncAll();
  // The kTabs case ends by showing the selection, so that needs no call of its own.
  Sync(Property::kTabs);
}

// --- ProgressBar -------------------------------------------------------------

ProgressBarBinding::ProgressBarBinding(controls::ProgressBar& bar, QWidget* parent)
    : ControlBinding(bar, new QProgressBar(parent)) {
  static_cast<QProgressBar*>(widget())->setTextVisible(false);
}

void ProgressBarBinding::Sync(Property what) {
  auto& b = static_cast<QProgressBar&>(*widget());
  const auto& model = static_cast<const controls::ProgressBar&>(*control());
  switch (what) {
    case Property::kRange:
      // The range must come before the value, because QProgressBar ignores a value outside its
      // range: going from 0..50 to 0..100 with value 80, the 80 would be lost if set first. Each
      // number is rounded separately, halves away from zero, so a maximum of 2.5 becomes 3.
      b.setRange(static_cast<int>(std::lround(model.Min())),
                 static_cast<int>(std::lround(model.Max())));
      b.setValue(static_cast<int>(std::lround(model.Value())));
      break;
    case Property::kValue:
      b.setValue(static_cast<int>(std::lround(model.Value())));
      break;
    default:
      ControlBinding::Sync(what);
  }
}

void ProgressBarBinding::SyncAll() {
  ControlBinding::SyncAll();
  // The kRange case writes the value as well.
  Sync(Property::kRange);
}

// --- A control without a kind of its own ------------------------------------

PlainBinding::PlainBinding(controls::Control& control, QWidget* parent)
    : ControlBinding(control, new QLabel(parent)) {
  auto* l = static_cast<QLabel*>(widget());
  // An image control beside a message shows the information icon.
  if (QString::fromStdString(control.Name()).startsWith(QLatin1String("Image"))) {
    // The icon is a square on the shorter side, but at least 16 pixels: 32 by 40 gives 32, and 10
    // by 40 gives 16.
    const int side = std::max(16, std::min(ToPixels(control.Width()), ToPixels(control.Height())));
    l->setPixmap(l->style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(side, side));
    l->setAlignment(Qt::AlignCenter);
  }
}

// --- The kind of a control ---------------------------------------------------

ControlBinding* BindControl(controls::Control& control, QWidget* parent) {
  // The first cast that succeeds decides the kind, so a control class derived from another one
  // listed here would have to be tested before its base.
  ControlBinding* binding = nullptr;
  if (auto* list = dynamic_cast<controls::ListView*>(&control)) {
    binding = new ListViewBinding(*list, parent);
  } else if (auto* text = dynamic_cast<controls::TextBox*>(&control)) {
    binding = new TextBoxBinding(*text, parent);
  } else if (auto* check = dynamic_cast<controls::CheckBox*>(&control)) {
    binding = new CheckBoxBinding(*check, parent);
  } else if (auto* button = dynamic_cast<controls::Button*>(&control)) {
    binding = new ButtonBinding(*button, parent);
  } else if (auto* label = dynamic_cast<controls::Label*>(&control)) {
    binding = new LabelBinding(*label, parent);
  } else if (auto* strip = dynamic_cast<controls::TabStrip*>(&control)) {
    binding = new TabStripBinding(*strip, parent);
  } else if (auto* bar = dynamic_cast<controls::ProgressBar*>(&control)) {
    binding = new ProgressBarBinding(*bar, parent);
  } else {
    binding = new PlainBinding(control, parent);
  }
  // Start() calls the virtual SyncAll(), so it waits until the derived binding is fully
  // constructed; called from the base constructor, it would show only the common properties. The
  // parent owns the returned binding, so the caller need not delete it.
  binding->Start();
  return binding;
}

}  // namespace mdg::qt
