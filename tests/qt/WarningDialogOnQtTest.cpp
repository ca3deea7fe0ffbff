// The warning dialog shown through the Qt front end: no code of its own,
// yet its findings appear in list views, it waits for the operator, and it
// leaves no window behind.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include "dialogs/FWarning.h"
#include "qt/FormWindow.h"
#include "qt/QtUi.h"
#include "qt/Twips.h"
#include "services/ComponentState.h"
#include "testsupport/EngineFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

TEST(WarningDialogOnQtTest, ShowsTheDeletionFindingsAndTakesTheOperatorsYes) {
  testing::EngineFixture env;
  // Two findings hang on group 5: credential 100 of user 1 uses it, and so does extension 300 of
  // function group 30. Each of the two lists read below therefore gets rows.
  testing::SiteBuilder(env.owner())
      .MasterDoorGroup(5, "Main", {})
      .Function(1, {.name = "Unlock", .category = "Door"})
      .User(1, "Ada", "Lovelace")
      .Credential(100, {.user = 1})
      .CredentialFunction(100, 1, 5)
      .FunctionGroup(30, "Cleaners")
      .FunctionGroupExtension(300, 30, "12")
      .ExtensionFunction(3000, 300, 5, 1);
  qt::QtUi ui("qt_tests");
  State().Ui = &ui;
  FWarning warning(ui);
  warning.SetDBConnection(env.connection.get());
  // The type and the group have to be set before EnsureLoaded, which looks for the findings and
  // shows them.
  warning.Warning_Type = DeleteMDG;
  warning.MasterDoorGroupID = 5;

  // The values are copied out while the window is up, as it is not there to be asked later. The
  // starting values are ones the checks reject, so a timer that never ran cannot pass.
  struct Seen {
    bool window = false;
    QString title;
    int user_rows = -1;
    QString first_header;
    QRect users, extensions;
    bool ok_hidden = false;
  } seen;
  // EnsureLoaded waits for the operator, so the readings and the click are queued before it is
  // called.
  QTimer::singleShot(0, [&] {
    qt::FormWindow* window = ui.WindowOf(warning);
    if (window == nullptr) {
      // Without a window there is no button to press; hiding the form ends the wait, and the
      // untouched values then fail the checks.
      warning.Hide();
      return;
    }
    seen.window = window->isVisible() && window->isModal();
    seen.title = window->windowTitle();
    auto* users = qobject_cast<QTreeView*>(window->WidgetFor(warning.lvwDeleteMDG()));
    seen.user_rows = users->model()->rowCount();
    seen.first_header = users->model()->headerData(0, Qt::Horizontal).toString();
    seen.users = users->geometry();
    seen.extensions = window->WidgetFor(warning.lvwDeleteFGExt())->geometry();
    // isHidden asks whether the button itself was hidden, and does not depend on whether its
    // window is showing.
    seen.ok_hidden = window->WidgetFor(warning.cmdOK())->isHidden();
    // Comes last, because the click answers the dialog and ends the wait.
    qobject_cast<QPushButton*>(window->WidgetFor(warning.cmdYes()))->click();
  });

  warning.EnsureLoaded();

  EXPECT_TRUE(seen.window);
  EXPECT_EQ(seen.title, "GRS(2682)");
  EXPECT_EQ(seen.user_rows, 1);
  EXPECT_EQ(seen.first_header, "UserID");
  // Both lists have rows: each takes half of the rectangle, users above.
  EXPECT_EQ(seen.users, QRect(qt::ToPixels(225), qt::ToPixels(855), qt::ToPixels(4935), 100));
  // QRect::bottom() is top plus height minus 1, so the second list starts right below the first,
  // with no gap and no overlap: 100 pixels under its top.
  EXPECT_EQ(seen.extensions.top(), seen.users.bottom() + 1);
  EXPECT_TRUE(seen.ok_hidden);
  // The answer is read before Unload, from the form that is still loaded.
  EXPECT_TRUE(warning.YesClicked());
  EXPECT_FALSE(warning.NoConflict());

  warning.Unload();
  EXPECT_EQ(ui.WindowOf(warning), nullptr);
  EXPECT_EQ(ui.MousePointer(), ui::kDefaultPointer);
}

}  // namespace
}  // namespace mdg

namespace mdg {
namespace {

// Long names are read whole: the columns take their content's width, and
// the window can be enlarged from its design size, its lists with it.
TEST(WarningDialogOnQtTest, ColumnsFitTheirContentAndTheWindowGrows) {
  const QString long_name = "Maximiliana Constance Wilhelmina";
  testing::EngineFixture env;
  // No function group this time, so only the user list has a finding and can take all the height
  // there is.
  testing::SiteBuilder(env.owner())
      .MasterDoorGroup(5, "Main", {})
      .Function(1, {.name = "Unlock", .category = "Door"})
      .User(1, long_name.toStdString(), "Lovelace")
      .Credential(100, {.user = 1})
      .CredentialFunction(100, 1, 5);
  qt::QtUi ui("qt_tests");
  State().Ui = &ui;
  FWarning warning(ui);
  warning.SetDBConnection(env.connection.get());
  warning.Warning_Type = DeleteMDG;
  warning.MasterDoorGroupID = 5;

  struct Seen {
    int name_column = 0, name_width = 0;
    QSize design, minimum;
    QRect list_before, list_after, yes_before, yes_after;
    bool maximisable = false;
  } seen;
  QTimer::singleShot(0, [&] {
    qt::FormWindow* window = ui.WindowOf(warning);
    if (window == nullptr) return warning.Hide();
    // Lets pending layout and column sizing finish, so that the readings before the resize are
    // settled ones.
    QCoreApplication::processEvents();
    auto* users = qobject_cast<QTreeView*>(window->WidgetFor(warning.lvwDeleteMDG()));
    seen.name_column = users->columnWidth(1);
    // Measured in the view's own font, so the comparison holds whatever font the platform picks.
    // The column may be wider, as cells have margins.
    seen.name_width = users->fontMetrics().horizontalAdvance(long_name);
    seen.design = window->size();
    seen.minimum = window->minimumSize();
    seen.maximisable = window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint);
    seen.list_before = users->geometry();
    seen.yes_before = window->WidgetFor(warning.cmdYes())->geometry();
    // No events are run between the resize and the next readings, so the controls have to follow
    // within the resize itself.
    window->resize(window->size() + QSize(400, 300));
    seen.list_after = users->geometry();
    seen.yes_after = window->WidgetFor(warning.cmdYes())->geometry();
    qobject_cast<QPushButton*>(window->WidgetFor(warning.cmdNo()))->click();
  });

  warning.EnsureLoaded();

  EXPECT_GE(seen.name_column, seen.name_width);
  // The design size is also the smallest, so the window can only be enlarged.
  EXPECT_EQ(seen.minimum, seen.design);
  EXPECT_TRUE(seen.maximisable);
  // The top left corner stays and the list takes all the added width and height, 400 by 300.
  EXPECT_EQ(seen.list_after, seen.list_before.adjusted(0, 0, 400, 300));
  EXPECT_EQ(seen.yes_after.size(), seen.yes_before.size());
  // The button keeps its size and moves down by the whole 300, staying clear of the grown list.
  EXPECT_EQ(seen.yes_after.top(), seen.yes_before.top() + 300);
  EXPECT_FALSE(warning.YesClicked());
  warning.Unload();
}

}  // namespace
}  // namespace mdg
