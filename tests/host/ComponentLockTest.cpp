// Component locks as every workstation on the site sees them.
#include <gtest/gtest.h>

#include "HostSite.h"
#include "host/client/HostErrors.h"

namespace mdg::hostapp {
namespace {

constexpr Long kType = 44;

class ComponentLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.AddOperator(7, "Smith");
    host_.AddOperator(8, "Jones");
  }
  // The holder texts when someone else holds the lock, or "free".
  static std::string SeenBy(HostClient& client, Long id, Long type = kType) {
    std::string holder = "unset", detail = "unset";
    if (!client.ComponentIsLocked(type, id, holder, detail)) return "free";
    return holder + " / " + detail;
  }
  HostSite host_;
};

TEST_F(ComponentLockTest, OnlySomeoneElseSeesTheLock) {
  auto smith = host_.LogOn("Smith", "WS-1");
  auto jones = host_.LogOn("Jones", "WS-2");
  auto smith_elsewhere = host_.LogOn("Smith", "WS-2");
  auto smith_again = host_.LogOn("Smith", "ws-1");  // host names ignore case

  smith->LockComponent(kType, 12);
  struct Case {
    HostClient* client;
    Long type, id;
    const char* expected;
  } cases[] = {
      {jones.get(), kType, 12, "Operator Smith / Workstation WS-1"},
      {smith_elsewhere.get(), kType, 12, "Operator Smith / Workstation WS-1"},
      {smith.get(), kType, 12, "free"},
      {smith_again.get(), kType, 12, "free"},
      {jones.get(), kType, 13, "free"},
      {jones.get(), 45, 12, "free"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SeenBy(*c.client, c.id, c.type), c.expected)
        << "as " << c.client->OperatorName() << "@" << c.client->ComputerName() << " on " << c.id;
  }
}

TEST_F(ComponentLockTest, ReleasedOnlyByItsHolder) {
  auto smith = host_.LogOn("Smith", "WS-1");
  auto jones = host_.LogOn("Jones", "WS-2");
  smith->LockComponent(kType, 12);

  try {
    jones->LockComponent(kType, 12);
    ADD_FAILURE() << "a second holder took the lock";
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), hosterr::kComponentLocked);
  }
  jones->ReleaseComponent(kType, 12);
  EXPECT_EQ(SeenBy(*jones, 12), "Operator Smith / Workstation WS-1");

  smith->LockComponent(kType, 12);  // taking it again is harmless
  smith->ReleaseComponent(kType, 12);
  EXPECT_EQ(SeenBy(*jones, 12), "free");
  jones->LockComponent(kType, 12);
  EXPECT_EQ(SeenBy(*smith, 12), "Operator Jones / Workstation WS-2");
}

TEST_F(ComponentLockTest, ClientGoingAwayReleasesItsLocks) {
  auto jones = host_.LogOn("Jones", "WS-2");
  {
    auto smith = host_.LogOn("Smith", "WS-1");
    smith->LockComponent(kType, 12);
    EXPECT_EQ(SeenBy(*jones, 12), "Operator Smith / Workstation WS-1");
  }
  EXPECT_EQ(SeenBy(*jones, 12), "free");
}

}  // namespace
}  // namespace mdg::hostapp
