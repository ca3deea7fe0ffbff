// Database locks on a master door group's credentials and function groups:
// who sees whose locks, what a lock takes and what an unlock releases.
#include <gtest/gtest.h>

#include "platform/errors/Error.h"
#include "testsupport/ErrorNumber.h"
#include "testsupport/SiteBuilder.h"
#include "testsupport/TempSite.h"

namespace mdg::database {
namespace {

using testing::CountRows;
using testing::LongColumn;
using testing::SiteBuilder;

constexpr const char* kAreCredentialsLocked = "SL_MDG_AreMasterDoorGroupUserCredentialsLocked";
constexpr const char* kAreFGsLocked = "SL_MDG_AreMasterDoorGroupFGsLocked";

// Group 5 holds credential 100 directly, template 101 directly, and 102
// through function group 20, which is extended to it. Credential 103 and
// function group 21 belong to group 6 only.
class LockProcedures : public ::testing::Test {
 protected:
  void SetUp() override {
    SiteBuilder(site_.owner())
        .Controller(1, {.zones = {1}})
        .DoorGroup(10, "Lobby", {{1, 1}})
        .MasterDoorGroup(5, "Main", {10})
        .MasterDoorGroup(6, "Side", {10})
        .Credential(100, {.user = 1})
        .Credential(101, {.isTemplate = true})
        .Credential(102, {.user = 2})
        .Credential(103, {.user = 3})
        .CredentialFunction(100, 1, 5)
        .CredentialFunction(101, 1, 5)
        .CredentialFunction(103, 1, 6)
        .FunctionGroup(20, "Night", {102})
        .FunctionGroupExtension(30, 20, "12")
        .ExtensionFunction(40, 30, 5, 1)
        .FunctionGroup(21, "Day", {103})
        .FunctionGroupExtension(31, 21, "07")
        .ExtensionFunction(41, 31, 6, 1);
    conn_ = site_.OpenInRole();
  }
  void Hold(const char* table, const char* key, long id, const char* op, const char* ws) {
    site_.owner().Execute(std::string("INSERT INTO ") + table + " (" + key +
                              ", OperatorName, WorkstationName) VALUES (?, ?, ?)",
                          {id, op, ws});
  }
  std::vector<long> Held(const char* table, const char* key, const char* op, const char* ws) {
    return LongColumn(conn_->Query(std::string("SELECT ") + key + " AS id FROM " + table +
                                       " WHERE OperatorName = ? AND WorkstationName = ?"
                                       " ORDER BY " +
                                       key,
                                   {op, ws}),
                      "id");
  }

  testing::TempSite site_;
  std::unique_ptr<db::Connection> conn_;
};

TEST_F(LockProcedures, OthersLocksAreSeenOwnLocksAreNot) {
  const struct {
    const char* what;
    const char* procedure;
    const char* table;
    const char* key;
    long locked;
    const char* op;
    const char* ws;
    std::vector<long> seen;  // by alice at WS1
  } cases[] = {
      {"another operator",
       kAreCredentialsLocked,
       "CredentialLocks",
       "CredentialID",
       100,
       "bob",
       "WS1",
       {100}},
      {"the same operator at another workstation",
       kAreCredentialsLocked,
       "CredentialLocks",
       "CredentialID",
       100,
       "alice",
       "WS2",
       {100}},
      {"the caller's own lock",
       kAreCredentialsLocked,
       "CredentialLocks",
       "CredentialID",
       100,
       "alice",
       "WS1",
       {}},
      {"the caller's own lock, names in other case",
       kAreCredentialsLocked,
       "CredentialLocks",
       "CredentialID",
       100,
       "ALICE",
       "ws1",
       {}},
      {"a template credential",
       kAreCredentialsLocked,
       "CredentialLocks",
       "CredentialID",
       101,
       "bob",
       "WS1",
       {101}},
      {"a credential through a function group",
       kAreCredentialsLocked,
       "CredentialLocks",
       "CredentialID",
       102,
       "bob",
       "WS1",
       {102}},
      {"another group's credential",
       kAreCredentialsLocked,
       "CredentialLocks",
       "CredentialID",
       103,
       "bob",
       "WS1",
       {}},
      {"a function group by another operator",
       kAreFGsLocked,
       "FunctionGroupLocks",
       "FunctionGroupID",
       20,
       "bob",
       "WS1",
       {20}},
      {"a function group at another workstation",
       kAreFGsLocked,
       "FunctionGroupLocks",
       "FunctionGroupID",
       20,
       "alice",
       "WS2",
       {20}},
      {"the caller's own function group lock",
       kAreFGsLocked,
       "FunctionGroupLocks",
       "FunctionGroupID",
       20,
       "alice",
       "WS1",
       {}},
      {"another group's function group",
       kAreFGsLocked,
       "FunctionGroupLocks",
       "FunctionGroupID",
       21,
       "bob",
       "WS1",
       {}},
  };
  for (const auto& tc : cases) {
    site_.owner().Execute("DELETE FROM CredentialLocks");
    site_.owner().Execute("DELETE FROM FunctionGroupLocks");
    Hold(tc.table, tc.key, tc.locked, tc.op, tc.ws);
    auto rs = conn_->Call(tc.procedure, {5, "alice", "WS1"});
    const char* column =
        tc.table == std::string("CredentialLocks") ? "CredentialID" : "FunctiongroupID";
    EXPECT_EQ(LongColumn(rs, column), tc.seen) << tc.what;
    if (!rs.IsEOF()) {
      EXPECT_EQ(rs.Field("OperatorName").AsString(), tc.op) << tc.what;
      EXPECT_EQ(rs.Field("WorkstationName").AsString(), tc.ws) << tc.what;
    }
  }
}

TEST_F(LockProcedures, ACredentialRowSaysWhetherItIsATemplate) {
  Hold("CredentialLocks", "CredentialID", 100, "bob", "WS1");
  Hold("CredentialLocks", "CredentialID", 101, "bob", "WS1");
  auto rs = conn_->Call(kAreCredentialsLocked, {5, "alice", "WS1"});
  EXPECT_FALSE(rs.Field("IsTemplate").AsBool());
  rs.MoveNext();
  EXPECT_TRUE(rs.Field("IsTemplate").AsBool());
}

TEST_F(LockProcedures, WithoutTheCallersNameEveryLockCounts) {
  Hold("CredentialLocks", "CredentialID", 100, "alice", "WS1");
  EXPECT_EQ(LongColumn(conn_->Call(kAreCredentialsLocked, {5}), "CredentialID"),
            (std::vector<long>{100}));
  EXPECT_EQ(testing::ErrorNumberOf([&] {
              conn_->Call(kAreCredentialsLocked, {5, "alice"});
            }),
            err::kDatabaseError)
      << "an operator without a workstation names no holder";
}

TEST_F(LockProcedures, LockingTakesEverythingOfTheGroupInTheHoldersName) {
  conn_->Call("SL_MDG_LockMasterDoorGroupCredentials", {5, "alice", "WS1"});
  conn_->Call("SL_MDG_LockMasterDoorGroupFGs", {5, "alice", "WS1"});
  EXPECT_EQ(Held("CredentialLocks", "CredentialID", "alice", "WS1"),
            (std::vector<long>{100, 101, 102}));
  EXPECT_EQ(Held("FunctionGroupLocks", "FunctionGroupID", "alice", "WS1"), (std::vector<long>{20}));
  // Taking them again changes nothing, and the holder still sees none.
  conn_->Call("SL_MDG_LockMasterDoorGroupCredentials", {5, "alice", "WS1"});
  EXPECT_EQ(CountRows(*conn_, "SELECT COUNT(*) FROM CredentialLocks"), 3);
  EXPECT_TRUE(conn_->Call(kAreCredentialsLocked, {5, "alice", "WS1"}).IsEOF());
  EXPECT_EQ(LongColumn(conn_->Call(kAreCredentialsLocked, {5, "bob", "WS2"}), "CredentialID"),
            (std::vector<long>{100, 101, 102}));
}

TEST_F(LockProcedures, LockingWhatAnotherHolderHasTakesNothing) {
  Hold("CredentialLocks", "CredentialID", 102, "bob", "WS2");
  EXPECT_EQ(testing::ErrorNumberOf([&] {
              conn_->Call("SL_MDG_LockMasterDoorGroupCredentials", {5, "alice", "WS1"});
            }),
            err::kDatabaseError);
  EXPECT_TRUE(Held("CredentialLocks", "CredentialID", "alice", "WS1").empty());
  EXPECT_EQ(Held("CredentialLocks", "CredentialID", "bob", "WS2"), (std::vector<long>{102}));
}

TEST_F(LockProcedures, UnlockingReleasesOnlyTheHoldersLocksOfTheGroup) {
  conn_->Call("SL_MDG_LockMasterDoorGroupCredentials", {5, "alice", "WS1"});
  conn_->Call("SL_MDG_LockMasterDoorGroupFGs", {5, "alice", "WS1"});
  Hold("CredentialLocks", "CredentialID", 103, "alice", "WS1");  // group 6's
  Hold("FunctionGroupLocks", "FunctionGroupID", 21, "alice", "WS1");
  const struct {
    const char* op;
    const char* ws;
    std::vector<long> credentialsLeft;
    std::vector<long> groupsLeft;
  } cases[] = {
      {"bob", "WS1", {100, 101, 102, 103}, {20, 21}},    // another operator
      {"alice", "WS2", {100, 101, 102, 103}, {20, 21}},  // another workstation
      {"alice", "WS1", {103}, {21}},                     // the holder
  };
  for (const auto& tc : cases) {
    conn_->Call("SL_MDG_UnLockMasterDoorGroupCredentials", {5, tc.op, tc.ws});
    conn_->Call("SL_MDG_UnLockMasterDoorGroupFGs", {5, tc.op, tc.ws});
    EXPECT_EQ(Held("CredentialLocks", "CredentialID", "alice", "WS1"), tc.credentialsLeft)
        << tc.op << " at " << tc.ws;
    EXPECT_EQ(Held("FunctionGroupLocks", "FunctionGroupID", "alice", "WS1"), tc.groupsLeft)
        << tc.op << " at " << tc.ws;
  }
}

}  // namespace
}  // namespace mdg::database
