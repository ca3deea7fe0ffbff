// A statement that gives up waiting for another connection's write lock
// raises the error a caller may try again after, not a plain failure.
#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "testsupport/ErrorNumber.h"
#include "testsupport/TempSite.h"

namespace mdg::db {
namespace {

TEST(BusyDatabaseTest, WaitingPastTheCommandTimeoutRaisesLockUnavailable) {
  testing::TempSite site;
  auto writer = site.OpenInRole();
  auto waiter = site.OpenInRole();
  waiter->SetCommandTimeout(1);
  Transaction held(*writer);
  writer->Execute("DELETE FROM DoorGroups");

  std::string text;
  const auto number = testing::ErrorNumberOf([&] {
    try {
      waiter->Execute("DELETE FROM DoorGroups");
    } catch (const VbError& e) {
      text = e.description();
      throw;
    }
  });
  EXPECT_EQ(number, err::kLockUnavailable);
  EXPECT_NE(text.find("another connection is writing"), std::string::npos) << text;
  EXPECT_EQ(testing::ErrorNumberOf([&] { waiter->Execute("DELETE FROM NoSuchTable"); }),
            err::kDatabaseError)
      << "other failures stay plain database errors";
}

}  // namespace
}  // namespace mdg::db
