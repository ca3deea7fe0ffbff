/*
 * Checks, on both database backends, that RowBatch gathers rows and sends them as INSERT
 * statements of several rows. Add only stores a row; Flush sends what is stored and returns how
 * many rows were inserted. A hook on the connection counts the statements, and the table is read
 * back to compare keys and order.
 */
#include "platform/db/RowBatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/db/FaultHook.h"
#include "testsupport/BackendTest.h"
#include "testsupport/ErrorNumber.h"

namespace mdg::db {
namespace {

// Master door groups: a key the database makes (the next after the highest)
// and a name unique whatever its case.
class RowBatchTest : public testing::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // When the base set-up has skipped the test, nothing more is prepared and conn_ stays null.
    if (IsSkipped()) return;
    conn_ = &site().owner();
    // With Fault::kNone the hook fails nothing and serves only as a counter of statements.
    counter_ = std::make_shared<FailNthStatement>(0, Fault::kNone);
    conn_->SetFaultHook(counter_);
  }

  // "ID:Name" of every group, by ID.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (auto rs = conn_->Query("SELECT MasterDoorGroupID, MasterDoorGroupName FROM"
                                " MasterDoorGroups ORDER BY MasterDoorGroupID");
         !rs.IsEOF(); rs.MoveNext()) {
      rows.push_back(std::to_string(rs.Field("MasterDoorGroupID").AsLong()) + ":" +
                     rs.Field("MasterDoorGroupName").AsString());
    }
    return rows;
  }

  static constexpr const char* kInsert =
      "INSERT INTO MasterDoorGroups (MasterDoorGroupName, Tag) VALUES";
  Connection* conn_ = nullptr;
  std::shared_ptr<FailNthStatement> counter_;
};

TEST_P(RowBatchTest, RowsGoInTheOrderAddedInStatementsOfAtMostTheGivenSize) {
  RowBatch batch(*conn_, kInsert, "", 2);
  // The apostrophe in O'Neil's would end an SQL literal early if the name were pasted in as it
  // stands.
  for (const char* name : {"Night", "Day", "O'Neil's", "Weekend", "Cleaners"}) {
    batch.Add({name, 1});
  }
  EXPECT_EQ(counter_->seen(), 0) << "adding sends nothing";
  EXPECT_EQ(batch.Flush(), 5);
  // Five rows at two to a statement: 2, 2 and 1.
  EXPECT_EQ(counter_->seen(), 3);
  // Each row's key is taken as if the rows went one by one.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:Night", "2:Day", "3:O'Neil's", "4:Weekend",
                                              "5:Cleaners"}));
  // Rows() sent a query of its own, which the hook counts too, so the count is read afresh.
  const long seen = counter_->seen();
  EXPECT_EQ(batch.Flush(), 0) << "a flushed row is not sent again";
  EXPECT_EQ(counter_->seen(), seen);
}

TEST_P(RowBatchTest, TheTailAppliesToEveryRowOfTheStatementItself) {
  RowBatch batch(*conn_, kInsert, "ON CONFLICT (MasterDoorGroupName) DO NOTHING");
  batch.Add({"Night", 0});
  batch.Add({"NIGHT", 1});
  batch.Add({"Day", 0});
  // NIGHT clashes with a row of the same flush and is skipped, so two of three rows count and Day
  // gets key 2.
  EXPECT_EQ(batch.Flush(), 2);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:Night", "2:Day"}));
}

TEST_P(RowBatchTest, AFailedStatementRaisesAndItsRowsAreNotSentAgain) {
  RowBatch batch(*conn_, kInsert, "", 2);
  // Night and Day form the first statement, Weekend and night the second. The last name clashes
  // with the stored Night, and Weekend fails along with it.
  for (const char* name : {"Night", "Day", "Weekend", "night"}) batch.Add({name, 0});
  EXPECT_EQ(testing::ErrorNumberOf([&] { batch.Flush(); }), err::kDatabaseError);
  // Without a transaction of the caller's, the statements before it stay.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1:Night", "2:Day"}));
  // The failed rows have left the batch, so there is nothing to send.
  EXPECT_EQ(batch.Flush(), 0);
}

TEST_P(RowBatchTest, ARowOfAnotherWidthIsRefusedAndSendsNothing) {
  RowBatch batch(*conn_, kInsert);
  batch.Add({"Night", 0});
  // One value where the first row has two. The refusal comes from Add, and the row stored before
  // it stays in the batch for the Flush below.
  EXPECT_EQ(testing::ErrorNumberOf([&] { batch.Add({"Day"}); }), err::kDatabaseError);
  EXPECT_EQ(counter_->seen(), 0);
  EXPECT_EQ(batch.Flush(), 1);
  EXPECT_EQ(Rows(), std::vector<std::string>{"1:Night"});
}

MDG_ON_BOTH_BACKENDS(RowBatchTest);

}  // namespace
}  // namespace mdg::db
