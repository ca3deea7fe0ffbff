#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/MMasterDoorGroup.h"
#include "services/Logging.h"
#include "testsupport/BackendTest.h"
#include "testsupport/CatalogOverride.h"
#include "testsupport/EngineFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using testing::Rows;

using testing::kDownloadController;
using testing::kDownloadGroup;

// Group 12 on controller 5 (XAddr NULL). Direct credentials: 1 (two
// functions at the group), 2 a template, 3 deactivated, 4 only function 32,
// 5 at another group. Function group 40 (index 5 on the controller, extension
// "12") is extended to the group; its credentials are 6, 7 (a template) and
// 8 (deactivated).
template <class Param>
class CredentialDownloadSite : public testing::OnBackend<Param> {
 protected:
  testing::EngineFixture env{this->SiteBackend()};

  void SetUp() override {
    testing::OnBackend<Param>::SetUp();
    if (this->IsSkipped()) return;
    testing::SiteBuilder(env.owner())
        .Controller(kDownloadController, {.portAddr = 1, .xAddr = std::nullopt, .dtAddr = 3})
        .MasterDoorGroup(12, "Lobby", {})
        .MasterDoorGroup(13, "Other", {})
        .Credential(1)
        .Credential(2, {.isTemplate = true})
        .Credential(3, {.activated = false})
        .Credential(4)
        .Credential(5)
        .Credential(6)
        .Credential(7, {.isTemplate = true})
        .Credential(8, {.activated = false})
        .CredentialFunction(1, 1, 12)
        .CredentialFunction(1, 2, 12)
        .CredentialFunction(2, 1, 12)
        .CredentialFunction(3, 1, 12)
        .CredentialFunction(4, 32, 12)
        .CredentialFunction(5, 1, 13)
        .FunctionGroup(40, "Night staff", {6, 7, 8})
        .FunctionGroupExtension(400, 40, "12")
        .ExtensionFunction(4000, 400, 12, 1)
        .FunctionGroupIndex(40, kDownloadController, 5);
    ResetTransactionIDs();
  }

  // What the controller holds while the group has zone index 2 there (the
  // function group's credentials as stored before 7 and 8 changed).
  void GroupOnControllerWithZone2() {
    testing::SiteBuilder(env.owner())
        .PanelCredentialZone(kDownloadController, 12, 1, 2)
        .PanelFunctionGroupCredential(kDownloadController, 12, 6)
        .PanelFunctionGroupCredential(kDownloadController, 12, 7)
        .PanelFunctionGroupCredential(kDownloadController, 12, 8);
    env.owner().Execute(
        "INSERT INTO PanelFunctionGroupExtensionZones (FunctiongroupExtensionFunctionID, "
        "ControllerID, FunctionGroupIndex, MasterAccessZoneIndex) VALUES (4000, 5, 5, 2)");
  }

  static void SetSnapshot(DynArray<MasterAccessZoneEntry>& list, bool& empty, Byte zone_index) {
    list.Erase();
    empty = zone_index == 0;
    if (empty) return;
    MasterAccessZoneEntry e;
    e.ControllerID = kDownloadController;
    e.MasterAccessZoneIndex = zone_index;
    list.Append(e);
  }

  Rows Staged() {
    return env.RowsOf(
        "SELECT TranID, ControllerID, DeviceType, DeviceID, WorkstationName, OperatorID, "
        "ServerName, PortAddr, XAddr, DTAddr FROM MDGTempTransactionSets ORDER BY DeviceID");
  }
  Rows Queued() {
    return env.RowsOf(
        "SELECT TranID, ControllerID, DeviceType, DeviceID, XAddr FROM TransactionSets "
        "ORDER BY TranID, DeviceID");
  }
  // Credential zones (C), function group credentials (F) and extension zones
  // (X) stored for the controller.
  Rows Stored() {
    return env.RowsOf(
        "SELECT 'C', CredentialID, MasterAccessZoneIndex FROM PanelCredentialZones "
        "UNION ALL SELECT 'F', CredentialID, 0 FROM PanelFunctionGroupCredentials "
        "UNION ALL SELECT 'X', FunctiongroupExtensionFunctionID, MasterAccessZoneIndex "
        "FROM PanelFunctionGroupExtensionZones ORDER BY 1, 2");
  }
};

using CredentialDownloadTest = CredentialDownloadSite<db::Backend>;

struct ChangeKindCase {
  const char* name;
  Byte before_zone;  // 0: the group had no zone on the controller
  Byte after_zone;   // 0: it has none afterwards
  Rows staged;
  Rows queued;
  std::vector<Long> ids;
  Rows stored;
  Rows log;  // every log line but the statements themselves, in order
};

const ChangeKindCase kChangeKindCases[] = {
    {"add",
     0,
     3,
     {"0,5,ADD_CREDENTIAL,1,WS1,7,SERVER1,1,0,3"},
     {"1000,5,UPDATE_FGEXTENSION,400,0", "1001,5,ADD_CREDENTIAL,6,0"},
     {-1, 1000, 1001},
     {"C,1,3", "F,6,0", "X,4000,3"},
     {"Beginning to update users and function groups for controller: 5",
      "Inserted into MDGTempTransactionSets table: 1 transactions (ADD_CREDENTIAL)  for "
      "controller id=5",
      "Inserted 1 transactions (UPDATE_FGEXTENSION) for controller id=5",
      "Added command: UPDATE_FGEXTENSION, FunctiongroupExtensionID = 400 to controller id = 5",
      "Before executing 'SL_MDG_BatchCreatePanelCredentialZone_FG'",
      "After executing 'SL_MDG_BatchCreatePanelCredentialZone_FG'",
      "Inserted 1 transactions (ADD_CREDENTIAL) for controller id=5",
      "Added command: ADD_CREDENTIAL, CredentialID = 6 to controller id = 5",
      "Finished updating users and function groups for controller: 5"}},
    {"rezone",
     2,
     3,
     {"0,5,REZONE_CREDENTIAL,1,WS1,7,SERVER1,1,0,3"},
     {"1000,5,UPDATE_FGEXTENSION,400,0"},
     {-1, 1000},
     {"C,1,3", "F,6,0", "F,7,0", "F,8,0", "X,4000,3"},
     {"Beginning to update users and function groups for controller: 5",
      "Inserted into MDGTempTransactionSets table: 1 transactions (REZONE_CREDENTIAL)  for "
      "controller id=5",
      "Inserted 1 transactions (UPDATE_FGEXTENSION) for controller id=5",
      "Added command: UPDATE_FGEXTENSION, FunctiongroupExtensionID = 400 to controller id = 5",
      "Finished updating users and function groups for controller: 5"}},
    {"remove",
     2,
     0,
     {"0,5,DELETE_CREDENTIAL,1,WS1,7,SERVER1,1,0,3"},
     {"1000,5,DELETE_FGEXTENSION,327938,0", "1001,5,DELETE_CREDENTIAL,6,0"},
     {-1, 1000, 1001},
     {},
     {"Inserted into MDGTempTransactionSets table: 1 transactions (DELETE_CREDENTIAL)  for "
      "controller id=5",
      "Inserted 1 transactions (DELETE_FGEXTENSION) for controller id=5",
      "Added command: DELETE_FGEXTENSION, FunctiongroupExtensionID = 400 to controller id = 5",
      "Inserted 1 transactions (DELETE_CREDENTIAL) for controller id=5",
      "Added command: DELETE_CREDENTIAL, CredentialID = 6 to controller id = 5"}},
};

void PrintTo(const ChangeKindCase& c, std::ostream* os) {
  *os << c.name;
}

class ChangeKindTest : public CredentialDownloadSite<std::tuple<ChangeKindCase, db::Backend>> {};

// Only credential 1 is staged, once (DISTINCT over its two functions), and
// only credential 6 is queued through the function group: templates,
// deactivated credentials and function 32 never get a command. The log shows
// the order: the group's own credentials, then its function group
// extensions, then the credentials through function groups.
TEST_P(ChangeKindTest, QueuesTheCommandsOfItsKind) {
  const ChangeKindCase& c = std::get<0>(GetParam());
  if (c.before_zone != 0) GroupOnControllerWithZone2();
  ComponentState& s = State();
  SetSnapshot(s.BeforeMasterAccessZone, s.BeforeMAZEmpty, c.before_zone);
  SetSnapshot(s.AfterMasterAccessZone, s.AfterMAZEmpty, c.after_zone);

  if (c.after_zone != 0) {
    UpdateUserAndFuncG(0, kDownloadGroup);
  } else {
    DeleteUserAndFuncG(0, kDownloadGroup);
  }

  EXPECT_EQ(Staged(), c.staged);
  EXPECT_EQ(Queued(), c.queued);
  EXPECT_THAT(s.TransactionIDs.items(), ElementsAreArray(c.ids));
  EXPECT_EQ(Stored(), c.stored);
  Rows log;
  for (const std::string& line : env.LogLines()) {
    if (line.rfind("Inserting into ", 0) != 0) log.push_back(line);
  }
  EXPECT_EQ(log, c.log);
  EXPECT_EQ(env.host->ErrorLocations(), std::vector<std::string>{});
}

MDG_CASES_ON_BOTH_BACKENDS(Kinds, ChangeKindTest, kChangeKindCases);

TEST_P(CredentialDownloadTest, StagingStatementIsLoggedWithItsValues) {
  env.host->computer_name = "O'Brien";
  UpdateUserCredentialsInMDG(kChangeAdd, kDownloadController, 3, kDownloadGroup);
  EXPECT_THAT(
      env.LogLines(),
      Contains("Inserting into MDGTempTransactionSets table: INSERT INTO MDGTempTransactionSets "
               "(TranID, ControllerID, DeviceType, DeviceID, WorkstationName, OperatorID, "
               "ServerName, PortAddr, XAddr, DTAddr) (SELECT DISTINCT 0, 5, N'ADD_CREDENTIAL', "
               "UserCredentials.CredentialID, N'O''Brien', 7, N'SERVER1', 1, 0, 3 FROM "
               "UserCredentials with (nolock) INNER JOIN UserCredentialFunctions with (nolock) "
               "ON UserCredentials.CredentialID = UserCredentialFunctions.CredentialID  WHERE  "
               "[Function]  <> 32 AND MasterDoorGroupID = 12 AND IsTemplate = 0 AND "
               "HostIsActivated = 1)"));
  EXPECT_EQ(Staged(), (Rows{"0,5,ADD_CREDENTIAL,1,O'Brien,7,SERVER1,1,0,3"}));
}

TEST_P(CredentialDownloadTest, GroupWithoutOwnCredentialsStagesNothing) {
  env.connection->ResetStats();
  UpdateUserCredentialsInMDG(kChangeAdd, kDownloadController, 3, 14);  // no credential holds it
  EXPECT_EQ(Staged(), Rows{});
  EXPECT_EQ(Stored(), Rows{});
  EXPECT_EQ(env.connection->stats().calls, 1u);  // only the question whether it has any
}

// However many credentials the group holds, a change runs the same
// statements: credential rows move in set-based statements only.
TEST_P(CredentialDownloadTest, StatementsDoNotGrowWithTheNumberOfCredentials) {
  auto statements_for_add_and_merge = [&] {
    env.owner().Execute("DELETE FROM MDGTempTransactionSets");
    env.owner().Execute("DELETE FROM PanelCredentialZones");
    env.connection->ResetStats();
    UpdateUserCredentialsInMDG(kChangeAdd, kDownloadController, 3, kDownloadGroup);
    OptimizeTranactions();
    return env.connection->stats().statements;
  };
  const auto with_one = statements_for_add_and_merge();
  testing::SiteBuilder(env.owner()).Credentials(100, 500).CredentialFunctions(100, 500, 1, 12);
  const auto with_501 = statements_for_add_and_merge();

  EXPECT_EQ(with_501, with_one);
  EXPECT_EQ(env.RowsOf("SELECT COUNT(*) FROM TransactionSets WHERE TranID = 1001"), Rows{"501"});
}

// The caller closes every transaction this takes, so it is recorded even when
// no credential of the function group qualifies for a command.
TEST_P(CredentialDownloadTest, TransactionIsRecordedEvenWhenNoCredentialQualifies) {
  env.owner().Execute("UPDATE UserCredentials SET HostIsActivated = 0 WHERE CredentialID = 6");

  UpdateUserCredentialsInFG(kChangeAdd, kDownloadController, kDownloadGroup);

  EXPECT_EQ(Queued(), Rows{});
  EXPECT_EQ(env.host->CallsTo("BeginTran").size(), 1u);
  EXPECT_THAT(State().TransactionIDs.items(), ElementsAreArray({-1, 1000}));
}

// The function group's credentials come back with a last row whose flag is
// NULL: that row cannot be read, after credential 6 was queued.
void FailAfterTheSiteRows(db::Connection& conn) {
  conn.SetProcedureCatalog(testing::CatalogOverriding(
      "SL_MDG_FetchUserCredentialsByMasterDoorGroupThroughFGtoAdd",
      [](db::Connection& conn, const db::Args& args, db::OutputValues& out) {
        db::Recordset site = testing::SiteProcedure(
            "SL_MDG_FetchUserCredentialsByMasterDoorGroupThroughFGtoAdd")(conn, args, out);
        std::vector<db::Row> rows = site.Rows();
        rows.push_back({db::Value(9), db::Value(), db::Value(1)});
        return db::Recordset(site.Columns(), rows);
      }));
}

TEST_P(CredentialDownloadTest, FailedRowLeavesNothingQueuedUnderAnUnclosedTransaction) {
  FailAfterTheSiteRows(*env.connection);

  UpdateUserCredentialsInFG(kChangeAdd, kDownloadController, kDownloadGroup);

  EXPECT_EQ(Queued(), Rows{});
  EXPECT_EQ(Stored(), Rows{});
  EXPECT_THAT(State().TransactionIDs.items(), ElementsAreArray({-1}));
  ASSERT_EQ(env.host->CallsTo("LogError").size(), 1u);
  EXPECT_EQ(env.host->CallsTo("LogError")[0].args[0], "12");
  EXPECT_EQ(env.host->CallsTo("LogError")[0].args[2], "MMasterDoorGroup:UpdateUserCredentialsInFG");
}

// A save keeps the log open and buffers its lines; one that fails still
// shows every line up to the error while the error is reported (the host
// may stop the program there), and every later one once the save ends.
TEST_P(CredentialDownloadTest, ASaveThatFailsHasWrittenEveryLogLineByTheErrorReport) {
  FailAfterTheSiteRows(*env.connection);
  std::vector<std::string> at_report;
  env.host->on_log_error = [&] { at_report = env.LogLines(); };
  {
    const LogFileHold save;
    UpdateUserCredentialsInFG(kChangeAdd, kDownloadController, kDownloadGroup);
    ASSERT_EQ(env.host->CallsTo("LogError").size(), 1u);
    EXPECT_THAT(at_report, Contains("After executing 'SL_MDG_BatchCreatePanelCredentialZone_FG'"));
    EXPECT_THAT(at_report,
                Contains("Added command: ADD_CREDENTIAL, CredentialID = 6 to controller id = 5"));
    WriteToLogFile("the save goes on after the error");
  }
  EXPECT_THAT(env.LogLines(), Contains("the save goes on after the error"));
}

MDG_ON_BOTH_BACKENDS(CredentialDownloadTest);

}  // namespace
}  // namespace mdg
