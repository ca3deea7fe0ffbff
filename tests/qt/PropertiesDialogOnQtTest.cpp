// The properties dialog through the Qt front end, driven as an operator
// drives it: typing the name, double-clicking a door group into the group,
// pressing OK. The dialog has no Qt code of its own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "component/SaveAsDialog.h"
#include "component/TolvekMasterDoorGroup.h"
#include "dialogs/FMainView.h"
#include "dialogs/Forms.h"
#include "qt/FormWindow.h"
#include "qt/QtUi.h"
#include "services/ComponentState.h"
#include "testsupport/EngineFixture.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/SiteBuilder.h"
#include "testsupport/TempSite.h"

namespace mdg {
namespace {

// The process's dialogs, made anew on the Qt Ui for the test and parked on
// a Ui of their own before it goes.
class DialogsOn {
 public:
  explicit DialogsOn(ui::Ui& ui) { Bind(ui); }
  ~DialogsOn() {
    // Both forms are unloaded while the Qt Ui still exists, and only then is the state bound to
    // the parking Ui. This needs the DialogsOn object to be declared after its Ui, so that it is
    // destroyed first.
    TheForms().MainView().Unload();
    TheForms().Progress().Unload();
    Bind(Parking());
  }
  DialogsOn(const DialogsOn&) = delete;
  DialogsOn& operator=(const DialogsOn&) = delete;

 private:
  static void Bind(ui::Ui& ui) {
    // Goes over the parking Ui first and the wanted one last, so State().Ui ends on the wanted
    // one. The two accessors are called for their effect while each Ui is current; their results
    // are dropped.
    for (ui::Ui* u : {static_cast<ui::Ui*>(&Parking()), &ui}) {
      State().Ui = u;
      TheForms();
      TheSaveAsDialog();
    }
  }
  static testing::ScriptedUi& Parking() {
    // Static, so that State().Ui can go on pointing at it after the test's own Ui is destroyed.
    static testing::ScriptedUi parking;
    return parking;
  }
};

// Sends one key press per character, without releases. The event carries both a key code and the
// text, and the line edit inserts the text. Other characters than letters, space and "%" go out as
// Key_unknown.
void Type(QWidget* target, const std::string& text) {
  for (char ch : text) {
    int key = Qt::Key_unknown;
    // Qt's letter keys run in order from Key_A, whatever the case typed: "N" and "n" both give
    // Key_A + 13. The cast is needed because isalpha is undefined for negative char values.
    if (std::isalpha(static_cast<unsigned char>(ch))) key = Qt::Key_A + (std::toupper(ch) - 'A');
    if (ch == ' ') key = Qt::Key_Space;
    if (ch == '%') key = Qt::Key_Percent;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(QChar(ch)));
    QCoreApplication::sendEvent(target, &press);
  }
}

// An item view gets its mouse events through its viewport, and visualRect is in viewport
// coordinates, so the events go there and not to the view.
void DoubleClickRow(QTreeView* view, int row) {
  QWidget* port = view->viewport();
  const QPoint at = view->visualRect(view->model()->index(row, 0)).center();
  for (QEvent::Type type :
       {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
    // On a release the button is no longer among those held, though it is still the one the event
    // is about.
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, at, port->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(port, &event);
  }
}

// Compares the first column exactly and returns the first match, or -1 when there is none. Callers
// must rule out -1 before using the result as a row.
int RowOf(const QTreeView* view, const QString& text) {
  for (int r = 0; r < view->model()->rowCount(); ++r) {
    if (view->model()->index(r, 0).data().toString() == text) return r;
  }
  return -1;
}

TEST(PropertiesDialogOnQtTest, AnOperatorCreatesAGroupThroughTheWindow) {
  testing::EngineFixture env;
  env.host->sub_permissions["General"] = true;
  testing::SiteBuilder(env.owner())
      .Controller(7, {.zones = {2, 4}})
      .DoorGroup(10, "Lobby", {{7, 2}, {7, 4}})
      .DoorGroup(13, "Roof", {{7, 2}});
  State().CommonLibrary = [] {
    return std::make_unique<testing::FixedCommonLibrary>(testing::kTestRolePassword);
  };
  qt::QtUi ui("qt_tests");
  // Must come after ui: its destructor unloads forms whose windows belong to that Ui.
  DialogsOn dialogs(ui);
  TolvekMasterDoorGroup component;
  component.SetDBConnectionString(env.site.connection_string());
  component.SetNTConnection(env.host);
  component.SetParent(env.host);
  // With id 0 the dialog creates a group; the host later hears "ADD" with the new id 1.
  component.SetMasterDoorGroupID(0);

  // The window is not modal, so this returns with the dialog open and the test can drive it
  // directly, without a timer.
  component.RaiseForm();

  FMainView& dialog = TheForms().MainView();
  qt::FormWindow* window = ui.WindowOf(dialog);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isModal());
  EXPECT_EQ(window->windowTitle().toStdString(), dialog.Caption());
  auto* tabs = qobject_cast<QTabWidget*>(window->WidgetFor(dialog.Tabs()));
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(tabs->tabText(0), "General");

  // The name box drops "%" as the dialog's key filter says.
  Type(window->WidgetFor(dialog.txtName()), "North %Wing");
  // Eleven characters were typed and ten remain.
  EXPECT_EQ(qobject_cast<QLineEdit*>(window->WidgetFor(dialog.txtName()))->text(), "North Wing");

  auto* outside = qobject_cast<QTreeView*>(window->WidgetFor(dialog.lvwNotContains()));
  auto* inside = qobject_cast<QTreeView*>(window->WidgetFor(dialog.lvwContains()));
  // Checked first with an ASSERT, as a row of -1 would give the double-click no place to land.
  ASSERT_GE(RowOf(outside, "Lobby"), 0);
  DoubleClickRow(outside, RowOf(outside, "Lobby"));
  EXPECT_EQ(RowOf(outside, "Lobby"), -1);
  EXPECT_EQ(RowOf(inside, "Lobby"), 0);

  // click() runs the handlers before it returns, so the saving, the callbacks and the unload can
  // be checked straight away.
  qobject_cast<QPushButton*>(window->WidgetFor(dialog.cmdOK()))->click();

  EXPECT_EQ(env.host->ErrorLocations(), std::vector<std::string>{});
  EXPECT_EQ(env.host->CallBacks(), (std::vector<std::string>{"ADD:1:North Wing", "SHUTDOWN:0:"}));
  // Read from the database itself, so a callback without a stored row would not pass.
  EXPECT_EQ(env.RowsOf("SELECT MasterDoorGroupName FROM MasterDoorGroups"),
            (testing::Rows{"North Wing"}));
  EXPECT_FALSE(dialog.IsLoaded());
  EXPECT_EQ(ui.WindowOf(dialog), nullptr);
  EXPECT_EQ(ui.WindowOf(TheForms().Progress()), nullptr);
  EXPECT_EQ(ui.MousePointer(), ui::kDefaultPointer);
}

}  // namespace
}  // namespace mdg
