// The Qt Ui service: modal shows that wait for the form, owners, timers,
// letting events run with and without operator input, the pointer and
// message boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "TestForm.h"
#include "platform/errors/Error.h"
#include "qt/FormWindow.h"
#include "qt/QtUi.h"

namespace mdg {
namespace {

using testing::TestForm;

// Runs action from the event loop, once the code under test waits in it.
void WhenWaiting(std::function<void()> action) {
  // A zero timer fires on the next pass of the event loop, so it must be set before the blocking
  // call. Whatever the action captures by reference has to live until then.
  QTimer::singleShot(0, std::move(action));
}

// The events are posted, not sent: they stay in the queue until the code under test lets events
// run. Qt owns and deletes posted events, hence the new.
void PostClick(QWidget* target) {
  const QPoint at = target->rect().center();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonPress ? Qt::MouseButtons(Qt::LeftButton) : Qt::NoButton;
    QCoreApplication::postEvent(target, new QMouseEvent(type, at, target->mapToGlobal(at),
                                                        Qt::LeftButton, held, Qt::NoModifier));
  }
}

class QtUiTest : public ::testing::Test {
 protected:
  // The form must already have its window, because WindowOf is dereferenced unchecked.
  QPushButton* Button(TestForm& f) {
    return qobject_cast<QPushButton*>(ui.WindowOf(f)->WidgetFor(f.C().cmdGo));
  }

  // Declared before the form, which holds a reference to it and so must be destroyed first.
  qt::QtUi ui{"qt_tests"};
  TestForm form{ui};
};

TEST_F(QtUiTest, AModalShowWaitsUntilTheFormHidesOrUnloads) {
  std::vector<std::string> steps;
  struct Case {
    const char* name;
    std::function<void()> operator_does;  // while the show waits
    // Hiding ends the wait but keeps the form loaded; unloading or closing ends it with the form
    // gone.
    bool loaded_after;
  } cases[] = {
      {"a click that hides the form",
       [&] {
         form.C().cmdGo.OnClick = [&] { form.Hide(); };
         Button(form)->click();
       },
       true},
      {"the form unloads", [&] { form.Unload(); }, false},
      {"the close box", [&] { ui.WindowOf(form)->close(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    steps.clear();
    // Queued before Show, since nothing after Show runs until the wait is over. If Show did not
    // wait, "returned" would be recorded before "operator".
    WhenWaiting([&] {
      steps.push_back("operator");
      c.operator_does();
    });

    form.Show(true);
    steps.push_back("returned");

    EXPECT_EQ(steps, (std::vector<std::string>{"operator", "returned"}));
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(form.IsLoaded(), c.loaded_after);
    form.Unload();
  }
  // One request per case: the first comes from the clean-up Unload, as that form was only hidden,
  // the second from the case's own Unload, the third from the close box. The clean-up of a form
  // already unloaded must add none.
  EXPECT_EQ(form.unload_requests,
            (std::vector<ui::UnloadMode>{ui::UnloadMode::kFormCode, ui::UnloadMode::kFormCode,
                                         ui::UnloadMode::kFormControlMenu}));
}

TEST_F(QtUiTest, AnOwnerIsTheWindowItsHandleNames) {
  TestForm owner(ui, "Owner");
  owner.Show(false);
  QWidget host_window;
  ui.RegisterWindow(4242, &host_window);

  // SetOwner returns the handle of the previous owner, 0 when there was none. The second call
  // below therefore gives back owner's handle.
  EXPECT_EQ(ui.SetOwner(form, owner.hwnd()), 0);
  form.Show(false);
  EXPECT_EQ(ui.WindowOf(form)->parentWidget(), ui.WindowOf(owner));
  EXPECT_EQ(ui.SetOwner(form, 4242), owner.hwnd());
  EXPECT_EQ(ui.WindowOf(form)->parentWidget(), &host_window);
  // The owner was changed while the form was showing. Giving a Qt widget a new parent hides it and
  // can turn it into a child inside that parent, so both states are checked.
  EXPECT_TRUE(ui.WindowOf(form)->isVisible());
  EXPECT_TRUE(ui.WindowOf(form)->isWindow());

  // A form cannot own itself.
  try {
    form.Show(true, form.hwnd());
    ADD_FAILURE() << "no error 371";
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), err::kInvalidOwner);
  }
  // Unloaded before host_window goes out of scope, because a Qt parent deletes its children with
  // it.
  form.Unload();
  owner.Unload();
}

TEST_F(QtUiTest, AnOwnedWindowOutlivesItsOwnersUnload) {
  TestForm owner(ui, "Owner");
  owner.Show(false);
  ui.SetOwner(form, owner.hwnd());
  form.Show(false);

  owner.Unload();
  // Deferred deletions wait for the event loop. Forcing them here makes sure that a window doomed
  // along with its owner would be gone before the checks.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  ASSERT_NE(ui.WindowOf(form), nullptr);
  EXPECT_TRUE(ui.WindowOf(form)->isVisible());
  // Changes a control after the owner is gone, which needs the form's widgets to be alive still.
  form.C().lblName.SetCaption("still here");
  form.Unload();
}

TEST_F(QtUiTest, TimersRunOnceFromTheEventLoopUnlessKilled) {
  std::vector<std::string> ran;
  const Long killed = ui.SetTimer(0, [&] { ran.push_back("killed"); });
  // The callback captures kept by reference while kept is still being initialised. That works
  // because it first runs in DoEvents, after SetTimer has returned the id.
  const Long kept = ui.SetTimer(0, [&] {
    ran.push_back("kept");
    // The timer is gone while its callback runs.
    ran.push_back(ui.KillTimer(kept) ? "found itself" : "gone");
  });
  EXPECT_NE(killed, kept);
  EXPECT_NE(killed, 0);
  EXPECT_TRUE(ui.KillTimer(killed));
  // A second kill of the same id finds nothing and says so.
  EXPECT_FALSE(ui.KillTimer(killed));

  ui.DoEvents();
  // The second pass would run a repeating timer again and add another "kept".
  ui.DoEvents();

  EXPECT_EQ(ran, (std::vector<std::string>{"kept", "gone"}));
}

TEST_F(QtUiTest, DoEventsWithoutUserInputHoldsClicksBackUntilInputIsLetThrough) {
  int clicks = 0;
  form.C().cmdGo.OnClick = [&] { ++clicks; };
  form.Show(false);
  bool timer_ran = false;
  ui.SetTimer(0, [&] { timer_ran = true; });

  // The click is already queued before the filtered DoEvents, which has to hold it back and not
  // drop it.
  PostClick(Button(form));
  ui.DoEvents(ui::EventFilter::kExcludeUserInput);
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(timer_ran);  // timers (and painting) get through
  // A second filtered pass must not release the click held by the first.
  ui.DoEvents(ui::EventFilter::kExcludeUserInput);
  EXPECT_EQ(clicks, 0);

  // The held click now arrives, exactly once.
  ui.DoEvents(ui::EventFilter::kAll);
  EXPECT_EQ(clicks, 1);
  form.Unload();
}

TEST_F(QtUiTest, TheHourglassIsAnApplicationOverrideCursor) {
  EXPECT_EQ(ui.MousePointer(), ui::kDefaultPointer);
  ui.SetMousePointer(ui::kHourglass);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  EXPECT_EQ(ui.MousePointer(), ui::kHourglass);

  ui.SetMousePointer(ui::kDefaultPointer);
  // Qt keeps override cursors on a stack, so a null here means that what was pushed for the
  // hourglass has been taken off again.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(ui.MousePointer(), ui::kDefaultPointer);
}

TEST_F(QtUiTest, AMessageBoxAnswersWithTheButtonPressed) {
  struct Case {
    ui::Buttons buttons;
    QMessageBox::StandardButton press;  // NoButton: closed with Escape
    ui::Answer answer;
  } cases[] = {
      {ui::Buttons::kYesNo, QMessageBox::No, ui::Answer::kNo},
      {ui::Buttons::kYesNoCancel, QMessageBox::Yes, ui::Answer::kYes},
      {ui::Buttons::kOKCancel, QMessageBox::NoButton, ui::Answer::kCancel},
      {ui::Buttons::kOKOnly, QMessageBox::NoButton, ui::Answer::kOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons));
    QString title;
    // MsgBox blocks in its own event loop, so the answer has to come from a timer set beforehand.
    // By the time it fires, the box is the active modal widget.
    WhenWaiting([&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      title = box->windowTitle();
      if (c.press == QMessageBox::NoButton) {
        // With no Cancel button to stand for it, dismissing an OK-only box still answers kOK,
        // while the OK and Cancel box answers kCancel.
        box->reject();
      } else {
        box->button(c.press)->click();
      }
    });
    EXPECT_EQ(ui.MsgBox("Delete it?", c.buttons, ui::Icon::kQuestion, "Doors"), c.answer);
    EXPECT_EQ(title, "Doors");
  }
}

TEST_F(QtUiTest, TheScreenIsMeasuredInTwips) {
  const QSize pixels = QGuiApplication::primaryScreen()->size();
  const ui::ScreenSize twips = ui.ScreenSizeTwips();
  // The expected scale is 15 twips to a pixel, which is 1440 to the inch at 96 pixels: 800 pixels
  // make 12000 twips.
  EXPECT_EQ(twips.width, pixels.width() * 15);
  EXPECT_EQ(twips.height, pixels.height() * 15);
}

}  // namespace
}  // namespace mdg
