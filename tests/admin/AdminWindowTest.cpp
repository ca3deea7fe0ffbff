// The admin window as an operator uses it from the keyboard: its shortcuts,
// the failed save told in words, what it remembers between runs, and the
// names a screen reader reads.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include "AdminWindowFixture.h"
#include "FilteredList.h"
#include "dialogs/FMainView.h"
#include "dialogs/Forms.h"
#include "platform/errors/Error.h"
#include "qt/FormWindow.h"
#include "testsupport/CatalogOverride.h"

namespace mdg {
namespace {

// GoogleTest makes a new object for each test, so each starts with its own site and window, and no
// change carries over to the next.
class AdminWindowTest : public ::testing::Test, protected testing::AdminWindowFixture {
 protected:
  FMainView& dialog() { return TheForms().MainView(); }
  QTreeView* groups() { return window().groups()->view(); }
  // Leaves the properties dialog with Escape and lets the window end the
  // request.
  void Escape() {
    // The key goes to the dialog's own window, not to the admin window. A failed ASSERT here
    // leaves only this helper, and the calling test goes on.
    QWidget* shown = ui().WindowOf(dialog());
    ASSERT_NE(shown, nullptr);
    QTest::keyClick(shown, Qt::Key_Escape);
    QApplication::processEvents();
    // A second round handles events that were posted while the first was running.
    QApplication::processEvents();
  }
};

TEST_F(AdminWindowTest, EveryRequestHasItsKey) {
  // F5 reads the site again.
  site().owner().Execute(
      "INSERT INTO MasterDoorGroups (MasterDoorGroupID, MasterDoorGroupName) VALUES (20, 'Zeta')");
  // The row was written through the owner's connection, so the window can find group 20 only by
  // reading the site again.
  Press(groups(), Qt::Key_F5);
  EXPECT_TRUE(window().groups()->Select(20));

  // Ctrl+N: a new group, with the cursor in its name box.
  Press(groups(), Qt::Key_N, Qt::ControlModifier);
  // Press has already returned with the dialog open, so the test can inspect it directly and needs
  // no WhenModal.
  ASSERT_TRUE(dialog().IsLoaded() && dialog().Visible());
  EXPECT_EQ(dialog().MasterDoorGroupID(), 0);
  qt::FormWindow* shown = ui().WindowOf(dialog());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->focusWidget(), shown->WidgetFor(dialog().txtName()));
  Escape();
  EXPECT_FALSE(dialog().IsLoaded());

  // Enter: the selected group's properties.
  ASSERT_TRUE(window().groups()->Select(5));
  Press(groups(), Qt::Key_Return);
  ASSERT_TRUE(dialog().IsLoaded());
  EXPECT_EQ(dialog().MasterDoorGroupID(), 5);
  Escape();

  // Del: the deletion asks first; No keeps the group.
  ASSERT_TRUE(window().groups()->Select(6));
  QString question;
  // The question blocks inside Press, so its answer is armed beforehand.
  auto answer = WhenModal([&](QWidget* modal) {
    for (QPushButton* b : modal->findChildren<QPushButton*>()) {
      // Qt marks a button's shortcut letter with '&', which is taken out before comparing. text()
      // returns a copy, so the button keeps its label.
      if (b->isVisible() && b->text().remove('&') == "No") {
        question = modal->windowTitle();
        return b->click();
      }
    }
  });
  Press(groups(), Qt::Key_Delete);
  // Dropping the handle ends the polling, so no later modal window is answered by mistake.
  answer.reset();
  // The title is stored only when a No button was found, so this proves that the question was
  // asked.
  EXPECT_FALSE(question.isEmpty());
  EXPECT_TRUE(window().groups()->Select(6));
  EXPECT_THAT(LogText().toStdString(), ::testing::HasSubstr("\"Other\" was not deleted"));

  // In the filter box Del edits the text, and deletes nothing.
  QLineEdit* filter = window().groups()->filter();
  Press(filter, Qt::Key_End);
  QTest::keyClicks(filter, "Oth");
  // Typing gives "Oth"; Home puts the cursor before the O, and Del removes it, leaving "th".
  QTest::keyClick(filter, Qt::Key_Home);
  QTest::keyClick(filter, Qt::Key_Delete);
  EXPECT_EQ(filter->text(), "th");
  // Other, and Main by its door group North.
  EXPECT_EQ(window().groups()->VisibleRows(), 2);
  EXPECT_TRUE(window().groups()->Select(6));
}

TEST_F(AdminWindowTest, AFailedSaveSaysNothingWasSavedAndWhyAndTheDialogStays) {
  ASSERT_TRUE(window().groups()->Select(5));
  Press(groups(), Qt::Key_Return);
  ASSERT_TRUE(dialog().IsLoaded());
  dialog().txtName().SetText("Main Hall");
  // Only the update procedure is replaced, so the dialog opens and checks as usual and the save
  // then fails with a text the test can look for.
  dialog().DBConnection()->SetProcedureCatalog(testing::CatalogOverriding(
      "SL_MDG_UpdateMasterDoorGroup",
      [](db::Connection&, const db::Args&, db::OutputValues&) -> db::Recordset {
        Raise(err::kDatabaseError, "the disk is full");
      }));
  QString told;
  auto read = WhenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return;
    told = box->text();
    box->accept();
  });
  // click() returns only after the message box has been accepted, so told is filled when the
  // handle is dropped.
  qobject_cast<QPushButton*>(ui().WindowOf(dialog())->WidgetFor(dialog().cmdOK()))->click();
  read.reset();

  EXPECT_THAT(told.toStdString(), ::testing::HasSubstr("Nothing of this change was kept"));
  EXPECT_THAT(told.toStdString(), ::testing::HasSubstr("the disk is full"));
  EXPECT_TRUE(dialog().Visible());
  // Read through the owner's connection, this is the name in the database, not the "Main Hall"
  // still typed in the dialog.
  EXPECT_EQ(site()
                .owner()
                .Query("SELECT MasterDoorGroupName FROM MasterDoorGroups WHERE "
                       "MasterDoorGroupID = 5")["MasterDoorGroupName"]
                .AsString(),
            "Main");
  Escape();
}

TEST_F(AdminWindowTest, TheNextRunKeepsTheWindowsSizeDividersAndView) {
  window().resize(900, 640);
  auto* split = window().findChild<QSplitter*>("mainSplitter");
  ASSERT_NE(split, nullptr);
  split->setSizes({400, 150});
  // The splitter fits the sizes it is given to the room it has, so 400 and 150 may not come out
  // exactly. The sizes it settled on are read back for the comparison, after the resize that could
  // change them.
  const QList<int> sizes = split->sizes();
  window().tabs()->setCurrentIndex(2);

  Reopen();

  EXPECT_EQ(window().size(), QSize(900, 640));
  // Reopen destroyed the first window and its splitter, so split no longer points to anything and
  // the new one is looked up by name.
  EXPECT_EQ(window().findChild<QSplitter*>("mainSplitter")->sizes(), sizes);
  EXPECT_EQ(window().tabs()->currentIndex(), 2);
}

TEST_F(AdminWindowTest, ControlsHaveNamesAndLabelsTheirControls) {
  for (QLabel* label : window().findChildren<QLabel*>()) {
    // In a QLabel, '&' makes a working shortcut only when the label has a buddy to take the focus.
    if (label->text().contains('&')) {
      EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
    }
  }
  std::vector<QWidget*> controls;
  // findChildren searches the whole widget tree, so controls on tabs that are not showing are
  // checked too.
  for (QWidget* w : window().findChildren<QTreeView*>()) controls.push_back(w);
  for (QWidget* w : window().findChildren<QLineEdit*>()) controls.push_back(w);
  for (QWidget* w : window().findChildren<QComboBox*>()) controls.push_back(w);
  for (QWidget* w : window().findChildren<QPlainTextEdit*>()) controls.push_back(w);
  // Without a minimum, the loop below would pass on an empty list.
  ASSERT_GE(controls.size(), 7u);
  for (QWidget* w : controls) {
    EXPECT_FALSE(w->accessibleName().isEmpty()) << w->metaObject()->className();
  }
}

}  // namespace
}  // namespace mdg
