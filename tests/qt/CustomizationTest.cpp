// Customisation mode on Qt: the localisation control starts and ends the
// mode, lays the sizing handles over the clicked control, and the place the
// handles are dragged to becomes the control's, also at the next load.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "TestForm.h"
#include "dialogs/Customization.h"
#include "qt/FormWindow.h"
#include "qt/QtLocalizer.h"
#include "qt/QtStretchHandles.h"
#include "qt/QtUi.h"
#include "qt/Twips.h"

namespace mdg {
namespace {

// A dialog that customises as the component's dialogs do: in customisation
// mode a click on its button or label selects it instead of acting.
class CustomizableForm : public testing::TestForm, public ICustomizationEvents {
 public:
  using TestForm::TestForm;

  // Has to be called before the form loads, because Form_Load uses Localizer without a null check.
  void SetCustomizationControls(std::shared_ptr<ILocalizer> localizer,
                                std::shared_ptr<IStretchHandle> handles) {
    Localizer = std::move(localizer);
    MhStretch1 = std::move(handles);
  }
  // The casts are to references, so a localizer or handles of another class end in std::bad_cast
  // instead of a null pointer.
  qt::FormCustomizer& Customizer() { return dynamic_cast<qt::FormCustomizer&>(*Localizer); }
  qt::QtStretchHandles& Handles() { return dynamic_cast<qt::QtStretchHandles&>(*MhStretch1); }

  void Localizer_CustomizeStart() override {
    customizing = true;
    heard.push_back("start");
  }
  void Localizer_CustomizeEnd() override {
    // The handles are hidden and moved far off to the left before the localizer ends the mode, and
    // "end" is noted last.
    MhStretch1->SetVisible(false);
    MhStretch1->SetLeft(-700000);
    Localizer->EndCustomization();
    customizing = false;
    heard.push_back("end");
  }
  void MhStretch1_Stretched() override {
    Localizer->HandleMoved(selected_label, *MhStretch1);
    heard.push_back("stretched");
  }

  bool customizing = false;
  std::vector<std::string> heard;
  // Null until lblName is clicked in the mode, and null again after an unload, so it does not
  // outlive the loaded form.
  controls::Label* selected_label = nullptr;
  std::shared_ptr<ILocalizer> Localizer;
  std::shared_ptr<IStretchHandle> MhStretch1;

 protected:
  void CreateControls() override {
    TestForm::CreateControls();
    Controls& c = C();
    c.cmdGo.OnClick = [this] {
      // Outside the mode the click acts and is heard as "go". Inside it the click selects and
      // leaves no entry, which is how the tests tell the two apart.
      if (!customizing) {
        heard.push_back("go");
        return;
      }
      // The handles get the button's container first, so that they share its coordinates when
      // SelectControl lays them over it.
      MhStretch1->SetContainer(C().cmdGo.Container());
      Localizer->SelectControl(C().cmdGo, *MhStretch1);
    };
    c.lblName.OnClick = [this] {
      if (!customizing) return;
      MhStretch1->SetDispatchMember5(0);
      MhStretch1->SetContainer(C().lblName.Container());
      selected_label = &C().lblName;
      Localizer->SelectLabel(C().lblName, *MhStretch1);
    };
  }
  void Form_Load() override {
    // Runs at each load. The form number and application number are set before ApplyCustomization
    // is called. Since permission is granted here, a test that wants to withhold it must do so
    // after the form is shown.
    Localizer->SetFormNumber(990);
    Localizer->SetAppVersion("1.0.0");
    Localizer->ApplyCustomization();
    Localizer->SetAllowCustomize(true);
  }
  void Form_Unload() override {
    Localizer->ReleaseForm(hwnd());
    // The form's own state goes back to the start, so the next load begins outside the mode.
    customizing = false;
    selected_label = nullptr;
  }
};

// A mouse event at a point of the screen, as the pointing device reports it
// whatever the widget under it does meanwhile.
void SendMouseAt(QWidget* target, QEvent::Type type, QPoint global) {
  // Qt reports a move with no button as its cause but with the held buttons listed, and a release
  // with its cause but nothing held. A press has the left button in both places.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  // The local point is worked out afresh for each event, since the target may have moved since the
  // last one.
  QMouseEvent event(type, target->mapFromGlobal(global), global, button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &event);
}

void SendDeviceMouse(QWidget* target, QEvent::Type type, QPoint at) {
  SendMouseAt(target, type, target->mapToGlobal(at));
}

// Drags from a point of the widget by the given distance, in pixels.
void Drag(QWidget* target, QPoint from, QPoint by) {
  // The start is turned into a screen point once. The frame follows the drag, so local points
  // taken later would count its own movement in.
  const QPoint start = target->mapToGlobal(from);
  SendMouseAt(target, QEvent::MouseButtonPress, start);
  // A stop halfway: for (-10, -4) it is (-5, -2) from the start. The release is still measured
  // from the start, so the control must end up moved by the whole distance, not by one and a half.
  SendMouseAt(target, QEvent::MouseMove, start + by / 2);
  SendMouseAt(target, QEvent::MouseButtonRelease, start + by);
}

class CustomizationTest : public ::testing::Test {
 protected:
  CustomizationTest() {
    // The localizer and handles must be in place before Show, which loads the form and runs
    // Form_Load.
    qt::EquipForCustomization(form, ui, store);
    form.Show(false);
  }
  // Unloads while ui, store and the form's own members are all still alive.
  ~CustomizationTest() override { form.Unload(); }

  qt::FormWindow& Window() { return *ui.WindowOf(form); }
  // Finds the handles' widget by its object name and gives null if there is none, hence the ASSERT
  // before its first use.
  QWidget* Frame() { return Window().findChild<QWidget*>("MhStretch1"); }

  qt::QtUi ui{"qt_tests"};
  qt::LayoutStore store;
  CustomizableForm form{ui};
};

TEST_F(CustomizationTest, TheModeLaysTheHandlesOverTheClickedControlInsteadOfActing) {
  auto* button = qobject_cast<QPushButton*>(Window().WidgetFor(form.C().cmdGo));
  ASSERT_TRUE(form.Customizer().CanCustomize());
  form.Customizer().SetCustomizing(true);
  // The click goes through the real button. Had it acted as usual, "go" would follow "start" in
  // the list below.
  button->click();

  EXPECT_EQ(form.heard, (std::vector<std::string>{"start"}));
  EXPECT_EQ(form.Handles().Attached(), &form.C().cmdGo);
  ASSERT_NE(Frame(), nullptr);
  EXPECT_TRUE(form.Handles().Shown());
  // The frame stands 3 pixels out on each side, so a widget of 80 by 30 gets a frame of 86 by 36.
  EXPECT_EQ(Frame()->geometry(), button->geometry().adjusted(-3, -3, 3, 3));

  // A label is selected by a click on it.
  QWidget* label = Window().WidgetFor(form.C().lblName);
  // A label has no click() to call, so a press and a release are sent to it. The handles then
  // leave the button for the label.
  SendDeviceMouse(label, QEvent::MouseButtonPress, {5, 5});
  SendDeviceMouse(label, QEvent::MouseButtonRelease, {5, 5});
  EXPECT_EQ(form.Handles().Attached(), &form.C().lblName);
  EXPECT_EQ(Frame()->geometry(), label->geometry().adjusted(-3, -3, 3, 3));

  form.Customizer().SetCustomizing(false);
  EXPECT_EQ(form.heard, (std::vector<std::string>{"start", "end"}));
  EXPECT_FALSE(form.Handles().Shown());
  button->click();
  EXPECT_EQ(form.heard.back(), "go");
}

TEST_F(CustomizationTest, DraggingTheHandlesMovesAndSizesTheControlAndTheNextLoadKeepsIt) {
  controls::Button& go = form.C().cmdGo;
  // Copied as numbers, because go is a reference and its values change with the drags.
  const Long left = go.Left(), top = go.Top(), width = go.Width(), height = go.Height();
  form.Customizer().SetCustomizing(true);
  qobject_cast<QPushButton*>(Window().WidgetFor(go))->click();

  // The frame's middle moves the control; its bottom right square sizes it.
  Drag(Frame(), Frame()->rect().center(), {-10, -4});
  EXPECT_EQ((std::vector<Long>{go.Left(), go.Top(), go.Width(), go.Height()}),
            (std::vector<Long>{left - 150, top - 60, width, height}));
  // Three pixels in from the corner lies on the sizing square. The drag by (6, 2) adds 6 * 15 = 90
  // to the width and 2 * 15 = 30 to the height, on top of the earlier move.
  Drag(Frame(), Frame()->rect().bottomRight() - QPoint(3, 3), {6, 2});
  EXPECT_EQ((std::vector<Long>{go.Left(), go.Top(), go.Width(), go.Height()}),
            (std::vector<Long>{left - 150, top - 60, width + 90, height + 30}));
  EXPECT_EQ(Window().WidgetFor(go)->geometry(), qt::PixelRect(go));
  // One "stretched" for each drag, although each sends a move event as well.
  EXPECT_EQ(form.heard, (std::vector<std::string>{"start", "stretched", "stretched"}));

  form.Unload();
  form.Show(false);
  // The control is fetched again after the reload instead of using go, which was taken from the
  // earlier load.
  controls::Button& reloaded = form.C().cmdGo;
  EXPECT_EQ(
      (std::vector<Long>{reloaded.Left(), reloaded.Top(), reloaded.Width(), reloaded.Height()}),
      (std::vector<Long>{left - 150, top - 60, width + 90, height + 30}));
  EXPECT_FALSE(form.Customizer().Customizing());
}

TEST_F(CustomizationTest, WithoutTheHostsPermissionTheModeDoesNotStart) {
  // Loading has already granted permission, so it is taken back here. The request to start is then
  // ignored without an error and the form hears nothing.
  form.Localizer->SetAllowCustomize(false);
  form.Customizer().SetCustomizing(true);
  EXPECT_FALSE(form.Customizer().Customizing());
  EXPECT_TRUE(form.heard.empty());
}

}  // namespace
}  // namespace mdg
