// The two list moving procedures on bare list views: where moved rows land,
// and what a failure in the middle of a move leaves behind.
#include "services/ListMoving.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services/ComponentState.h"
#include "testsupport/RecordingHost.h"

namespace mdg {
namespace {

using Rows = std::vector<std::string>;

class ListMovingTest : public ::testing::Test {
 protected:
  ListMovingTest() : saved_(State()) {
    State() = ComponentState{};
    State().NTConnection = host_;
    for (auto* list : {&source_, &destination_}) list->SetMultiSelect(true);
  }
  ~ListMovingTest() override { State() = saved_; }

  static void Fill(controls::ListView& list, const Rows& names) {
    for (const std::string& name : names) list.Add("K" + name, name);
  }
  static Rows Texts(const controls::ListView& list) {
    Rows rows;
    for (int i = 1; i <= list.Count(); ++i) rows.push_back(list.Item(i).Text());
    return rows;
  }
  void Select(std::initializer_list<int> positions) {
    for (int p : positions) source_.Item(p).SetSelected(true);
  }

  std::shared_ptr<testing::RecordingHost> host_ = std::make_shared<testing::RecordingHost>();
  controls::ListView source_{"source"};
  controls::ListView destination_{"destination"};

 private:
  ComponentState saved_;
};

TEST_F(ListMovingTest, MovedRowsTakeTheirPlaceInASortedDestination) {
  Fill(source_, {"b", "d", "f"});
  Fill(destination_, {"a", "c", "e"});
  destination_.SetSorted(true);
  Select({1, 3});
  MoveItems(source_, destination_);

  EXPECT_EQ(Texts(destination_), (Rows{"a", "b", "c", "e", "f"}));
  EXPECT_EQ(Texts(source_), (Rows{"d"}));
  EXPECT_EQ(destination_.Find("Kf")->Text(), "f");
}

// Rows of equal text (ignoring case) land as moving them one at a time,
// last first, each after the rows of equal text, would leave them; rows the
// destination had keep their order among equals.
TEST_F(ListMovingTest, MovingAllLeavesTheOrderThatMovingOneAtATimeLeaves) {
  Fill(source_, {"b", "B", "a", "c"});
  Fill(destination_, {"z", "A"});
  MoveAllItems(source_, destination_);

  EXPECT_EQ(Texts(destination_), (Rows{"A", "a", "B", "b", "c", "z"}));
  EXPECT_TRUE(destination_.Sorted());
  for (int i = 1; i <= destination_.Count(); ++i) EXPECT_EQ(destination_.Item(i).Index(), i);
  EXPECT_EQ(destination_.Find("KB")->Text(), "B");
  EXPECT_EQ(source_.Count(), 0);
  EXPECT_EQ(source_.Find("Ka"), nullptr);
  EXPECT_TRUE(host_->ErrorLocations().empty());
}

TEST_F(ListMovingTest, AFailedMoveKeepsWhatMovedBeforeAndIsReported) {
  struct Case {
    const char* name;
    void (*move)(controls::ListView&, controls::ListView&);
    const char* location;
    Rows source_left;
  } cases[] = {
      // "c" goes first and arrives; "b" finds its key taken.
      {"MoveItems", &MoveItems, "MPublic:MoveItems", {"a", "b"}},
      {"MoveAllItems", &MoveAllItems, "MPublic:MoveAllItems", {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    source_.Clear();
    destination_.Clear();
    host_->Clear();
    Fill(source_, {"a", "b", "c"});
    destination_.Add("Kb", "b elsewhere");
    Select({2, 3});
    c.move(source_, destination_);

    EXPECT_EQ(Texts(source_), c.source_left);
    EXPECT_EQ(destination_.Find("Kc")->Text(), "c");
    EXPECT_EQ(host_->ErrorLocations(), std::vector<std::string>{c.location});
    ASSERT_EQ(host_->errors.size(), 1u);
    EXPECT_EQ(host_->errors[0].number, 35602);
  }
}

}  // namespace
}  // namespace mdg
