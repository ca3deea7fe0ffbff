// A statement that gives up waiting for another connection's write lock
// raises the error a caller may try again after, not a plain failure.
#include <gtest/gtest.h>

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "testsupport/BackendTest.h"
#include "testsupport/ErrorNumber.h"

namespace mdg::db {
namespace {

class BusyDatabaseTest : public testing::BackendTest {};

TEST_P(BusyDatabaseTest, WaitingPastTheCommandTimeoutRaisesLockUnavailable) {
  testing::TempSite& site = this->site();
  // A row to fight over: a server locks rows, not the whole file.
  site.owner().Execute("INSERT INTO DoorGroups (DoorGroupID, DoorGroupName) VALUES (1, 'Lobby')");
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
  EXPECT_EQ(testing::ErrorNumberOf([&] { Transaction second_writer(*waiter); }),
            err::kLockUnavailable)
      << "a second writer waits for the first one's write lock";
}

MDG_ON_BOTH_BACKENDS(BusyDatabaseTest);

}  // namespace
}  // namespace mdg::db
