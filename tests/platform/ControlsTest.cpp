/*
 * Drives the controls through their own methods and checks what they store, what they refuse and
 * whom they tell. A control holds its own state and reports changes through a click handler or its
 * change signal, while a container decides what its controls share: stacking order, focus and the
 * single default button. Refusals are read as error numbers, with 0 standing for no error.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/controls/Button.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/ControlContainer.h"
#include "platform/controls/Label.h"
#include "platform/controls/ListView.h"
#include "platform/controls/ProgressBar.h"
#include "platform/controls/TabStrip.h"
#include "testsupport/ErrorNumber.h"

namespace mdg::controls {
namespace {

using testing::ErrorNumberOf;

TEST(CheckBoxTest, ValueIsZeroOrOneAndEveryChangeRunsClick) {
  CheckBox chk("chkTag");
  int clicks = 0;
  chk.OnClick = [&] { ++clicks; };
  // The checks after the loop matter as much as the error: a refused value must leave the old one
  // in place and run no handler.
  for (Integer bad : std::initializer_list<Integer>{2, -1, 255}) {
    EXPECT_EQ(ErrorNumberOf([&] { chk.SetValue(bad); }), 380) << bad;
  }
  EXPECT_EQ(chk.Value(), kUnchecked);
  EXPECT_EQ(clicks, 0);

  chk.SetValue(kChecked);  // by code
  chk.SetValue(kChecked);  // no change, no click
  EXPECT_EQ(clicks, 1);
  chk.Click();  // by the operator: toggles
  EXPECT_EQ(chk.Value(), kUnchecked);
  EXPECT_EQ(clicks, 2);
}

TEST(ProgressBarTest, ValueOutsideTheRangeAndAnEmptyRangeAreRefused) {
  ProgressBar bar("ProgressBar1");
  static_assert(std::is_same_v<decltype(bar.Value()), float>, "the bar keeps Singles");
  bar.SetMin(0);
  bar.SetMax(1000000);
  // The cases share one bar and run in order. The first puts the value at the top of the range, so
  // the four refusals after it must each leave 1000000 standing. A float holds 1000001 exactly, so
  // that case really is past the maximum.
  struct Case {
    const char* what;
    std::function<void()> body;
    std::int32_t error;
  } cases[] = {
      {"value at max", [&] { bar.SetValue(1000000.0f); }, 0},
      {"value past max", [&] { bar.SetValue(1000001.0f); }, 380},
      {"value below min", [&] { bar.SetValue(-1.0f); }, 380},
      {"max at min", [&] { bar.SetMax(0.0f); }, 380},
      {"min at max", [&] { bar.SetMin(1000000.0f); }, 380},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorNumberOf(c.body), c.error) << c.what;
  EXPECT_EQ(bar.Value(), 1000000.0f);

  // A smaller range brings the value along.
  bar.SetMax(10.0f);
  EXPECT_EQ(bar.Value(), 10.0f);
}

TEST(ContainerTest, ZOrderBringsAListInFrontOfItsStackedSiblings) {
  ControlContainer form;
  ListView a("lvwA"), b("lvwB"), c("lvwC");
  // Position 0 is the front. Adding a, b, c gives c 0, b 1, a 2; bringing a forward gives a 0, c
  // 1, b 2.
  for (ListView* lv : {&a, &b, &c}) form.AddControl(*lv);
  // The last one added lies on top.
  EXPECT_EQ(c.ZPosition(), 0);
  EXPECT_EQ(a.ZPosition(), 2);

  int z_changes = 0;
  // The comparison adds 1 for a stacking change and 0 for any other property, so the total counts
  // stacking notices alone.
  auto sub = a.Changed().Connect([&](Property p) { z_changes += p == Property::kZOrder; });
  a.ZOrder();
  EXPECT_EQ(a.ZPosition(), 0);
  EXPECT_EQ(c.ZPosition(), 1);
  a.ZOrder();  // already in front
  EXPECT_EQ(z_changes, 1);
  a.ZOrder(ZOrderPosition::kSendToBack);
  EXPECT_EQ(a.ZPosition(), 2);
  EXPECT_EQ(form.ZOrderList().front(), &c);
}

TEST(ContainerTest, OneControlHasTheFocusAndADestroyedControlLeaves) {
  ControlContainer form;
  Label l("Label0");
  form.AddControl(l);
  // Held by pointer so that the test can destroy the list while the container lives on. The
  // container must then drop it from focus, list and lookup, or it would keep a dangling pointer.
  auto lv = std::make_unique<ListView>("lvwContains");
  form.AddControl(*lv);
  lv->SetFocus();
  l.SetFocus();
  EXPECT_FALSE(lv->HasFocus());
  EXPECT_TRUE(l.HasFocus());
  lv->SetFocus();
  lv.reset();
  EXPECT_EQ(form.ActiveControl(), nullptr);
  EXPECT_EQ(form.Controls(), (std::vector<Control*>{&l}));
  EXPECT_EQ(form.FindControl("lvwContains"), nullptr);
}

TEST(ButtonTest, OneDefaultAndOneCancelButtonPerContainer) {
  ControlContainer form;
  Button ok("cmdOK"), cancel("cmdCancel");
  form.AddControl(ok);
  form.AddControl(cancel);
  // Default moves to the last button that claims it. Cancel is a separate flag, so one button may
  // hold both.
  ok.SetDefault(true);
  cancel.SetDefault(true);
  cancel.SetCancel(true);
  EXPECT_FALSE(ok.Default());
  EXPECT_TRUE(cancel.Default());
  EXPECT_TRUE(cancel.Cancel());

  int clicks = 0;
  ok.OnClick = [&] { ++clicks; };
  ok.Click();
  ok.SetEnabled(false);
  EXPECT_FALSE(ok.Click());
  // Enabled again before it is hidden, so that each state is shown to block the click by itself.
  ok.SetEnabled(true);
  ok.SetVisible(false);
  EXPECT_FALSE(ok.Click());
  EXPECT_EQ(clicks, 1);
}

TEST(TabStripTest, TabsAreNumberedFromZeroAndHiddenTabsCannotBeClicked) {
  TabStrip tabs("Tabs");
  // With no tabs the index is -1. The first tab added becomes the selected one, and adding a
  // second does not move the selection.
  EXPECT_EQ(tabs.SelectedIndex(), -1);
  tabs.AddTab("General");
  tabs.AddTab("More");
  EXPECT_EQ(tabs.SelectedIndex(), 0);
  tabs.SetTabVisible(1, false);
  EXPECT_FALSE(tabs.ClickTab(1));
  EXPECT_EQ(tabs.SelectedIndex(), 0);
  EXPECT_EQ(tabs.TabCaption(0), "General");
  EXPECT_EQ(ErrorNumberOf([&] { tabs.SetSelectedIndex(2); }), 380);
  EXPECT_EQ(ErrorNumberOf([&] { tabs.TabVisible(-1); }), 380);
}

TEST(SignalTest, SubscriptionsMayOutliveTheControlAndLeaveDuringAnEmission) {
  Subscription late;
  std::vector<std::string> seen;
  {
    auto label = std::make_unique<Label>("Label0");
    // Declared before the first handler, which captures it by reference, but connected after it,
    // so the first handler runs in time to remove it.
    Subscription second;
    Subscription first = label->Changed().Connect([&](Property) {
      seen.push_back("first");
      second.Disconnect();  // not called any more, even in this emission
    });
    second = label->Changed().Connect([&](Property) { seen.push_back("second"); });
    late = label->Changed().Connect([&](Property) { seen.push_back("late"); });
    label->SetCaption("x");
    label->SetCaption("y");
  }
  late.Disconnect();  // the label is gone: nothing to do, nothing breaks
  EXPECT_EQ(seen, (std::vector<std::string>{"first", "late", "first", "late"}));
}

}  // namespace
}  // namespace mdg::controls
