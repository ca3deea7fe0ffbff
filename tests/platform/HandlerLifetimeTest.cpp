#include <gtest/gtest.h>

#include <memory>

#include "platform/controls/Button.h"
#include "platform/controls/ListView.h"

namespace mdg::controls {
namespace {

// A handler may unload its own form, which destroys the control whose
// handler is running ("Cancel" does). The control must not be touched after.
TEST(HandlerLifetime, AClickHandlerMayDestroyItsOwnControl) {
  auto button = std::make_unique<Button>("cmdCancel");
  int ran = 0;
  button->OnClick = [&button, &ran] {
    ++ran;
    button.reset();  // the form unloads
  };
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(button, nullptr);
}

TEST(HandlerLifetime, AListStopsAfterAHandlerThatDestroyedIt) {
  auto list = std::make_unique<ListView>("lvw");
  list->Add("D1", "One");
  int clicks = 0;
  list->OnItemClick = [&list](ListItem&) { list.reset(); };
  list->OnClick = [&clicks] { ++clicks; };
  list->OnDblClick = [&clicks] { ++clicks; };
  EXPECT_TRUE(list->DoubleClick(1));
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace mdg::controls
