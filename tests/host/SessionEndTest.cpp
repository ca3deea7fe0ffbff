// A workstation whose connection to the database server ends (a crash, a
// lost network) stops holding its locks at once: the server releases its
// session's lock with the connection, so every other workstation takes its
// component, credential and function group locks over without waiting for
// its lease to run out. (On SQLite the holder runs in a process of the
// workstation, and its ending is judged there: ComponentLockTest.)
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HostSite.h"
#include "database/Sessions.h"
#include "testsupport/BackendTest.h"
#include "testsupport/SiteBuilder.h"

namespace mdg::hostapp {
namespace {

constexpr Long kGroup = 5;

std::vector<long> Ids(db::Recordset rs, const char* column) {
  std::vector<long> ids;
  for (; !rs.IsEOF(); rs.MoveNext()) ids.push_back(rs[column].AsLong());
  return ids;
}

// Group 5 holds credential 100 directly, and function group 30 (with its
// member 101) through an extension. Smith at WS-1 holds the group's
// component lock and its credential and function group locks.
class SessionEndTest : public testing::OnBothBackends {
 protected:
  void SetUp() override {
    testing::OnBothBackends::SetUp();
    if (IsSkipped()) return;
    host_ = std::make_unique<HostSite>(GetParam());
    host_->AddOperator(7, "Smith");
    host_->AddOperator(8, "Jones");
    testing::SiteBuilder(host_->site.owner())
        .MasterDoorGroup(kGroup, "Main", {})
        .User(1, "Ann", "Archer")
        .Credential(100, {.user = 1})
        .Credential(101, {.user = 1})
        .CredentialFunction(100, 1, kGroup)
        .FunctionGroup(30, "Cleaners", {101})
        .FunctionGroupExtension(300, 30, "1")
        .ExtensionFunction(3000, 300, kGroup, 1);
    smith_ = host_->LogOn("Smith", "WS-1");
    smith_->LockComponent(kMasterDoorGroupComponentType, kGroup);
    smith_component_ = host_->site.OpenInRole();
    smith_component_->Call("SL_MDG_LockMasterDoorGroupCredentials", {kGroup, "Smith", "WS-1"});
    smith_component_->Call("SL_MDG_LockMasterDoorGroupFGs", {kGroup, "Smith", "WS-1"});
    jones_ = host_->LogOn("Jones", "WS-2");
    jones_component_ = host_->site.OpenInRole();
  }

  // What Jones at WS-2 sees held by someone else.
  std::string ComponentSeenByJones() {
    std::string holder, detail;
    return jones_->ComponentIsLocked(kMasterDoorGroupComponentType, kGroup, holder, detail)
               ? holder
               : "free";
  }
  std::vector<long> CredentialsSeenByJones() {
    return Ids(jones_component_->Call("SL_MDG_AreMasterDoorGroupUserCredentialsLocked",
                                      {kGroup, "Jones", "WS-2"}),
               "CredentialID");
  }
  std::vector<long> FunctionGroupsSeenByJones() {
    return Ids(
        jones_component_->Call("SL_MDG_AreMasterDoorGroupFGsLocked", {kGroup, "Jones", "WS-2"}),
        "FunctiongroupID");
  }

  // Ends the server connection that holds Smith's session, as a crash or a
  // lost network would, and waits until the server has ended it.
  void EndSmithsConnection() {
    const long ended = host_->Count(
        "SELECT count(*) AS n FROM (SELECT pg_terminate_backend(pid, 60000) AS t"
        " FROM pg_locks WHERE locktype = 'advisory' AND objsubid = 2"
        " AND classid = CAST(7170389 AS oid)"
        " AND objid = CAST(? AS integer)::oid) k WHERE k.t",
        {db::Value(smith_->SessionID())});
    ASSERT_EQ(ended, 1) << "one connection held Smith's session";
  }

  std::unique_ptr<HostSite> host_;
  std::unique_ptr<HostClient> smith_, jones_;
  std::unique_ptr<db::Connection> smith_component_, jones_component_;
};

TEST_P(SessionEndTest, ALockHolderWhoseConnectionEndsIsTakenOverAtOnce) {
  ASSERT_EQ(ComponentSeenByJones(), "Operator Smith");
  ASSERT_EQ(CredentialsSeenByJones(), (std::vector<long>{100, 101}));
  ASSERT_EQ(FunctionGroupsSeenByJones(), (std::vector<long>{30}));

  EndSmithsConnection();

  // Smith's lease runs for minutes yet: only the server's word frees them.
  EXPECT_EQ(host_->Count("SELECT count(*) AS n FROM HostSessions WHERE SessionID = ?"
                         " AND LeaseExpiresAt > ?",
                         {db::Value(smith_->SessionID()), db::Value(database::NowSeconds())}),
            1);
  EXPECT_EQ(ComponentSeenByJones(), "free");
  EXPECT_EQ(CredentialsSeenByJones(), std::vector<long>{});
  EXPECT_EQ(FunctionGroupsSeenByJones(), std::vector<long>{});

  jones_->LockComponent(kMasterDoorGroupComponentType, kGroup);
  jones_component_->Call("SL_MDG_LockMasterDoorGroupCredentials", {kGroup, "Jones", "WS-2"});
  jones_component_->Call("SL_MDG_LockMasterDoorGroupFGs", {kGroup, "Jones", "WS-2"});
  EXPECT_EQ(testing::CredentialsLocked(*jones_component_, "SessionID = ?1",
                                       {db::Value(jones_->SessionID())}),
            (std::vector<long>{100, 101}));
  EXPECT_EQ(host_->Count("SELECT count(*) AS n FROM FunctionGroupLocks WHERE SessionID = ?",
                         {db::Value(jones_->SessionID())}),
            1);
  // One audit entry per kind of lock taken over, each saying why.
  EXPECT_EQ(host_->Count("SELECT count(*) AS n FROM HostAuditLog WHERE EntryKind = 'Lock'"
                         " AND OperatorName = 'Jones' AND EventText LIKE ?",
                         {db::Value("%from Smith at WS-1: its holder's connection to the "
                                    "database server has ended")}),
            3);
}

// The session's lock lives as long as its connection, and no longer than
// its session: a client object that ends normally leaves nothing held.
TEST_P(SessionEndTest, AClosedSessionLeavesNoLockOnTheServer) {
  const Long session = smith_->SessionID();
  const auto held = [&] { return jones_component_->SessionLockHeld(session); };
  EXPECT_TRUE(held());
  smith_component_->Call("SL_MDG_UnLockMasterDoorGroupCredentials", {kGroup, "Smith", "WS-1"});
  smith_component_->Call("SL_MDG_UnLockMasterDoorGroupFGs", {kGroup, "Smith", "WS-1"});
  smith_.reset();
  EXPECT_FALSE(held());
}

// Only a server keeps locks for a connection.
INSTANTIATE_TEST_SUITE_P(On, SessionEndTest, ::testing::Values(db::Backend::kPostgres),
                         testing::BackendName);

}  // namespace
}  // namespace mdg::hostapp
