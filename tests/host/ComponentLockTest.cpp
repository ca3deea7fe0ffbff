// Component locks as every workstation on the site sees them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "HostSite.h"
#include "database/Sessions.h"
#include "host/client/HostErrors.h"

namespace mdg::hostapp {
namespace {

// The ID of a process that has ended.
long long DeadProcessId() {
  // The child leaves through _exit, which skips the exit handlers and stream buffers it copied
  // from the test process.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  // Until the wait above collects the child, its ID still belongs to a zombie process. Afterwards
  // the system may give the number out again, so use it soon.
  return child;
}

// Gives a test one site with two operators. Clients from LogOn share that site but hold locks
// separately, even though they run in one process here. SeenBy asks through a chosen client, and
// TakeoversOf reads the audit trail with the owner's connection.
class ComponentLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.AddOperator(7, "Smith");
    host_.AddOperator(8, "Jones");
  }
  // The holder texts when someone else holds the lock, or "free".
  static std::string SeenBy(HostClient& client, Long id,
                            Long type = kMasterDoorGroupComponentType) {
    // The start values would show up in the result if a lock were reported without its holder
    // being filled in.
    std::string holder = "unset", detail = "unset";
    if (!client.ComponentIsLocked(type, id, holder, detail)) return "free";
    return holder + " / " + detail;
  }
  long TakeoversOf(Long id) {
    // The count goes by component ID without its type, so a test that relies on it needs a
    // different ID for each case.
    return host_.Count(
        "SELECT count(*) AS n FROM HostAuditLog WHERE EntryKind = 'Lock' AND ComponentID = ?",
        {db::Value(id)});
  }
  // GoogleTest builds a new fixture for each test, so locks and sessions do not carry over.
  // Clients are locals of the test body and are gone before this member is destroyed.
  HostSite host_;
};

TEST_F(ComponentLockTest, OnlySomeoneElseSeesTheLock) {
  auto smith = host_.LogOn("Smith", "WS-1");
  auto jones = host_.LogOn("Jones", "WS-2");
  auto smith_elsewhere = host_.LogOn("Smith", "WS-2");
  // Another client object of the same operator at the same workstation (a
  // second process): someone else too. Host names ignore case.
  auto smith_again = host_.LogOn("Smith", "ws-1");

  smith->LockComponent(kMasterDoorGroupComponentType, 12);
  // The holder itself gets "free", because the question is whether someone else has the lock. The
  // last two rows change the ID and then the type, showing that both identify a lock.
  struct Case {
    HostClient* client;
    Long type, id;
    const char* expected;
  } cases[] = {
      {jones.get(), kMasterDoorGroupComponentType, 12, "Operator Smith / Workstation WS-1"},
      {smith_elsewhere.get(), kMasterDoorGroupComponentType, 12,
       "Operator Smith / Workstation WS-1"},
      {smith.get(), kMasterDoorGroupComponentType, 12, "free"},
      {smith_again.get(), kMasterDoorGroupComponentType, 12, "Operator Smith / Workstation WS-1"},
      {jones.get(), kMasterDoorGroupComponentType, 13, "free"},
      {jones.get(), 45, 12, "free"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SeenBy(*c.client, c.id, c.type), c.expected)
        << "as " << c.client->OperatorName() << "@" << c.client->ComputerName() << " on " << c.id;
  }
}

TEST_F(ComponentLockTest, ReleasedOnlyByItsHolder) {
  auto smith = host_.LogOn("Smith", "WS-1");
  auto jones = host_.LogOn("Jones", "WS-2");
  smith->LockComponent(kMasterDoorGroupComponentType, 12);

  // Caught by hand, not with EXPECT_THROW, so that the error number can be checked as well.
  try {
    jones->LockComponent(kMasterDoorGroupComponentType, 12);
    ADD_FAILURE() << "a second holder took the lock";
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), hosterr::kComponentLocked);
  }
  // Releasing a lock held by someone else raises no error and changes nothing.
  jones->ReleaseComponent(kMasterDoorGroupComponentType, 12);
  EXPECT_EQ(SeenBy(*jones, 12), "Operator Smith / Workstation WS-1");

  smith->LockComponent(kMasterDoorGroupComponentType, 12);  // taking it again is harmless
  // One release is enough after two calls to LockComponent; the calls are not counted.
  smith->ReleaseComponent(kMasterDoorGroupComponentType, 12);
  EXPECT_EQ(SeenBy(*jones, 12), "free");
  jones->LockComponent(kMasterDoorGroupComponentType, 12);
  EXPECT_EQ(SeenBy(*smith, 12), "Operator Jones / Workstation WS-2");
}

// Two processes of one operator at one workstation: the second is told the
// group is being edited, and its release (a cancelled deletion) leaves the
// first one's lock alone.
TEST_F(ComponentLockTest, BelongsToTheClientObjectThatTookIt) {
  // Operator and workstation are equal here, so the session is what tells the two clients apart.
  auto first = host_.LogOn("Smith", "WS-1");
  auto second = host_.LogOn("Smith", "WS-1");
  first->LockComponent(kMasterDoorGroupComponentType, 12);

  EXPECT_EQ(SeenBy(*second, 12), "Operator Smith / Workstation WS-1");
  try {
    second->LockComponent(kMasterDoorGroupComponentType, 12);
    ADD_FAILURE() << "a second client object took the lock";
  } catch (const VbError& e) {
    EXPECT_EQ(e.number(), hosterr::kComponentLocked);
  }
  second->ReleaseComponent(kMasterDoorGroupComponentType, 12);
  EXPECT_EQ(SeenBy(*second, 12), "Operator Smith / Workstation WS-1");
  // The refused attempt and the foreign release have not disturbed the holder's own view.
  EXPECT_EQ(SeenBy(*first, 12), "free");

  first->ReleaseComponent(kMasterDoorGroupComponentType, 12);
  second->LockComponent(kMasterDoorGroupComponentType, 12);
  EXPECT_EQ(SeenBy(*first, 12), "Operator Smith / Workstation WS-1");
}

TEST_F(ComponentLockTest, ClientGoingAwayReleasesItsLocks) {
  // Logged on outside the block, so that this client outlives the holder. The lock is given up
  // when smith is destroyed at the closing brace, without a call to ReleaseComponent.
  auto jones = host_.LogOn("Jones", "WS-2");
  {
    auto smith = host_.LogOn("Smith", "WS-1");
    smith->LockComponent(kMasterDoorGroupComponentType, 12);
    EXPECT_EQ(SeenBy(*jones, 12), "Operator Smith / Workstation WS-1");
  }
  EXPECT_EQ(SeenBy(*jones, 12), "free");
}

// A lock whose holder has gone no longer blocks: the next client takes it
// over and the audit trail says from whom and why. One that is still there
// keeps it.
TEST_F(ComponentLockTest, AHolderThatHasGoneIsTakenOverWithAnAuditEntry) {
  // Rows with this boot ID, process ID and start time describe a holder that really is running on
  // this machine.
  const database::ProcessIdentity self = database::ThisProcess();
  const long long now = database::NowSeconds();
  // With this machine's boot ID the process decides and the lease is ignored: a running holder
  // keeps its lock even at now - 1. With another boot ID the lease decides, so a dead process ID
  // means nothing while the lease runs, even under the same workstation name. Without a session
  // row the holder is gone, whatever the lease says. In the first case the process ID is alive but
  // the start time is off by one, so it counts as a different process.
  const struct {
    const char* what;
    const char* workstation;  // of the holder's session
    std::string boot;         // of the holder's machine
    long long pid, start, lease_expires;
    bool session_row;    // the session's row is still there
    const char* reason;  // in the audit entry; nullptr: the holder is there
  } cases[] = {
      {"process ended here (its ID now another process's)", "WS-1", self.boot, self.id,
       self.start + 1, now + 600, true, "process has ended"},
      {"process ended here", "WS-1", self.boot, DeadProcessId(), 0, now + 600, true,
       "process has ended"},
      {"lease ran out elsewhere", "WS-9", "b2", self.id, self.start, now - 1, true,
       "lease has run out"},
      {"lease ran out on another machine of the same name", "WS-1", "b2", DeadProcessId(), 0,
       now - 1, true, "lease has run out"},
      {"session closed", "WS-9", "b2", self.id, self.start, now + 600, false, "session was closed"},
      {"process running here, lease run out", "WS-1", self.boot, self.id, self.start, now - 1, true,
       nullptr},
      {"lease running elsewhere", "WS-9", "b2", 1, 0, now + 600, true, nullptr},
      {"lease running on another machine of the same name", "WS-1", "b2", DeadProcessId(), 0,
       now + 600, true, nullptr},
  };
  auto smith = host_.LogOn("Smith", "WS-1");
  // Raised before use, so the eight cases get components 101 to 108 and sessions 9101 to 9108. A
  // takeover entry from one case cannot be mistaken for another's.
  Long id = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ++id;
    const Long session = 9000 + id;
    // When this is skipped, the lock below names a session that has no row, which is the closed
    // session case.
    if (c.session_row) {
      host_.site.owner().Execute(
          "INSERT INTO HostSessions (SessionID, OperatorName, WorkstationName, BootID,"
          " ProcessID, ProcessStart, LeaseExpiresAt) VALUES (?, 'Jones', ?, ?, ?, ?, ?)",
          {db::Value(session), db::Value(c.workstation), db::Value(c.boot), db::Value(c.pid),
           db::Value(c.start), db::Value(c.lease_expires)});
    }
    // Written straight into the table, because a client logged on here would record this live
    // process as the holder.
    host_.site.owner().Execute(
        "INSERT INTO HostComponentLocks (ComponentType, ComponentID, OperatorName,"
        " WorkstationName, SessionID) VALUES (?, ?, 'Jones', ?, ?)",
        {db::Value(kMasterDoorGroupComponentType), db::Value(id), db::Value(c.workstation),
         db::Value(session)});

    // A holder that is still there is reported, keeps its lock against LockComponent, and leaves
    // no takeover entry.
    if (c.reason == nullptr) {
      EXPECT_EQ(SeenBy(*smith, id), std::string("Operator Jones / Workstation ") + c.workstation);
      EXPECT_THROW(smith->LockComponent(kMasterDoorGroupComponentType, id), VbError);
      EXPECT_EQ(TakeoversOf(id), 0);
      continue;
    }
    EXPECT_EQ(SeenBy(*smith, id), "free");
    smith->LockComponent(kMasterDoorGroupComponentType, id);
    // A fresh client confirms that the lock is now an ordinary one held by smith, whose session is
    // live.
    auto jones = host_.LogOn("Jones", "WS-2");
    EXPECT_EQ(SeenBy(*jones, id), "Operator Smith / Workstation WS-1");
    auto entry = host_.site.owner().Query(
        "SELECT OperatorName, WorkstationName, EventText FROM HostAuditLog"
        " WHERE EntryKind = 'Lock' AND ComponentID = ?",
        {db::Value(id)});
    // Stops the test here, since the columns below need a row to read from.
    ASSERT_FALSE(entry.IsEOF());
    // The columns name the client that took the lock over; the previous holder and the reason
    // stand in the event text.
    EXPECT_EQ(entry["OperatorName"].AsString(), "Smith");
    EXPECT_EQ(entry["WorkstationName"].AsString(), "WS-1");
    const std::string text = entry["EventText"].AsString();
    EXPECT_NE(text.find(std::string("from Jones at ") + c.workstation), std::string::npos) << text;
    EXPECT_NE(text.find(c.reason), std::string::npos) << text;
  }
}

TEST_F(ComponentLockTest, AClientIsASessionWhileItLives) {
  const database::ProcessIdentity self = database::ThisProcess();
  Long session = 0;
  {
    auto smith = host_.LogOn("Smith", "WS-1");
    session = smith->SessionID();
    auto rs = host_.site.owner().Query(
        "SELECT OperatorName, WorkstationName, ProcessID, ProcessStart, LeaseExpiresAt"
        " FROM HostSessions WHERE SessionID = ?",
        {db::Value(session)});
    ASSERT_FALSE(rs.IsEOF());
    EXPECT_EQ(rs["OperatorName"].AsString(), "Smith");
    EXPECT_EQ(rs["WorkstationName"].AsString(), "WS-1");
    // A double holds whole numbers exactly up to 2^53, far above any process ID, so comparing for
    // equality is sound.
    EXPECT_EQ(rs["ProcessID"].AsDouble(), static_cast<double>(self.id));
    EXPECT_EQ(rs["ProcessStart"].AsDouble(), static_cast<double>(self.start));
    EXPECT_GT(rs["LeaseExpiresAt"].AsDouble(), static_cast<double>(database::NowSeconds()));
    // Same operator, workstation and process, yet a session of its own while the first is still
    // open.
    auto second = host_.LogOn("Smith", "WS-1");
    EXPECT_NE(second->SessionID(), session);
  }
  // Both clients ended with the block. The count covers the whole table, so a row left by either
  // would show.
  EXPECT_EQ(host_.Count("SELECT count(*) AS n FROM HostSessions"), 0);
}

}  // namespace
}  // namespace mdg::hostapp
