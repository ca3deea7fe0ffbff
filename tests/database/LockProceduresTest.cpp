// Database locks on a master door group's credentials and function groups:
// who sees whose locks, what a lock takes and what an unlock releases.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "database/Sessions.h"
#include "platform/errors/Error.h"
#include "testsupport/BackendTest.h"
#include "testsupport/ErrorNumber.h"
#include "testsupport/SiteBuilder.h"

namespace mdg::database {
namespace {

using testing::CountRows;
using testing::CredentialsLockedBy;
using testing::LongColumn;
using testing::SiteBuilder;

constexpr const char* kAreCredentialsLocked = "SL_MDG_AreMasterDoorGroupUserCredentialsLocked";
constexpr const char* kAreFGsLocked = "SL_MDG_AreMasterDoorGroupFGsLocked";

// Group 5 holds credential 100 directly, template 101 directly, and 102
// through function group 20, which is extended to it. Credential 103 and
// function group 21 belong to group 6 only.
class LockProcedures : public testing::BackendTest {
 protected:
  // Seeds both groups through the owner connection and opens the role connection last. The skip
  // has to be checked here as well, because leaving the base SetUp early does not leave this one.
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    // CredentialFunction takes credential, function and master door group, and ExtensionFunction
    // its own ID, extension, master door group and function. So 102 has no direct row: it reaches
    // group 5 through function group 20, extension 30 and row 40.
    SiteBuilder(site().owner())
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
    conn_ = site().OpenInRole();
  }
  // Writes a lock row directly, which lets a test set up a holder that the lock procedures would
  // refuse. Table and key are joined into the text because SQL cannot bind identifiers; the values
  // are bound. The row names no session.
  void Hold(const char* table, const char* key, long id, const char* op, const char* ws) {
    site().owner().Execute(std::string("INSERT INTO ") + table + " (" + key +
                               ", OperatorName, WorkstationName) VALUES (?, ?, ?)",
                           {id, op, ws});
  }
  // Sees only rows in the given table. Credentials covered by a lock on their whole group have no
  // row in CredentialLocks, so tests use CredentialsLockedBy for those and this for function
  // groups.
  std::vector<long> Held(const char* table, const char* key, const char* op, const char* ws) {
    return LongColumn(conn_->Query(std::string("SELECT ") + key + " AS id FROM " + table +
                                       " WHERE OperatorName = ? AND WorkstationName = ?"
                                       " ORDER BY " +
                                       key,
                                   {op, ws}),
                      "id");
  }
  std::unique_ptr<db::Connection> conn_;
};

// Each case places one lock and lets alice at WS1 ask about group 5. A lock is her own only if
// operator and workstation both match, ignoring case, and a lock on something outside group 5 is
// not reported.
TEST_P(LockProcedures, OthersLocksAreSeenOwnLocksAreNot) {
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
    // Both tables are emptied, since the cases switch between them and a lock from an earlier case
    // would show up in this one.
    site().owner().Execute("DELETE FROM CredentialLocks");
    site().owner().Execute("DELETE FROM FunctionGroupLocks");
    Hold(tc.table, tc.key, tc.locked, tc.op, tc.ws);
    auto rs = conn_->Call(tc.procedure, {5, "alice", "WS1"});
    // The function group procedure spells its result column differently from the lock table's key.
    // The comparison goes through std::string because comparing two const char* would compare
    // addresses.
    const char* column =
        tc.table == std::string("CredentialLocks") ? "CredentialID" : "FunctiongroupID";
    EXPECT_EQ(LongColumn(rs, column), tc.seen) << tc.what;
    // Where a lock is reported, the row must also name who holds it and where.
    if (!rs.IsEOF()) {
      EXPECT_EQ(rs.Field("OperatorName").AsString(), tc.op) << tc.what;
      EXPECT_EQ(rs.Field("WorkstationName").AsString(), tc.ws) << tc.what;
    }
  }
}

// Relies on rows coming in credential order: 100, an ordinary credential, is read first and 101,
// the template, second.
TEST_P(LockProcedures, ACredentialRowSaysWhetherItIsATemplate) {
  Hold("CredentialLocks", "CredentialID", 100, "bob", "WS1");
  Hold("CredentialLocks", "CredentialID", 101, "bob", "WS1");
  auto rs = conn_->Call(kAreCredentialsLocked, {5, "alice", "WS1"});
  EXPECT_FALSE(rs.Field("IsTemplate").AsBool());
  rs.MoveNext();
  EXPECT_TRUE(rs.Field("IsTemplate").AsBool());
}

// With only the group ID there is no caller to leave out, so even alice's lock at WS1 is listed.
// Operator and workstation go together: giving just the first is an error, not a search by
// operator.
TEST_P(LockProcedures, WithoutTheCallersNameEveryLockCounts) {
  Hold("CredentialLocks", "CredentialID", 100, "alice", "WS1");
  EXPECT_EQ(LongColumn(conn_->Call(kAreCredentialsLocked, {5}), "CredentialID"),
            (std::vector<long>{100}));
  EXPECT_EQ(testing::ErrorNumberOf([&] {
              conn_->Call(kAreCredentialsLocked, {5, "alice"});
            }),
            err::kDatabaseError)
      << "an operator without a workstation names no holder";
}

// The two kinds are stored differently. Credentials are covered by a single row for the group,
// from which 100, 101 and 102 are worked out, while function group 20 gets a row of its own in
// FunctionGroupLocks.
TEST_P(LockProcedures, LockingTakesEverythingOfTheGroupInTheHoldersName) {
  conn_->Call("SL_MDG_LockMasterDoorGroupCredentials", {5, "alice", "WS1"});
  conn_->Call("SL_MDG_LockMasterDoorGroupFGs", {5, "alice", "WS1"});
  EXPECT_EQ(CredentialsLockedBy(*conn_, "alice", "WS1"), (std::vector<long>{100, 101, 102}));
  EXPECT_EQ(Held("FunctionGroupLocks", "FunctionGroupID", "alice", "WS1"), (std::vector<long>{20}));
  // One row for the group, whatever it holds; taking it again changes
  // nothing, and the holder still sees none.
  conn_->Call("SL_MDG_LockMasterDoorGroupCredentials", {5, "alice", "WS1"});
  EXPECT_EQ(CountRows(*conn_, "SELECT COUNT(*) FROM MasterDoorGroupCredentialLocks"), 1);
  EXPECT_EQ(CountRows(*conn_, "SELECT COUNT(*) FROM CredentialLocks"), 0);
  // The same group row gives two answers: nothing for its holder, and all three credentials for
  // bob at WS2.
  EXPECT_TRUE(conn_->Call(kAreCredentialsLocked, {5, "alice", "WS1"}).IsEOF());
  EXPECT_EQ(LongColumn(conn_->Call(kAreCredentialsLocked, {5, "bob", "WS2"}), "CredentialID"),
            (std::vector<long>{100, 101, 102}));
}

// An ID is a Long: one past its range is an overflow, never the group whose
// ID it would wrap to (2^32 + 5 is group 5 in its low 32 bits).
TEST_P(LockProcedures, AGroupIdBeyondALongIsAnOverflowNotAnotherGroup) {
  // 4294967296 + 5 = 4294967301. The shift needs the LL suffix, as shifting a 32-bit int by 32 is
  // undefined.
  const long long wrapsToFive = (1LL << 32) + 5;
  // The check, lock and unlock procedures for both kinds are covered, since each takes the group
  // ID from its caller.
  for (const char* procedure :
       {kAreCredentialsLocked, kAreFGsLocked, "SL_MDG_LockMasterDoorGroupCredentials",
        "SL_MDG_LockMasterDoorGroupFGs", "SL_MDG_UnLockMasterDoorGroupCredentials",
        "SL_MDG_UnLockMasterDoorGroupFGs"}) {
    EXPECT_EQ(testing::ErrorNumberOf([&] {
                conn_->Call(procedure, {wrapsToFive, "alice", "WS1"});
              }),
              err::kOverflow)
        << procedure;
  }
  // Had one of the lock calls wrapped the ID to 5, a row would be left in one of these tables.
  EXPECT_EQ(CountRows(*conn_, "SELECT COUNT(*) FROM CredentialLocks"), 0);
  EXPECT_EQ(CountRows(*conn_, "SELECT COUNT(*) FROM MasterDoorGroupCredentialLocks"), 0);
  EXPECT_EQ(CountRows(*conn_, "SELECT COUNT(*) FROM FunctionGroupLocks"), 0);
}

// A lock is all or nothing: bob holds only 102, yet alice does not get 100 and 101 either, and
// bob's lock is left as it was.
TEST_P(LockProcedures, LockingWhatAnotherHolderHasTakesNothing) {
  Hold("CredentialLocks", "CredentialID", 102, "bob", "WS2");
  EXPECT_EQ(testing::ErrorNumberOf([&] {
              conn_->Call("SL_MDG_LockMasterDoorGroupCredentials", {5, "alice", "WS1"});
            }),
            err::kLockUnavailable)
      << "the caller may try again once the holder is done";
  EXPECT_TRUE(CredentialsLockedBy(*conn_, "alice", "WS1").empty());
  EXPECT_EQ(CredentialsLockedBy(*conn_, "bob", "WS2"), (std::vector<long>{102}));
}

TEST_P(LockProcedures, UnlockingReleasesOnlyTheHoldersLocksOfTheGroup) {
  conn_->Call("SL_MDG_LockMasterDoorGroupCredentials", {5, "alice", "WS1"});
  conn_->Call("SL_MDG_LockMasterDoorGroupFGs", {5, "alice", "WS1"});
  // These two belong to the same holder but to group 6, so they show that an unlock is limited to
  // the group it names, not just to the holder.
  Hold("CredentialLocks", "CredentialID", 103, "alice", "WS1");  // group 6's
  Hold("FunctionGroupLocks", "FunctionGroupID", 21, "alice", "WS1");
  // The cases build on one another and the holder must come last: once alice at WS1 has unlocked,
  // there would be nothing left to show that the other two release nothing.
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
    // An unlock that finds no lock of the caller's is no error: the first two cases pass through
    // here without releasing anything.
    conn_->Call("SL_MDG_UnLockMasterDoorGroupCredentials", {5, tc.op, tc.ws});
    conn_->Call("SL_MDG_UnLockMasterDoorGroupFGs", {5, tc.op, tc.ws});
    EXPECT_EQ(CredentialsLockedBy(*conn_, "alice", "WS1"), tc.credentialsLeft)
        << tc.op << " at " << tc.ws;
    EXPECT_EQ(Held("FunctionGroupLocks", "FunctionGroupID", "alice", "WS1"), tc.groupsLeft)
        << tc.op << " at " << tc.ws;
  }
}

// A lock on a group covers every credential the group holds while it lasts,
// however it holds it: another group that shares credentials with a locked
// one sees them locked, and a credential that joins a locked group is locked.
TEST_P(LockProcedures, AGroupsLockCoversTheCredentialsItShares) {
  // Group 6 now holds 100, 102 and 103, of which the first two are also in group 5.
  SiteBuilder(site().owner())
      .CredentialFunction(100, 1, 6)     // group 6 shares 100 directly
      .ExtensionFunction(42, 30, 6, 1);  // and 102 through function group 20
  const struct {
    const char* op;
    const char* ws;
    std::vector<long> seen;  // by alice at WS1, for group 5
  } cases[] = {
      {"bob", "WS1", {100, 102}},
      {"alice", "WS2", {100, 102}},
      {"alice", "WS1", {}},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(std::string(tc.op) + " at " + tc.ws + " holds group 6");
    // Clears the locks of the case before: group 6's, and in general any group lock alice obtained
    // on group 5.
    site().owner().Execute("DELETE FROM MasterDoorGroupCredentialLocks");
    conn_->Call("SL_MDG_LockMasterDoorGroupCredentials", {6, tc.op, tc.ws});
    auto rs = conn_->Call(kAreCredentialsLocked, {5, "alice", "WS1"});
    // Only the overlap is reported: 103 is locked as well but is not in group 5, and 101 is in
    // group 5 but not in the locked group.
    EXPECT_EQ(LongColumn(rs, "CredentialID"), tc.seen);
    if (!rs.IsEOF()) {
      EXPECT_EQ(rs.Field("OperatorName").AsString(), tc.op);
    }
    // A shared credential held by someone else blocks the whole group. When alice at WS1 holds
    // group 6 herself, the overlap is her own and group 5 can be locked too.
    const long error = testing::ErrorNumberOf([&] {
      conn_->Call("SL_MDG_LockMasterDoorGroupCredentials", {5, "alice", "WS1"});
    });
    EXPECT_EQ(error, tc.seen.empty() ? 0 : err::kLockUnavailable);
    // Counts group rows: group 6's alone after a refusal, and those of groups 6 and 5 after a
    // success.
    EXPECT_EQ(CountRows(*conn_, "SELECT COUNT(*) FROM MasterDoorGroupCredentialLocks"),
              tc.seen.empty() ? 2 : 1)
        << "a refused lock takes nothing";
  }

  site().owner().Execute("DELETE FROM MasterDoorGroupCredentialLocks");
  conn_->Call("SL_MDG_LockMasterDoorGroupCredentials", {5, "alice", "WS1"});
  // Credential 104 joins group 5 after the lock was taken, with no further lock call. It counts as
  // locked because the group row covers whatever the group holds when someone looks.
  SiteBuilder(site().owner()).Credential(104, {.user = 4}).CredentialFunction(104, 1, 5);
  EXPECT_EQ(CredentialsLockedBy(*conn_, "alice", "WS1"), (std::vector<long>{100, 101, 102, 104}));
  EXPECT_EQ(LongColumn(conn_->Call(kAreCredentialsLocked, {6, "bob", "WS1"}), "CredentialID"),
            (std::vector<long>{100, 102}))
      << "each shared credential once, though the group holds 102 twice";
}

// Holders with a session: whether a lock still blocks depends on whether its
// holder is still there, judged from the caller's workstation.
class LockHolders : public LockProcedures {
 protected:
  // Bob's session on a workstation, as his process left it; on this machine
  // unless boot names another.
  void Session(Long id, const char* workstation, long long pid, long long start,
               long long lease_expires, const char* op = "bob", const char* boot = nullptr) {
    // Without a boot the row carries this machine's own, so the session looks like one started
    // here. Tests pass another boot to stand for a different machine, even one with the same
    // workstation name.
    site().owner().Execute(
        "INSERT INTO HostSessions (SessionID, OperatorName, WorkstationName, BootID, ProcessID,"
        " ProcessStart, LeaseExpiresAt) VALUES (?, ?, ?, ?, ?, ?, ?)",
        {id, op, workstation, boot ? std::string(boot) : self_.boot, pid, start, lease_expires});
    // On a server a session is there while a connection holds its lock.
    if (OnPostgres()) {
      // Opened on first use and kept in the fixture, so the session locks taken on it last beyond
      // this call. Later sessions in the same test share the connection.
      if (!holders_) {
        db::OpenOptions options;
        options.owner = true;
        holders_ = db::Connection::Open(site().connection_string(), options);
      }
      holders_->TakeSessionLock(id);
    }
  }
  void HoldIn(const char* table, const char* key, long id, const char* op, const char* ws,
              std::optional<Long> session) {
    // Works like Hold but fills in SessionID. Without a session the column is set to an empty
    // value, which means a lock that no session vouches for and that stays until released.
    site().owner().Execute(std::string("INSERT INTO ") + table + " (" + key +
                               ", OperatorName, WorkstationName, SessionID) VALUES (?, ?, ?, ?)",
                           {id, op, ws, session ? db::Value(*session) : db::Value()});
  }
  // In the order written (the log has no key: SQLite's row ID, the
  // server's row position, which an insert-only table keeps).
  std::vector<std::string> Takeovers() {
    // Puts each entry into one string of the form "alice@WS1 Master Door Group 5: text", so a test
    // can compare who did it, to what and why in one go. Audit entries of other kinds are left
    // out.
    auto rs = site().owner().Query(
        "SELECT OperatorName || '@' || WorkstationName || ' ' || ComponentKind || ' ' ||"
        " ComponentID || ': ' || EventText AS e FROM HostAuditLog WHERE EntryKind = 'Lock'"
        " ORDER BY " +
        std::string(OnPostgres() ? "ctid" : "rowid"));
    std::vector<std::string> out;
    for (; !rs.IsEOF(); rs.MoveNext()) out.push_back(rs["e"].AsString());
    return out;
  }
  // Identity of the running test process. A session with this ID, start and boot belongs to a
  // process that is certainly alive, and changing the start by one makes it a different process.
  const ProcessIdentity self_ = ThisProcess();
  // Read once per test, and leases are set relative to it: now_ - 1 is past from the start, while
  // now_ + 60 leaves a minute for the test to finish.
  const long long now_ = NowSeconds();
  std::unique_ptr<db::Connection> holders_;
};

// Two rules decide. If the session is on the caller's workstation and machine, the process counts
// and the lease does not: a live process is there even 60 seconds after its lease ended, and a
// differing start time means it has gone despite a valid lease. Anywhere else the lease alone
// counts, even if the row carries this live process's ID. The same workstation name with another
// boot is "elsewhere". A lock whose session has no row is dead, while a lock naming no session is
// held.
TEST_P(LockHolders, ALockBlocksOnlyWhileItsHolderIsThere) {
  const struct {
    const char* what;
    const char* workstation;  // of bob's session; alice asks from WS1
    const char* boot;         // of bob's machine; nullptr: this one
    long long pid, start, lease_expires;
    // Together with the next field this separates two cases: a lock naming a session that has no
    // row, and a lock naming none at all.
    bool session_row;
    bool named;  // the lock names the session
    bool listed;
  } cases[] = {
      {"process running on the caller's workstation", "WS1", nullptr, self_.id, self_.start,
       now_ - 60, true, true, true},
      {"process ID now another process's", "WS1", nullptr, self_.id, self_.start + 1, now_ + 60,
       true, true, false},
      {"lease running on another workstation", "WS2", "b2", 1, 0, now_ + 60, true, true, true},
      {"lease run out on another workstation", "WS2", "b2", self_.id, self_.start, now_ - 1, true,
       true, false},
      {"lease running on another machine of the caller's name", "WS1", "b2", self_.id,
       self_.start + 1, now_ + 60, true, true, true},
      {"lease run out on another machine of the caller's name", "WS1", "b2", self_.id, self_.start,
       now_ - 1, true, true, false},
      {"session closed", "WS2", "b2", 1, 0, now_ + 60, false, true, false},
      {"no session named: held until released", "WS2", "b2", 1, 0, now_ - 60, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // All four tables are cleared: whenever bob's lock proved dead, alice's successful attempt
    // left a group lock behind, and session ID 77 is inserted anew by nearly all cases.
    site().owner().Execute("DELETE FROM CredentialLocks");
    site().owner().Execute("DELETE FROM MasterDoorGroupCredentialLocks");
    site().owner().Execute("DELETE FROM FunctionGroupLocks");
    site().owner().Execute("DELETE FROM HostSessions");
    if (c.session_row) Session(77, c.workstation, c.pid, c.start, c.lease_expires, "bob", c.boot);
    const std::optional<Long> session = c.named ? std::optional<Long>(77) : std::nullopt;
    // Bob holds just 102 and function group 20, so that one stale or live lock decides about the
    // whole group for credentials and for function groups alike.
    HoldIn("CredentialLocks", "CredentialID", 102, "bob", c.workstation, session);
    HoldIn("FunctionGroupLocks", "FunctionGroupID", 20, "bob", c.workstation, session);

    const std::vector<long> credentials = c.listed ? std::vector<long>{102} : std::vector<long>{};
    const std::vector<long> groups = c.listed ? std::vector<long>{20} : std::vector<long>{};
    // Both checks come before the lock attempt, which would replace a dead lock and hide whether
    // the check itself had passed over it.
    EXPECT_EQ(LongColumn(conn_->Call(kAreCredentialsLocked, {5, "alice", "WS1"}), "CredentialID"),
              credentials);
    EXPECT_EQ(LongColumn(conn_->Call(kAreFGsLocked, {5, "alice", "WS1"}), "FunctiongroupID"),
              groups);
    const long error = testing::ErrorNumberOf([&] {
      conn_->Call("SL_MDG_LockMasterDoorGroupCredentials", {5, "alice", "WS1"});
    });
    // Listing and locking must agree: a lock that is reported refuses alice, and one that is not
    // lets her take all three credentials.
    EXPECT_EQ(error, c.listed ? err::kLockUnavailable : 0);
    EXPECT_EQ(CredentialsLockedBy(*conn_, "alice", "WS1"),
              c.listed ? std::vector<long>{} : (std::vector<long>{100, 101, 102}));
  }
}

TEST_P(LockHolders, LockingTakesOverFromAHolderThatHasGoneAndSaysSo) {
  // The row carries this live process and this machine's boot, but WS2 is not the caller's
  // workstation, so the expired lease is enough to call bob gone.
  Session(77, "WS2", self_.id, self_.start, now_ - 1);  // bob's lease ran out
  HoldIn("CredentialLocks", "CredentialID", 100, "bob", "WS2", 77);
  HoldIn("CredentialLocks", "CredentialID", 102, "bob", "WS2", 77);
  HoldIn("CredentialLocks", "CredentialID", 103, "bob", "WS2", 77);  // group 6's: stays
  HoldIn("FunctionGroupLocks", "FunctionGroupID", 20, "bob", "WS2", 77);

  // Each call takes over the dead locks it needs for group 5 and nothing more. Bob keeps 103
  // although his session has gone, because group 5 does not hold it.
  conn_->Call("SL_MDG_LockMasterDoorGroupCredentials", {5, "alice", "WS1"});
  conn_->Call("SL_MDG_LockMasterDoorGroupFGs", {5, "alice", "WS1"});

  EXPECT_EQ(CredentialsLockedBy(*conn_, "alice", "WS1"), (std::vector<long>{100, 101, 102}));
  EXPECT_EQ(Held("FunctionGroupLocks", "FunctionGroupID", "alice", "WS1"), (std::vector<long>{20}));
  EXPECT_EQ(CredentialsLockedBy(*conn_, "bob", "WS2"), (std::vector<long>{103}));
  // One entry per call, in call order, written in the name of the operator taking over. All IDs
  // taken from the holder share the entry: 100 and 102, but not 101, which bob did not hold.
  EXPECT_EQ(Takeovers(), (std::vector<std::string>{
                             "alice@WS1 Master Door Group 5: Took over the locks on credentials "
                             "100, 102 of master door group 5 from bob at WS2: its holder's "
                             "lease has run out",
                             "alice@WS1 Master Door Group 5: Took over the locks on function "
                             "groups 20 of master door group 5 from bob at WS2: its holder's "
                             "lease has run out"}));
}

// A holder that has gone loses its group locks that share a credential with
// the group being locked; its other group locks stay until someone needs
// them.
TEST_P(LockHolders, LockingTakesOverAGroupLockOfAHolderThatHasGone) {
  Session(77, "WS2", self_.id, self_.start, now_ - 1);  // bob's lease ran out
  const struct {
    const char* what;
    bool shares;
  } cases[] = {{"group 6 shares credential 100", true}, {"group 6 shares nothing", false}};
  // In the second case group 6 still holds 103 through function group 21. The groups then simply
  // have no credential in common, so bob's lock is not in the way.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    site().owner().Execute("DELETE FROM MasterDoorGroupCredentialLocks");
    // Removes the direct assignment of 103 made in SetUp as well as that of 100 from the first
    // pass, leaving the sharing to be decided by the case.
    site().owner().Execute("DELETE FROM UserCredentialFunctions WHERE MasterDoorGroupID = 6");
    // Takeovers() reads the whole log, so the first pass's entry would otherwise be counted in the
    // second.
    site().owner().Execute("DELETE FROM HostAuditLog");
    if (c.shares) SiteBuilder(site().owner()).CredentialFunction(100, 1, 6);
    site().owner().Execute(
        "INSERT INTO MasterDoorGroupCredentialLocks"
        " (MasterDoorGroupID, OperatorName, WorkstationName, SessionID) VALUES (6, 'bob', 'WS2', "
        "77)");

    conn_->Call("SL_MDG_LockMasterDoorGroupCredentials", {5, "alice", "WS1"});

    EXPECT_EQ(CredentialsLockedBy(*conn_, "alice", "WS1"), (std::vector<long>{100, 101, 102}));
    // Alice is given group 5 in both cases; what differs is whether bob's row for group 6 is
    // removed or left.
    EXPECT_EQ(CountRows(*conn_,
                        "SELECT COUNT(*) FROM MasterDoorGroupCredentialLocks"
                        " WHERE OperatorName = 'bob'"),
              c.shares ? 0 : 1);
    // The entry names only the shared credential 100, not everything bob's group lock covered, and
    // there is no entry when nothing was taken over.
    EXPECT_EQ(
        Takeovers(),
        c.shares ? std::vector<std::string>{"alice@WS1 Master Door Group 5: Took over the locks on "
                                            "credentials 100 of master door group 5 from bob at "
                                            "WS2: its holder's lease has run out"}
                 : std::vector<std::string>{});
  }
}

// Two processes of one operator at one workstation are two holders: neither
// counts the other's locks as its own, nor releases them.
TEST_P(LockHolders, AnotherSessionOfTheSameOperatorAndWorkstationIsAnotherHolder) {
  Session(77, "WS1", 1, 0, now_ + 60, "alice");  // the first process, still running
  HoldIn("CredentialLocks", "CredentialID", 100, "alice", "WS1", 77);
  // The last argument is the lease in seconds. The calls below pass just operator and workstation,
  // yet must act for this session and not for 77, which has the same names.
  const Long mine = OpenSession(site().owner(), 0, "alice", "WS1", 60);

  // Matching names are not enough to make a lock one's own here: the lock names session 77, so
  // alice's second process sees it as someone else's.
  EXPECT_EQ(LongColumn(conn_->Call(kAreCredentialsLocked, {5, "alice", "WS1"}), "CredentialID"),
            (std::vector<long>{100}));
  conn_->Call("SL_MDG_UnLockMasterDoorGroupCredentials", {5, "alice", "WS1"});
  EXPECT_EQ(CountRows(*conn_, "SELECT COUNT(*) FROM CredentialLocks WHERE SessionID = 77"), 1);

  // Session 77 would otherwise refuse the lock below, as it still holds 100.
  site().owner().Execute("DELETE FROM CredentialLocks");
  conn_->Call("SL_MDG_LockMasterDoorGroupCredentials", {5, "alice", "WS1"});
  // Looks the locks up by session instead of by name, since the names would match both of alice's
  // processes.
  EXPECT_EQ(testing::CredentialsLocked(*conn_, "SessionID = ?1", {mine}),
            (std::vector<long>{100, 101, 102}))
      << "the locks name the caller's session";
  // The lock of session 77 was deleted by the test itself, so there was nothing to take over.
  EXPECT_TRUE(Takeovers().empty());
}

TEST_P(LockHolders, ASiteFromBeforeSessionsGetsThemAndKeepsItsLocks) {
  Hold("CredentialLocks", "CredentialID", 100, "bob", "WS2");
  // Takes the site back to a state without sessions: no session table, and no SessionID in these
  // lock tables. Bob's lock row is kept, and it has no session to lose.
  site().owner().Execute("DROP TABLE HostSessions");
  for (const char* table : {"CredentialLocks", "FunctionGroupLocks", "HostComponentLocks"}) {
    site().owner().Execute(std::string("ALTER TABLE ") + table + " DROP COLUMN SessionID");
  }

  UpgradeForSessions(site().owner());
  UpgradeForSessions(site().owner());  // once is enough; again changes nothing

  EXPECT_EQ(LongColumn(conn_->Call(kAreCredentialsLocked, {5, "alice", "WS1"}), "CredentialID"),
            (std::vector<long>{100}))
      << "a lock from before names no session: held until released";
  // Possible only after the upgrade, which brings back the dropped HostSessions table.
  const Long session = OpenSession(site().owner(), 0, "alice", "WS1", 60);
  // Function groups are locked here because bob still holds credential 100, which would refuse a
  // credential lock. The single row is for function group 20, and it must name the new session.
  conn_->Call("SL_MDG_LockMasterDoorGroupFGs", {5, "alice", "WS1"});
  EXPECT_EQ(CountRows(*conn_, "SELECT COUNT(*) FROM FunctionGroupLocks WHERE SessionID = ?",
                      {db::Value(session)}),
            1);
}

TEST_P(LockHolders, ALeaseIsRenewedUntilItsSessionIsClosed) {
  const Long session = OpenSession(site().owner(), 0, "alice", "WS1", 5);
  // Reads the expiry afresh on each call, so the same check can be made before and after the
  // renewal.
  const auto lease = [&] {
    return site()
        .owner()
        .Query("SELECT LeaseExpiresAt AS e FROM HostSessions WHERE SessionID = ?", {session})
        .Field("e")
        .AsDouble();
  };
  // Both bounds hold however slowly the test runs. This one takes the clock after the session was
  // opened, so it can only be later; the one after the renewal uses now_, which was taken before.
  EXPECT_LE(lease(), static_cast<double>(NowSeconds() + 5));
  EXPECT_TRUE(RenewSession(site().owner(), session, 600));
  EXPECT_GE(lease(), static_cast<double>(now_ + 600));
  // Closing ends the session for good: a renewal then returns false instead of reviving it, and a
  // new session for the same operator and workstation gets a different ID.
  CloseSession(site().owner(), session);
  EXPECT_FALSE(RenewSession(site().owner(), session, 600)) << "a closed session stays closed";
  EXPECT_NE(OpenSession(site().owner(), 0, "alice", "WS1", 5), session)
      << "no session ID is handed out twice";
}

// Each fixture needs its own line: deriving LockHolders from LockProcedures shares the setup and
// helpers, but does not run the base fixture's tests a second time.
MDG_ON_BOTH_BACKENDS(LockProcedures);
MDG_ON_BOTH_BACKENDS(LockHolders);

}  // namespace
}  // namespace mdg::database
