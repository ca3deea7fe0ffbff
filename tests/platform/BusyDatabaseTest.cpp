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

// The command timeout bounds waiting, not working: a statement that runs
// longer than it without waiting for anyone finishes (the locks of a group
// of a million credentials take longer than one try's timeout to write).
TEST_P(BusyDatabaseTest, WorkLongerThanTheCommandTimeoutIsNotCutOff) {
  auto conn = site().OpenInRole();
  conn->SetCommandTimeout(1);
  const char* slow = site().backend() == Backend::kPostgres
                         ? "SELECT 1 AS done FROM pg_sleep(1.5)"
                         : "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                           " WHERE i < 3000000) SELECT COUNT(*) > 0 AS done FROM n";
  Transaction tx(*conn);
  EXPECT_EQ(conn->Query(slow).Field("done").AsLong(), 1);
  tx.Commit();
}

MDG_ON_BOTH_BACKENDS(BusyDatabaseTest);

}  // namespace
}  // namespace mdg::db
