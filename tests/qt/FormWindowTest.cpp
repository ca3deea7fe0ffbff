// A form's window mirrors its controls and turns what the operator does into
// the controls' input calls.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeView>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TestForm.h"
#include "platform/ui/KeyCodes.h"
#include "qt/FormWindow.h"
#include "qt/ListViewModel.h"
#include "qt/QtUi.h"

namespace mdg {
namespace {

using testing::TestForm;

// Sends the press and the release straight to the widget, whichever window the desktop has active.
// sendEvent returns after the event is handled, so events on the stack are fine and a test can
// check the result at once.
void SendKey(QWidget* target, int key, const QString& text = {},
             Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QCoreApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QCoreApplication::sendEvent(target, &release);
}

void SendMouse(QWidget* target, QEvent::Type type, QPoint at,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  // A press and a double click report the left button as held; after a release nothing is held any
  // more.
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, modifiers);
  QCoreApplication::sendEvent(target, &event);
}

class FormWindowTest : public ::testing::Test {
 protected:
  FormWindowTest() {
    // The handlers are set before Show. They capture the fixture, whose destructor unloads the
    // form before clicks is destroyed.
    TestForm::Controls& c = form.C();
    c.cmdGo.OnClick = [this] { clicks.push_back("cmdGo"); };
    c.chkTag.OnClick = [this] { clicks.push_back("chkTag"); };
    form.Show(false);
  }
  ~FormWindowTest() override { form.Unload(); }

  // WindowOf gives null once the form is unloaded, so Window and Widget may be used only while it
  // is loaded.
  qt::FormWindow& Window() { return *ui.WindowOf(form); }
  template <class W>
  W* Widget(const controls::Control& control) {
    // Gives null when the control's widget is not a W, so a wrong widget class shows up at the
    // first use.
    return qobject_cast<W*>(Window().WidgetFor(control));
  }

  // ui is declared before form because the form is built on it and must be destroyed first.
  qt::QtUi ui{"qt_tests"};
  TestForm form{ui};
  std::vector<std::string> clicks;
};

TEST_F(FormWindowTest, MirrorsEachChangeOfTheModels) {
  TestForm::Controls& c = form.C();
  // Each case changes a model and then looks at the widget. For the place in twips, 1500, 300,
  // 3000 and 450 divided by 15 give the rectangle 100, 20, 200, 30.
  struct Case {
    const char* name;
    std::function<void()> change;
    std::function<bool()> shown;
  } cases[] = {
      {"label caption", [&] { c.lblName.SetCaption("Full name:"); },
       [&] { return Widget<QLabel>(c.lblName)->text() == "Full name:"; }},
      {"button disabled", [&] { c.cmdGo.SetEnabled(false); },
       [&] { return !Widget<QPushButton>(c.cmdGo)->isEnabled(); }},
      {"check box hidden", [&] { c.chkTag.SetVisible(false); },
       [&] { return Widget<QCheckBox>(c.chkTag)->isHidden(); }},
      {"check box value", [&] { c.chkTag.SetValue(controls::kChecked); },
       [&] { return Widget<QCheckBox>(c.chkTag)->isChecked(); }},
      {"text", [&] { c.txtName.SetText("Lobby"); },
       [&] { return Widget<QLineEdit>(c.txtName)->text() == "Lobby"; }},
      {"place in twips", [&] { c.txtName.Move(1500, 300, 3000, 450); },
       [&] { return Widget<QLineEdit>(c.txtName)->geometry() == QRect(100, 20, 200, 30); }},
      {"form caption", [&] { form.SetCaption("Properties of Lobby"); },
       [&] { return Window().windowTitle() == "Properties of Lobby"; }},
      {"rows of a list", [&] { c.lvwItems.Add("D1", "North"); },
       [&] { return Widget<QTreeView>(c.lvwItems)->model()->rowCount() == 1; }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Checked before the change as well: a case whose widget already showed the wanted state would
    // prove nothing. The cases share one form, so none may bring about what a later one expects.
    EXPECT_FALSE(k.shown());
    k.change();
    EXPECT_TRUE(k.shown());
  }
}

TEST_F(FormWindowTest, AButtonClickRunsTheClickHandlerOnlyWhileTheButtonIsEnabled) {
  TestForm::Controls& c = form.C();
  Widget<QPushButton>(c.cmdGo)->click();
  // Disabling goes through the model. The second click must then come to nothing, which leaves a
  // single entry in clicks.
  c.cmdGo.SetEnabled(false);
  Widget<QPushButton>(c.cmdGo)->click();

  EXPECT_EQ(clicks, (std::vector<std::string>{"cmdGo"}));
}

TEST_F(FormWindowTest, ACheckBoxShowsTheValueItsModelTook) {
  TestForm::Controls& c = form.C();
  // The fixture's handler hears this click and adds the first of the three entries checked at the
  // end.
  Widget<QCheckBox>(c.chkTag)->click();
  EXPECT_EQ(c.chkTag.Value(), controls::kChecked);
  EXPECT_TRUE(Widget<QCheckBox>(c.chkTag)->isChecked());

  // A handler that puts the value back: the box shows the model, not the click.
  c.chkTag.OnClick = [&] {
    clicks.push_back("chkTag");
    // The click has just unchecked the box. Setting the value back raises OnClick again from
    // inside the handler, and that nested call sets the value already there, which ends the chain.
    // One click thus adds two entries, three in all.
    c.chkTag.SetValue(controls::kChecked);
  };
  Widget<QCheckBox>(c.chkTag)->click();
  EXPECT_EQ(c.chkTag.Value(), controls::kChecked);
  EXPECT_TRUE(Widget<QCheckBox>(c.chkTag)->isChecked());
  EXPECT_EQ(clicks, (std::vector<std::string>{"chkTag", "chkTag", "chkTag"}));
}

TEST_F(FormWindowTest, AFormThatPreviewsKeysSeesThemFirstAndMayDiscardThem) {
  TestForm::Controls& c = form.C();
  std::vector<Integer> box_keys;
  // Records the keys that reach the text box, while form.form_keys holds those the form saw
  // beforehand.
  c.txtName.OnKeyDown = [&](Integer& key, Integer) { box_keys.push_back(key); };
  c.txtName.SetFocus();
  // A discard of 0 means the form lets the key pass. In the last case the form sees Escape and
  // drops it, so the box gets nothing.
  struct Case {
    const char* name;
    bool preview;
    Integer discard;
    std::vector<Integer> form_keys;
    std::vector<Integer> box_keys;
  } cases[] = {
      {"no preview", false, kKeyEscape, {}, {kKeyEscape}},
      {"preview, key kept", true, 0, {kKeyEscape}, {kKeyEscape}},
      {"preview, key discarded", true, kKeyEscape, {kKeyEscape}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    form.KeyPreview = k.preview;
    form.discard_key = k.discard;
    // The same form serves all three cases, so both records are emptied before each key.
    form.form_keys.clear();
    box_keys.clear();
    SendKey(Widget<QLineEdit>(c.txtName), Qt::Key_Escape, "\x1b");
    EXPECT_EQ(form.form_keys, k.form_keys);
    EXPECT_EQ(box_keys, k.box_keys);
  }
}

TEST_F(FormWindowTest, TypingGoesThroughTheTextBoxModelAndItsKeyFilter) {
  TestForm::Controls& c = form.C();
  c.txtName.SetMaxLength(4);
  // The key comes by reference, and setting it to 0 drops the character before it reaches the
  // text.
  c.txtName.OnKeyPress = [](Long& key) {
    if (key == ',') key = 0;
  };
  QLineEdit* edit = Widget<QLineEdit>(c.txtName);
  // The comma is filtered out, a, b, c and d fill the four places, and e is refused by the maximum
  // length. Backspace then takes off d, which leaves "abc" with the caret at 3.
  const std::pair<int, const char*> typed[] = {{Qt::Key_A, "a"}, {Qt::Key_Comma, ","},
                                               {Qt::Key_B, "b"}, {Qt::Key_C, "c"},
                                               {Qt::Key_D, "d"}, {Qt::Key_E, "e"}};
  for (const auto& [key, text] : typed) SendKey(edit, key, text);
  SendKey(edit, Qt::Key_Backspace);

  EXPECT_EQ(c.txtName.Text(), "abc");
  EXPECT_EQ(edit->text(), "abc");
  EXPECT_EQ(c.txtName.SelStart(), 3);

  // Selecting with the keyboard is written back to the model.
  SendKey(edit, Qt::Key_Home, {}, Qt::ShiftModifier);
  EXPECT_EQ(c.txtName.SelStart(), 0);
  EXPECT_EQ(c.txtName.SelLength(), 3);
}

TEST_F(FormWindowTest, EnterAndEscapePressTheButtonsWithThoseRoles) {
  TestForm::Controls& c = form.C();
  c.txtName.SetFocus();
  // No button has the default role yet, so this Enter clicks nothing. The second Enter and the
  // Escape give the two clicks expected below.
  SendKey(Widget<QLineEdit>(c.txtName), Qt::Key_Return, "\r");
  c.cmdGo.SetDefault(true);
  SendKey(Widget<QLineEdit>(c.txtName), Qt::Key_Return, "\r");
  // The default role is taken away before the cancel role is given, so the last click can come
  // from the cancel role alone.
  c.cmdGo.SetDefault(false);
  c.cmdGo.SetCancel(true);
  SendKey(Widget<QLineEdit>(c.txtName), Qt::Key_Escape, "\x1b");

  EXPECT_EQ(clicks, (std::vector<std::string>{"cmdGo", "cmdGo"}));
}

TEST_F(FormWindowTest, ClicksOnAListSelectItsRowsThroughTheModel) {
  TestForm::Controls& c = form.C();
  controls::ListView& list = c.lvwItems;
  // Without multiple selection the Ctrl+click on the third row could not leave the first one
  // selected.
  list.SetMultiSelect(true);
  for (const char* name : {"North", "South", "East"}) list.Add(std::string("K") + name, name);
  std::vector<std::string> heard;
  list.OnItemClick = [&](controls::ListItem& item) { heard.push_back("item " + item.Text()); };
  list.OnDblClick = [&] { heard.push_back("double"); };
  QTreeView* view = Widget<QTreeView>(list);
  // Rows of the view count from 0, items of the list from 1: row 2 is Item(3). The point is in the
  // viewport's coordinates, which is why the events go to the viewport and not to the view.
  const auto row_center = [&](int row) {
    return view->visualRect(view->model()->index(row, 0)).center();
  };

  SendMouse(view->viewport(), QEvent::MouseButtonPress, row_center(0));
  SendMouse(view->viewport(), QEvent::MouseButtonRelease, row_center(0));
  SendMouse(view->viewport(), QEvent::MouseButtonPress, row_center(2), Qt::ControlModifier);
  SendMouse(view->viewport(), QEvent::MouseButtonRelease, row_center(2), Qt::ControlModifier);
  // Sent without a press of its own and without Ctrl. It must add "double" but no further item
  // click, and the two selected rows must stay as they are.
  SendMouse(view->viewport(), QEvent::MouseButtonDblClick, row_center(2));

  EXPECT_EQ(heard, (std::vector<std::string>{"item North", "item East", "double"}));
  EXPECT_TRUE(list.Item(1).Selected());
  EXPECT_FALSE(list.Item(2).Selected());
  EXPECT_TRUE(list.Item(3).Selected());
  EXPECT_EQ(list.SelectedItem(), &list.Item(3));
  // Model and view are checked separately, since the click goes to the model and the view has to
  // be brought into line with it.
  const QItemSelectionModel& shown = *view->selectionModel();
  EXPECT_TRUE(shown.isRowSelected(0, {}));
  EXPECT_FALSE(shown.isRowSelected(1, {}));
  EXPECT_TRUE(shown.isRowSelected(2, {}));
  EXPECT_EQ(shown.currentIndex().row(), 2);

  // Removing the current row moves nothing in the model by itself.
  list.Remove(3);
  EXPECT_EQ(list.SelectedItem(), nullptr);
  EXPECT_EQ(heard.size(), 3u);
  EXPECT_TRUE(shown.isRowSelected(0, {}));
}

TEST_F(FormWindowTest, TheControlInFrontIsRaisedAboveTheOthers) {
  TestForm::Controls& c = form.C();
  QWidget* label = Window().WidgetFor(c.lblName);
  QWidget* list = Window().WidgetFor(c.lvwItems);
  // Qt keeps sibling widgets in stacking order in their parent's list of children, the frontmost
  // last, so a higher index means further in front.
  const auto stacked_above = [&](QWidget* a, QWidget* b) {
    const QObjectList& order = Window().children();
    return order.indexOf(a) > order.indexOf(b);
  };
  EXPECT_TRUE(stacked_above(list, label));  // added later: in front
  c.lblName.ZOrder(controls::ZOrderPosition::kBringToFront);
  EXPECT_TRUE(stacked_above(label, list));
}

TEST_F(FormWindowTest, TheCloseBoxAsksTheFormWhichMayRefuse) {
  // The close box asks the form with kFormControlMenu. While the form refuses, both it and the
  // window must stay.
  form.refuse_unload = true;
  Window().close();
  EXPECT_TRUE(form.IsLoaded());
  EXPECT_TRUE(Window().isVisible());

  form.refuse_unload = false;
  Window().close();
  EXPECT_FALSE(form.IsLoaded());
  // The window went with the form, so Window() may no longer be called here and ui is asked
  // instead. Both attempts were put to the form, the refused one included.
  EXPECT_EQ(ui.WindowOf(form), nullptr);
  EXPECT_EQ(form.unload_requests, (std::vector<ui::UnloadMode>{ui::UnloadMode::kFormControlMenu,
                                                               ui::UnloadMode::kFormControlMenu}));
}

}  // namespace
}  // namespace mdg

namespace mdg {
namespace {

// A fixed dialog offers neither minimise nor maximise; a sizable one may be
// enlarged from its design size (never made smaller) and its largest
// control takes the room.
TEST(FormWindowBorderTest, FixedDialogsKeepTheirSizeAndSizableOnesSpreadTheirControls) {
  // This test has its own ui and forms because it needs one form with the border it starts with
  // and one whose border is changed before it is shown.
  qt::QtUi ui{"qt_tests"};
  TestForm fixed{ui, "Fixed"};
  fixed.Show(false);
  qt::FormWindow& fixed_window = *ui.WindowOf(fixed);
  const Qt::WindowFlags fixed_flags = fixed_window.windowFlags();
  EXPECT_FALSE(fixed_flags.testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(fixed_flags.testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_TRUE(fixed_flags.testFlag(Qt::WindowCloseButtonHint));
  // An equal minimum and maximum is what keeps the operator from resizing the window.
  EXPECT_EQ(fixed_window.minimumSize(), fixed_window.maximumSize());
  fixed.Unload();

  TestForm sizable{ui, "Sizable"};
  // Set before Show, so that the window is created with the sizable border.
  sizable.BorderStyle = ui::Form::Border::kSizable;
  TestForm::Controls& c = sizable.C();
  sizable.Show(false);
  qt::FormWindow& window = *ui.WindowOf(sizable);
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  const QSize design = window.size();
  // The design size is the lower limit here, with no equal upper one, so the window can grow but
  // not shrink below it.
  EXPECT_EQ(window.minimumSize(), design);
  const auto place = [&](const controls::Control& control) {
    return window.WidgetFor(control)->geometry();
  };
  // These are copies of the places at the design size. The checks below compare against them after
  // the window has changed.
  const QRect list = place(c.lvwItems), button = place(c.cmdGo), name = place(c.txtName);
  const QRect label = place(c.lblName);

  window.resize(design + QSize(300, 200));

  // The list takes up all of the extra room: its top left corner stays and its far edges move by
  // 300 and 200.
  EXPECT_EQ(place(c.lvwItems), list.adjusted(0, 0, 300, 200));
  // Below and right of the list: moved by the whole extra, same size.
  EXPECT_EQ(place(c.cmdGo), button.translated(300, 200));
  // Above the list: stays at its height. As wide as most of the list: grows
  // with it; a short one keeps its size.
  EXPECT_EQ(place(c.txtName).top(), name.top());
  EXPECT_EQ(place(c.txtName).height(), name.height());
  // The text box spans most of the list's width, so its right edge follows the list's by the full
  // 300.
  EXPECT_EQ(place(c.txtName).right(), name.right() + 300);
  EXPECT_EQ(place(c.lblName).top(), label.top());
  EXPECT_EQ(place(c.lblName).size(), label.size());

  // A control that moves is placed for the enlarged window too.
  c.cmdGo.Move(c.cmdGo.Left(), c.cmdGo.Top() - 150, c.cmdGo.Width(), c.cmdGo.Height());
  EXPECT_EQ(place(c.cmdGo), button.translated(300, 190));

  // A size below the minimum is raised to the design size. The list is then exactly where it
  // began, so enlarging and shrinking again leaves no drift.
  window.resize(design - QSize(100, 100));
  EXPECT_EQ(window.size(), design);
  EXPECT_EQ(place(c.lvwItems), list);
  // Unloaded while ui is still there to take the window down.
  sizable.Unload();
}

}  // namespace
}  // namespace mdg
