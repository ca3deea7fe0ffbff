// The queue as `mdg queue` prints it: read and printed row by row, in
// columns as wide as their widest cell, with the summary of the host
// transactions the commands were queued under.
#include "host/cli/QueueReport.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "testsupport/BackendTest.h"

namespace mdg::cli {
namespace {

class QueueReportTest : public testing::BackendTest {
 protected:
  db::Connection& owner() { return site().owner(); }
  void Queue(long tran, long controller, const char* command, long device) {
    owner().Execute(
        "INSERT INTO TransactionSets (TranID, ControllerID, DeviceType, DeviceID)"
        " VALUES (?, ?, ?, ?)",
        {tran, controller, command, device});
  }
  std::string Printed() {
    std::ostringstream out;
    PrintQueuedCommands(owner(), out);
    return out.str();
  }
};

TEST_P(QueueReportTest, PrintsEveryCommandAlignedWithTheSummary) {
  EXPECT_EQ(Printed(), "No controller commands are queued.\n");
  owner().Execute("INSERT INTO Controllers (Controller_ID, Controller_Name) VALUES (7, ?)",
                  {"Pförtnerhaus Süd"});
  owner().Execute("INSERT INTO Controllers (Controller_ID, Controller_Name) VALUES (12, 'Gate')");
  owner().Execute("INSERT INTO HostTransactions (TransactionID, Closed) VALUES (100, 1)");
  owner().Execute("INSERT INTO HostTransactions (TransactionID, Closed) VALUES (101, 0)");
  Queue(100, 7, "MASTER_ACCESS_ZONE", 3);
  Queue(100, 12, "CREDENTIAL", 123456);
  Queue(101, 12, "MASTER_ACCESS_ZONE", 1);
  Queue(9, 99, "CREDENTIAL", 5);  // no host transaction row, no controller row
  const std::string expected =
      "TranID  Controller            Command             Device ID  Host transaction\n"
      "9       ? (99)                CREDENTIAL          5          not recorded\n"
      "100     Pförtnerhaus Süd (7)  MASTER_ACCESS_ZONE  3          closed\n"
      "100     Gate (12)             CREDENTIAL          123456     closed\n"
      "101     Gate (12)             MASTER_ACCESS_ZONE  1          open\n"
      "4 command(s) under 1 closed, 1 open and 1 unrecorded host transaction(s)\n";
  EXPECT_EQ(Printed(), expected);

  // The same commands, held and printed, give the same text.
  std::ostringstream held;
  PrintTransactionQueue(QueuedCommands(owner()), held);
  EXPECT_EQ(held.str(), expected);
}

// Printing reads the rows once through the streaming read: two statements
// (the widths, then the rows), whatever the queue's length.
TEST_P(QueueReportTest, ReadsTheQueueInTwoStatementsWhateverItsLength) {
  for (long n = 1; n <= 300; ++n) Queue(n, 1, "CREDENTIAL", n);
  owner().ResetStats();
  const std::string printed = Printed();
  EXPECT_EQ(owner().stats().statements, 2u);
  EXPECT_NE(printed.find("\n300     ? (1)       CREDENTIAL  300        not recorded\n"),
            std::string::npos)
      << printed;
}

MDG_ON_BOTH_BACKENDS(QueueReportTest);

}  // namespace
}  // namespace mdg::cli
