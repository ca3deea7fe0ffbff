/*
 * Exercises taking and releasing the lock on a master door group against a temporary site
 * database, a recording host and a scripted message box. The fixture publishes its collaborators
 * through the shared State(), because LockMasterDoorGroup receives only ids and two strings. What
 * the caller puts in those strings beforehand decides how a refusal is told: "-1" leads to a
 * message box, while empty strings are filled with the text instead.
 */
#include "services/ComponentLock.h"

#include <gtest/gtest.h>

#include "services/ComponentState.h"
#include "testsupport/RecordingHost.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/SiteBuilder.h"
#include "testsupport/TempSite.h"

namespace mdg {
namespace {

class Component : public IComponentContext {
 public:
  db::Connection* conn = nullptr;
  db::Connection* DBConnection() override { return conn; }
  host::IHostClient* NTConnection() override { return nullptr; }
  Long MasterDoorGroupID() override { return 0; }
};

class ComponentLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::SiteBuilder(site_.owner()).MasterDoorGroup(5, "Main", {});
    conn_ = site_.OpenInRole();
    component_.conn = conn_.get();
    host_ = std::make_shared<testing::RecordingHost>();
    // Group 6 counts as held by someone else and group 5 as free, so one fixture serves both
    // outcomes.
    host_->locked_ids = {6};
    State().NTConnection = host_;
    State().Ui = &ui_;
    State().Component = &component_;
  }
  void TearDown() override {
    // State() outlives the fixture while ui_ and component_ die with it, so the raw pointers must
    // not stay behind.
    State().NTConnection.reset();
    State().Ui = nullptr;
    State().Component = nullptr;
  }
  testing::TempSite site_;
  std::unique_ptr<db::Connection> conn_;
  Component component_;
  std::shared_ptr<testing::RecordingHost> host_;
  testing::ScriptedUi ui_;
};

TEST_F(ComponentLockTest, LockIsTakenOnlyForAnExistingUnlockedGroup) {
  // The held group has to exist in the database too, or it would be refused as a missing group,
  // with the other message.
  testing::SiteBuilder(site_.owner()).MasterDoorGroup(6, "Held", {});
  struct Case {
    const char* name;
    Long id;
    bool taken;
    std::string box;  // the operator's message, "" for none
  } cases[] = {
      {"free", 5, true, ""},
      {"no such group", 99, false, "GRS(2679,99)"},
      {"held by another operator", 6, false, "GRS(2681,Locked by Operator2,on workstation WS2)"},
  };
  for (const auto& c : cases) {
    host_->Clear();
    ui_.ClearCalls();
    std::string message = "-1", detail = "-1";
    EXPECT_EQ(LockMasterDoorGroup(44, c.id, message, detail), c.taken) << c.name;
    // For the held group 6 the count is 0 as well: the holder is found before any attempt to lock,
    // so a refusal leaves nothing to undo.
    EXPECT_EQ(host_->CallsTo("LockComponent").size(), c.taken ? 1u : 0u) << c.name;
    if (c.box.empty()) {
      EXPECT_TRUE(ui_.message_boxes.empty()) << c.name;
    } else {
      ASSERT_EQ(ui_.message_boxes.size(), 1u) << c.name;
      EXPECT_EQ(ui_.message_boxes[0].text, c.box) << c.name;
      EXPECT_EQ(ui_.message_boxes[0].title, "GRS(2652)") << c.name;
      EXPECT_EQ(ui_.message_boxes[0].icon, ui::Icon::kInformation) << c.name;
    }
    EXPECT_TRUE(host_->errors.empty()) << c.name;
  }
}

TEST_F(ComponentLockTest, ReportStyleFillsTheMessageInsteadOfAsking) {
  testing::SiteBuilder(site_.owner()).MasterDoorGroup(6, "Held", {});
  std::string message, detail;
  EXPECT_FALSE(LockMasterDoorGroup(44, 99, message, detail));
  EXPECT_EQ(message, "Master Door group 99 doesn't exits");
  // The first refusal left its text here; emptying it gives the second call the same starting
  // input.
  message.clear();
  EXPECT_FALSE(LockMasterDoorGroup(44, 6, message, detail));
  EXPECT_EQ(message, "Locked by Operator2");
  EXPECT_EQ(detail, "on workstation WS2");
  EXPECT_TRUE(ui_.message_boxes.empty());
}

TEST_F(ComponentLockTest, DatabaseFailureIsReportedAndTakesNoLock) {
  // DBConnection() now hands out null, so the group cannot be looked up. The failure has to come
  // back as false plus a logged error, not as an exception.
  component_.conn = nullptr;
  std::string message = "-1", detail = "-1";
  EXPECT_FALSE(LockMasterDoorGroup(44, 5, message, detail));
  EXPECT_EQ(host_->ErrorLocations(), std::vector<std::string>{"MPublic:LockMasterDoorGroup"});
  EXPECT_EQ(host_->CallsTo("LogError")[0].args[0], "0");
  EXPECT_TRUE(host_->CallsTo("LockComponent").empty());
}

TEST_F(ComponentLockTest, UnlockReleasesThroughTheHost) {
  UnlockComponent(44, 5);
  ASSERT_EQ(host_->CallsTo("ReleaseComponent").size(), 1u);
  EXPECT_EQ(host_->CallsTo("ReleaseComponent")[0].args, (std::vector<std::string>{"44", "5"}));
}

}  // namespace
}  // namespace mdg
