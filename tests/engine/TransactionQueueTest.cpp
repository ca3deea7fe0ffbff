/*
 * Checks how staged commands move from MDGTempTransactionSets to TransactionSets under transaction
 * numbers from the host, how a single command row is written directly, and how the list of
 * transaction IDs in the component state is kept. The merge tests stage rows through the owner's
 * connection, reset the ID list, run the merge and then compare the tables and the list. The merge
 * takes the rows of the current workstation and operator, here WS1 and 7, which are therefore the
 * defaults for staging. A merge that fails partway must leave both tables as they were.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/MMasterDoorGroup.h"
#include "testsupport/BackendTest.h"
#include "testsupport/EngineFixture.h"
#include "testsupport/RowRefusal.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::Rows;

// Seeds no controllers, since staged rows carry their own server and port addressing. The test
// that looks addresses up adds its own.
class TransactionQueueTest : public testing::OnBothBackends {
 protected:
  testing::EngineFixture env{SiteBackend()};

  // A staged credential command as the credential download leaves it.
  void Stage(Long controller, const std::string& command, Long credential,
             const std::string& workstation = "WS1", Long operator_id = 7) {
    // TranID is staged as 0; the real number is put in when the merge copies the row.
    env.owner().Execute(
        "INSERT INTO MDGTempTransactionSets (TranID, ControllerID, DeviceType, DeviceID, "
        "WorkstationName, OperatorID, ServerName, PortAddr, XAddr, DTAddr) "
        "VALUES (0, ?, ?, ?, ?, ?, 'SERVER1', 1, 0, 3)",
        {controller, command, credential, workstation, operator_id});
  }
  // Makes three groups by controller and command, with 3, 2 and 1 rows, six in all.
  void StageGroupingExample() {
    for (Long id : {101, 102, 103}) Stage(5, kCmdAddCredential, id);
    for (Long id : {201, 202}) Stage(5, kCmdDeleteCredential, id);
    Stage(9, kCmdAddCredential, 301);
  }
  // The count per transaction reveals a row copied twice as well as a group split over two
  // transactions.
  Rows Merged() {
    return env.RowsOf(
        "SELECT TranID, ControllerID, DeviceType, COUNT(*) FROM TransactionSets "
        "GROUP BY TranID, ControllerID, DeviceType ORDER BY TranID");
  }
  Rows Staged() {
    return env.RowsOf(
        "SELECT ControllerID, DeviceType, DeviceID, WorkstationName, OperatorID "
        "FROM MDGTempTransactionSets ORDER BY DeviceID");
  }
};

// The host's numbers start at 1000 here and go to the groups by controller and then by command: 5
// with ADD_CREDENTIAL, 5 with DELETE_CREDENTIAL, then 9.
TEST_P(TransactionQueueTest, MergeTakesOneTransactionPerControllerAndCommandInOrder) {
  StageGroupingExample();
  // Cuts the list down to its -1 placeholder, so what follows it afterwards was added by the
  // merge.
  ResetTransactionIDs();

  OptimizeTranactions();

  EXPECT_EQ(Merged(), (Rows{"1000,5,ADD_CREDENTIAL,3", "1001,5,DELETE_CREDENTIAL,2",
                            "1002,9,ADD_CREDENTIAL,1"}));
  EXPECT_THAT(State().TransactionIDs.items(), ElementsAre(-1, 1000, 1001, 1002));
  EXPECT_EQ(Staged(), Rows{});
  // The failed merge below is held to the same value, so later statements on this connection keep
  // the same limit on either way out.
  EXPECT_EQ(env.connection->CommandTimeout(), 30);
  EXPECT_EQ(env.host->ErrorLocations(), std::vector<std::string>{});
  const auto lines = env.LogLines();
  // The number stands as a constant in the SELECT list, which is how a whole group gets one TranID
  // from a single INSERT.
  EXPECT_THAT(lines, Contains("OptimizeTranactions: INSERT INTO TransactionSets (TranID, "
                              "ControllerID, DeviceType, DeviceID, WorkstationName, OperatorID, "
                              "ServerName, PortAddr, XAddr, DTAddr) (SELECT 1001, ControllerID, "
                              "DeviceType, DeviceID, WorkstationName, OperatorID, ServerName, "
                              "PortAddr, XAddr, DTAddr  FROM MDGTempTransactionSets with "
                              "(nolock) WHERE workstationName = N'WS1' and OperatorID = 7 and "
                              "ControllerID = 5 and DeviceType = 'DELETE_CREDENTIAL')"));
  EXPECT_THAT(lines, Contains("OptimizeTranactions: Inserted into TransactionSets (3) "
                              "transactions (ADD_CREDENTIAL)  for controller id=5"));
  EXPECT_THAT(lines, Contains("OptimizeTranactions: Deleting temporary tranactions: delete from "
                              "MDGTempTransactionSets where workstationname = N'WS1' and "
                              "OperatorID = 7"));
}

TEST_P(TransactionQueueTest, MergeLeavesOtherOperatorsAndWorkstationsAlone) {
  // Others' rows on either side of the holder's (WS1, 7) in the staging
  // index; a workstation name that differs only in case is the holder's.
  struct Case {
    std::string workstation;
    Long operator_id;
    bool holders;
  };
  const Case cases[] = {
      {"WS0", 7, false}, {"WS2", 7, false}, {"WS1", 6, false}, {"WS1", 8, false}, {"ws1", 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.workstation + "/" + std::to_string(c.operator_id));
    env.owner().Execute("DELETE FROM TransactionSets");
    env.owner().Execute("DELETE FROM MDGTempTransactionSets");
    // This row is the holder's in every case, so the merge has something to take. The next row is
    // the one under test: the count is 2 if it went along and 1 if it stayed.
    Stage(5, kCmdAddCredential, 101);
    Stage(5, kCmdAddCredential, 102, c.workstation, c.operator_id);
    ResetTransactionIDs();

    OptimizeTranactions();

    // Read back instead of written out, because the cases run their merges against the same host.
    // Index 0 is the placeholder, so the number is at 1; at() throws if the merge recorded none.
    const std::string tran = std::to_string(State().TransactionIDs.items().at(1));
    if (c.holders) {
      EXPECT_EQ(Merged(), (Rows{tran + ",5,ADD_CREDENTIAL,2"}));
      EXPECT_EQ(Staged(), Rows{});
    } else {
      EXPECT_EQ(Merged(), (Rows{tran + ",5,ADD_CREDENTIAL,1"}));
      EXPECT_EQ(Staged(), (Rows{"5,ADD_CREDENTIAL,102," + c.workstation + "," +
                                std::to_string(c.operator_id)}));
    }
  }
}

// Without groups no host transaction is begun and the list keeps just its placeholder, but the
// deletion of the staged rows is logged all the same.
TEST_P(TransactionQueueTest, NothingStagedTakesNoTransaction) {
  ResetTransactionIDs();
  OptimizeTranactions();
  EXPECT_EQ(env.host->CallsTo("BeginTran").size(), 0u);
  EXPECT_THAT(State().TransactionIDs.items(), ElementsAre(-1));
  EXPECT_THAT(env.LogLines(), Contains(HasSubstr("Deleting temporary tranactions")));
}

TEST_P(TransactionQueueTest, FailedMergeCopiesNothingAndRecordsNoTransaction) {
  StageGroupingExample();
  ResetTransactionIDs();
  // The second group's copy fails after the first group was copied.
  testing::RowRefusal refuse(env.owner(), {.name = "RefuseDeletes",
                                           .event = "INSERT",
                                           .table = "TransactionSets",
                                           .when = "NEW.DeviceType = 'DELETE_CREDENTIAL'",
                                           .message = "refused"});

  OptimizeTranactions();

  // The three rows of the first group were already copied when the second was refused, so their
  // copy must be undone too. All six staged rows remain for the next merge.
  EXPECT_EQ(Merged(), Rows{});
  EXPECT_EQ(Staged().size(), 6u);
  // The numbers taken for the failed merge must not stay in the list, since no row carries them.
  EXPECT_THAT(State().TransactionIDs.items(), ElementsAre(-1));
  EXPECT_EQ(env.connection->CommandTimeout(), 30);
  ASSERT_EQ(env.host->CallsTo("LogError").size(), 1u);
  EXPECT_EQ(env.host->CallsTo("LogError")[0].args[0], "0");
  EXPECT_EQ(env.host->CallsTo("LogError")[0].args[2], "MMasterDoorGroup:OptimizeTranactions");
  EXPECT_THAT(env.LogLines(),
              Contains(::testing::AllOf(
                  ::testing::StartsWith("Error occurred at MMasterDoorGroup.OptimizeTranactions."),
                  HasSubstr(". Error Desc: "), HasSubstr("refused"))));

  // The next merge copies every group exactly once.
  refuse.Drop();
  OptimizeTranactions();
  // Numbering goes on at 1002 because the failed merge used up 1000 for the first group and 1001
  // for the refused one.
  EXPECT_EQ(Merged(), (Rows{"1002,5,ADD_CREDENTIAL,3", "1003,5,DELETE_CREDENTIAL,2",
                            "1004,9,ADD_CREDENTIAL,1"}));
  EXPECT_THAT(State().TransactionIDs.items(), ElementsAre(-1, 1002, 1003, 1004));
}

// The address is looked up by controller. A NULL XAddr is written as 0, and an unknown controller
// gives no row and one reported error.
TEST_P(TransactionQueueTest, CommandRowCarriesTheControllersAddressing) {
  testing::SiteBuilder(env.owner())
      .Controller(5, {.portAddr = 1, .xAddr = std::nullopt, .dtAddr = 3})
      .Controller(6, {.portAddr = 2, .xAddr = 4, .dtAddr = 9});
  struct Case {
    Long controller;
    Rows rows;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {5, {"1001,5,MASTER_ACCESS_ZONE,12,O'Brien,7,SERVER1,1,0,3"}, {}},  // XAddr NULL
      {6, {"1001,6,MASTER_ACCESS_ZONE,12,O'Brien,7,SERVER1,2,4,9"}, {}},
      {99, {}, {"MMasterDoorGroup.InsertTransactionSet"}},  // no such controller
  };
  // The quote tests both outputs: the table must hold O'Brien, while the logged statement doubles
  // the quote as an SQL literal needs.
  env.host->computer_name = "O'Brien";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controller);
    // SELECT * below returns the whole table, so a row left by the case before would show up in
    // this one.
    env.owner().Execute("DELETE FROM TransactionSets");
    env.host->Clear();

    InsertTransactionSet(1001, c.controller, kCmdMasterAccessZone, 12);

    EXPECT_EQ(env.RowsOf("SELECT * FROM TransactionSets"), c.rows);
    EXPECT_EQ(env.host->ErrorLocations(), c.errors);
  }
  // These lines come from the first case, so they also show that clearing the host leaves the log
  // in place.
  EXPECT_THAT(env.LogLines(),
              Contains("Inserting into TransactionSets table: INSERT INTO TransactionSets (TranID, "
                       "ControllerID, DeviceType, DeviceID, WorkstationName, OperatorID, "
                       "ServerName, PortAddr, XAddr, DTAddr) VALUES (1001, 5, "
                       "N'MASTER_ACCESS_ZONE', 12, N'O''Brien', 7, N'SERVER1', 1, 0, 3)"));
  EXPECT_THAT(env.LogLines(),
              Contains("Inserted 1 transactions (MASTER_ACCESS_ZONE) for controller id=5"));
}

// Adding to an erased list puts -1 in front first. Duplicates are kept: 1000 added twice is listed
// twice.
TEST_P(TransactionQueueTest, TransactionIDsStartWithThePlaceholder) {
  State().TransactionIDs.Erase();  // never dimensioned
  AddToTransactionArray(1000);
  AddToTransactionArray(1000);
  EXPECT_THAT(State().TransactionIDs.items(), ElementsAre(-1, 1000, 1000));
  ResetTransactionIDs();
  EXPECT_THAT(State().TransactionIDs.items(), ElementsAre(-1));
}

MDG_ON_BOTH_BACKENDS(TransactionQueueTest);

}  // namespace
}  // namespace mdg
