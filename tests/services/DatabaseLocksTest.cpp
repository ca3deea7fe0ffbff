/*
 * Drives ObtainLocks and ReleaseLocks against a site database and watches which locks remain, what
 * the operator is shown and whether the connection keeps its settings. ObtainLocks runs two checks
 * and then two locking statements. A conflict the checks find goes to the lock warning, while one
 * that turns up later starts a wait that lasts until the way is free or a time bound passes. The
 * tests replace single procedures to place a failure or a rival at an exact step, and a clock that
 * moves only in Sleep lets the waits end at once.
 */
#include "services/DatabaseLocks.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/Catalog.h"
#include "platform/db/FaultHook.h"
#include "platform/errors/Error.h"
#include "services/ComponentState.h"
#include "testsupport/CatalogOverride.h"
#include "testsupport/EngineFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

using testing::Rows;

// Remembers what the lock warning was asked to show.
class RecordingPresenter : public ILockWarningPresenter {
 public:
  // One call of the warning, copied out of State() at that moment, because the lists there are
  // shared and later calls may change them.
  struct Shown {
    std::vector<std::string> credentials;  // "id:operator:workstation"
    std::vector<std::string> groups;
    host::WindowHandle owner = 0;
  };
  std::vector<Shown> shown;

  void ShowLockWarning(db::Connection&, host::IHostClient&, host::WindowHandle owner) override {
    const ComponentState& s = State();
    Shown entry;
    entry.owner = owner;
    // A list is recorded only when its flag is raised, so a test that finds entries here has
    // proved the flag and the list together.
    if (s.CredentialsLocked) {
      for (const auto& e : s.LockedCredentials) {
        entry.credentials.push_back(std::to_string(e.CredentialID) + ":" + e.OperatorName + ":" +
                                    e.WorkstationName);
      }
    }
    if (s.FunctionGroupsLocked) {
      for (const auto& e : s.LockedFunctionGroups) {
        entry.groups.push_back(std::to_string(e.FunctiongroupID) + ":" + e.OperatorName + ":" +
                               e.WorkstationName);
      }
    }
    shown.push_back(entry);
  }
};

// The site's procedures, each noting its name before it runs.
std::shared_ptr<const db::ProcedureCatalog> RecordingCatalog(std::vector<std::string>& calls) {
  // The new catalog forwards each call to the site's own procedure, so the behaviour stays the
  // same and only the order is noted. It refers to the caller's vector, which must live as long as
  // the connection uses this catalog.
  auto catalog = std::make_shared<db::ProcedureCatalog>();
  auto site = database::SiteCatalog();
  for (const std::string& name : site->Names()) {
    const db::Procedure* procedure = site->Find(name);
    // The procedure pointer leads into the site catalog, so the lambda captures the shared pointer
    // as well to keep that catalog alive after this function returns.
    catalog->Register(name, [&calls, name, procedure, site](db::Connection& c, const db::Args& a,
                                                            db::OutputValues& o) {
      // Noted before the call, so a procedure that throws would still appear in the list.
      calls.push_back(name);
      return (*procedure)(c, a, o);
    });
  }
  return catalog;
}

constexpr Long kGroup = 5;

// A clock whose time passes only while the wait sleeps.
class StepClock : public ILockWaitClock {
 public:
  double now = 1000;
  double slept = 0;
  int sleeps = 0;
  // Runs after each sleep with the number of sleeps so far, which lets a test change the database
  // at a chosen point of the wait.
  std::function<void(int sleeps)> on_sleep;
  double NowSeconds() override { return now; }
  void Sleep(double seconds) override {
    // Without this step a wait with a time bound would never see its time pass and would not end.
    now += seconds;
    slept += seconds;
    ++sleeps;
    if (on_sleep) on_sleep(sleeps);
  }
};

class DatabaseLocksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Group 5 reaches credentials 100 and 101 directly and function group 30
    // through its extension.
    testing::SiteBuilder(env.owner())
        .MasterDoorGroup(kGroup, "Main", {})
        .User(1, "Ada", "Lovelace")
        .Credential(100, {.user = 1})
        .Credential(101, {.user = 1})
        .CredentialFunction(100, 1, kGroup)
        .CredentialFunction(101, 1, kGroup)
        .FunctionGroup(30, "Cleaners")
        .FunctionGroupExtension(300, 30, "1")
        .ExtensionFunction(3000, 300, kGroup, 1);
    State().LockWarning = &presenter;
    // ExpectSettingsRestored looks for this 17 again, so a time limit that a lock call changed and
    // left behind shows up.
    env.connection->SetCommandTimeout(17);
    SetLockWaitClock(&clock);
  }
  // The clock is a member of the fixture, so it has to be withdrawn before the fixture is
  // destroyed.
  void TearDown() override { SetLockWaitClock(nullptr); }

  // Operator2's session at WS2, whose lease runs until lease_expires.
  void OtherSession(Long session, long long lease_expires) {
    // The lease is on the scale of std::time, in seconds: now - 1 makes a session that is gone,
    // now + 600 one that is still there.
    env.owner().Execute(
        "INSERT INTO HostSessions (SessionID, OperatorName, WorkstationName, ProcessID,"
        " LeaseExpiresAt) VALUES (?, 'Operator2', 'WS2', 4321, ?)",
        {session, lease_expires});
  }
  // Ties the lock to a session made by OtherSession, so the lease decides whether the lock still
  // blocks. Table and column names cannot be bound as parameters, which is why they are joined
  // into the statement.
  void LockInSession(const char* table, const char* key, Long id, Long session) {
    env.owner().Execute(std::string("INSERT INTO ") + table + " (" + key +
                            ", OperatorName, WorkstationName, SessionID)"
                            " VALUES (?, 'Operator2', 'WS2', ?)",
                        {id, session});
  }
  // Counts entries over the whole test, since the loops do not empty the audit log. The expected 2
  // therefore depends on only one case taking locks over.
  long Takeovers() {
    return testing::CountRows(env.owner(),
                              "SELECT COUNT(*) FROM HostAuditLog WHERE EntryKind = 'Lock'"
                              " AND OperatorName = 'Operator1' AND EventText LIKE '%Operator2%'");
  }

  // Fills the columns by position, so it depends on their order in the tables. No session row is
  // written with it, and the lock still counts as held.
  void LockAsOtherOperator(const char* table, Long id) {
    env.owner().Execute(std::string("INSERT INTO ") + table +
                            " VALUES (?, 'Operator2', 'WS2', CURRENT_TIMESTAMP, NULL)",
                        {id});
  }
  // "C100" for each credential the holder's locks cover, then "F30" for
  // each function group.
  Rows LocksOf(const char* holder) {
    Rows rows;
    for (long id : testing::CredentialsLocked(env.owner(), "OperatorName = ?1", {holder})) {
      rows.push_back("C" + std::to_string(id));
    }
    // The sort is on text, so with more groups F100 would come before F30. Expected lists have to
    // follow that order.
    for (const std::string& group :
         env.RowsOf("SELECT 'F' || FunctionGroupID FROM FunctionGroupLocks"
                    " WHERE OperatorName = ?1 ORDER BY 1",
                    {holder})) {
      rows.push_back(group);
    }
    return rows;
  }
  // Called after success, refusal and failure alike, because the same connection goes on to serve
  // other statements.
  void ExpectSettingsRestored() {
    EXPECT_EQ(env.connection->CommandTimeout(), 17);
    EXPECT_EQ(env.connection->GetCursorLocation(), db::CursorLocation::kServer);
  }

  testing::EngineFixture env;
  RecordingPresenter presenter;
  StepClock clock;
};

TEST_F(DatabaseLocksTest, LocksHeldByOthersShowOneWarningListingBothKindsAndTakeNoLock) {
  // One rival lock of each kind: the first conflict must not end the checking, or the function
  // group would be absent from the warning.
  LockAsOtherOperator("CredentialLocks", 101);
  LockAsOtherOperator("FunctionGroupLocks", 30);

  EXPECT_FALSE(ObtainLocks(kGroup, kMasterDoorGroupLockMode, 4242));

  ASSERT_EQ(presenter.shown.size(), 1u);
  EXPECT_EQ(presenter.shown[0].credentials, (std::vector<std::string>{"101:Operator2:WS2"}));
  EXPECT_EQ(presenter.shown[0].groups, (std::vector<std::string>{"30:Operator2:WS2"}));
  EXPECT_EQ(presenter.shown[0].owner, 4242);
  // Credential 100 was free, yet it must not be locked either: the locks are taken all together or
  // not at all.
  EXPECT_EQ(LocksOf("Operator1"), Rows{});
  EXPECT_TRUE(env.host->errors.empty());
  ExpectSettingsRestored();
}

TEST_F(DatabaseLocksTest, WithoutConflictsRunsExactlyTheTwoLockStatementsCredentialsFirst) {
  std::vector<std::string> calls;
  env.connection->SetProcedureCatalog(RecordingCatalog(calls));

  EXPECT_TRUE(ObtainLocks(kGroup, kMasterDoorGroupLockMode, 0));

  // Both checks come before the first locking statement, so a conflict they find is met while
  // nothing has been locked yet.
  EXPECT_EQ(calls, (std::vector<std::string>{"SL_MDG_AreMasterDoorGroupUserCredentialsLocked",
                                             "SL_MDG_AreMasterDoorGroupFGsLocked",
                                             "SL_MDG_LockMasterDoorGroupCredentials",
                                             "SL_MDG_LockMasterDoorGroupFGs"}));
  EXPECT_TRUE(presenter.shown.empty());
  EXPECT_FALSE(State().CredentialsLocked);
  EXPECT_FALSE(State().FunctionGroupsLocked);
  EXPECT_EQ(LocksOf("Operator1"), (Rows{"C100", "C101", "F30"}));
  ExpectSettingsRestored();

  // The recording catalog is still in place, so the list is emptied to compare the release on its
  // own.
  calls.clear();
  ReleaseLocks(kGroup, kMasterDoorGroupLockMode);
  EXPECT_EQ(calls, (std::vector<std::string>{"SL_MDG_UnLockMasterDoorGroupCredentials",
                                             "SL_MDG_UnLockMasterDoorGroupFGs"}));
  EXPECT_EQ(LocksOf("Operator1"), Rows{});
  ExpectSettingsRestored();
}

TEST_F(DatabaseLocksTest, LocksThisOperatorAlreadyHoldsDoNotStandInTheWay) {
  // Left behind by an earlier save of this operator that failed before it
  // released them.
  env.owner().Execute("INSERT INTO CredentialLocks VALUES (100, 'Operator1', 'WS1', '', NULL)");

  // The leftover row for credential 100 must neither raise the warning nor make locking the same
  // credential again fail.
  EXPECT_TRUE(ObtainLocks(kGroup, kMasterDoorGroupLockMode, 0));
  EXPECT_TRUE(presenter.shown.empty());
  EXPECT_EQ(LocksOf("Operator1"), (Rows{"C100", "C101", "F30"}));
}

// Whatever statement fails, the connection keeps its cursor location and
// its time limit for the statements that follow.
TEST_F(DatabaseLocksTest, AFailingStatementLeavesTheConnectionSettingsAsTheyWere) {
  // Each failing procedure is the second of its pair, so the first has already run and the failure
  // strikes in the middle of the work.
  struct Case {
    const char* failing;
    bool obtain;  // else release
    const char* location;
  } cases[] = {
      {"SL_MDG_AreMasterDoorGroupFGsLocked", true, "MPublic:ObtainLocks"},
      {"SL_MDG_LockMasterDoorGroupFGs", true, "MPublic:ObtainLocks"},
      {"SL_MDG_UnLockMasterDoorGroupFGs", false, "MPublic:ReleaseLocks"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    env.host->Clear();
    env.connection->SetProcedureCatalog(testing::CatalogOverriding(
        c.failing, [](db::Connection&, const db::Args&, db::OutputValues&) -> db::Recordset {
          // An ordinary database error is reported at once. Only kLockUnavailable, raised in the
          // wait tests below, makes ObtainLocks wait and try again.
          Raise(err::kDatabaseError, "Lock request time out period exceeded.");
        }));
    if (c.obtain) {
      EXPECT_FALSE(ObtainLocks(kGroup, kMasterDoorGroupLockMode, 0));
    } else {
      // The replacement fails on each call, so trying again cannot help and the error must be
      // reported. After a single failure, as in the next test, nothing is logged.
      ReleaseLocks(kGroup, kMasterDoorGroupLockMode);
    }
    EXPECT_EQ(env.host->ErrorLocations(), (std::vector<std::string>{c.location}));
    ExpectSettingsRestored();
  }
}

// A release runs after the save has ended: one statement that fails once
// (an I/O error, an interrupt) must not leave the group's locks held, which
// would block other workstations for as long as this process runs.
TEST_F(DatabaseLocksTest, AReleaseWhoseStatementFailsOnceStillReleasesEveryLock) {
  for (db::Fault fault : {db::Fault::kError, db::Fault::kLostTransaction}) {
    for (long k : {1, 2}) {  // the credentials' statement, then inside it
      SCOPED_TRACE("statement " + std::to_string(k));
      ASSERT_TRUE(ObtainLocks(kGroup, kMasterDoorGroupLockMode, 0));
      ASSERT_EQ(LocksOf("Operator1"), (Rows{"C100", "C101", "F30"}));
      env.host->Clear();
      // Installed only after the locks are in place, so that the statements counted are those of
      // the release and not those of ObtainLocks.
      auto hook = std::make_shared<db::FailNthStatement>(k, fault);
      env.connection->SetFaultHook(hook);

      ReleaseLocks(kGroup, kMasterDoorGroupLockMode);

      env.connection->SetFaultHook(nullptr);
      // Without this check the round would also pass if the statement meant to fail had never been
      // reached.
      EXPECT_TRUE(hook->fired());
      EXPECT_EQ(LocksOf("Operator1"), Rows{});
      // A failure that the release has made good is no error to report, so the log stays empty.
      EXPECT_EQ(env.host->ErrorLocations(), std::vector<std::string>{});
      ExpectSettingsRestored();
    }
  }
}

// A crashed holder (its lease ran out) blocks nothing: its locks are taken
// over and the audit trail says so. A holder still there is shown.
TEST_F(DatabaseLocksTest, OnlyAHolderThatIsStillThereBlocks) {
  // Leases are set against the real time, not against StepClock, which starts at 1000 and serves
  // only the wait.
  const long long now = static_cast<long long>(std::time(nullptr));
  const struct {
    const char* what;
    long long lease_expires;
    bool obtained;
  } cases[] = {
      {"lease run out", now - 1, true},
      {"lease running", now + 600, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case ends with Operator1 holding its locks, so the sessions and the three lock
    // tables are emptied to give the next case the same start.
    env.owner().Execute("DELETE FROM HostSessions");
    env.owner().Execute("DELETE FROM CredentialLocks");
    env.owner().Execute("DELETE FROM MasterDoorGroupCredentialLocks");
    env.owner().Execute("DELETE FROM FunctionGroupLocks");
    presenter.shown.clear();
    OtherSession(50, c.lease_expires);
    LockInSession("CredentialLocks", "CredentialID", 101, 50);
    LockInSession("FunctionGroupLocks", "FunctionGroupID", 30, 50);

    EXPECT_EQ(ObtainLocks(kGroup, kMasterDoorGroupLockMode, 0), c.obtained);

    if (c.obtained) {
      EXPECT_TRUE(presenter.shown.empty());
      EXPECT_EQ(LocksOf("Operator1"), (Rows{"C100", "C101", "F30"}));
      EXPECT_EQ(LocksOf("Operator2"), Rows{});
      EXPECT_EQ(Takeovers(), 2) << "one entry for the credentials, one for the function groups";
    } else {
      ASSERT_EQ(presenter.shown.size(), 1u);
      EXPECT_EQ(presenter.shown[0].credentials, (std::vector<std::string>{"101:Operator2:WS2"}));
      EXPECT_EQ(LocksOf("Operator1"), Rows{});
    }
    EXPECT_TRUE(env.host->errors.empty());
  }
}

// What the wait can stand behind: a holder that took a lock between the
// check and the locking, or another workstation writing to the database.
struct InTheWay {
  const char* what;
  // The step at which the obstacle appears: the second check for the holder, who thus arrives once
  // the checks are through, or the second locking statement for the busy database.
  const char* procedure;  // replaced
  bool busy;              // else: the replacement lets a holder in first
  // Expected word for word in the progress texts and the final message. In the busy case it is
  // also the text that the replacement raises.
  const char* reason;
};
// Replace reads the busy reason from entry 1 by its index, so the order of the entries matters.
const InTheWay kInTheWay[] = {
    {"a holder that came in between", "SL_MDG_AreMasterDoorGroupFGsLocked", false,
     "Credential 101 is locked by Operator2 at WS2"},
    {"the database busy", "SL_MDG_LockMasterDoorGroupFGs", true,
     "The statement failed: database is locked (another connection is writing to it)"},
};

class DatabaseLocksWaitTest : public DatabaseLocksTest {
 protected:
  void Replace(const InTheWay& c) {
    const std::string name = c.procedure;
    const bool busy = c.busy;
    env.connection->SetProcedureCatalog(testing::CatalogOverriding(
        name,
        [this, name, busy](db::Connection& conn, const db::Args& args,
                           db::OutputValues& out) -> db::Recordset {
          // Raised before the real procedure runs, so no function group is locked while the
          // database counts as busy.
          if (busy && still_in_the_way) Raise(err::kLockUnavailable, kInTheWay[1].reason);
          // The real check runs first and finds nobody. Only then does the holder step in, so the
          // conflict comes to light when the credentials are to be locked.
          db::Recordset rs = testing::SiteProcedure(name)(conn, args, out);
          // Lets the holder in once, however often the procedure runs during the wait; otherwise a
          // case that removes the holder would see it return.
          if (!busy && !holder_came) {
            holder_came = true;
            OtherSession(50, static_cast<long long>(std::time(nullptr)) + 600);
            LockInSession("CredentialLocks", "CredentialID", 101, 50);
          }
          return rs;
        }));
  }
  bool holder_came = false;
  // Matters only to the busy case. While it stays true each attempt fails, so the wait can end
  // only at its bound.
  bool still_in_the_way = true;
};

TEST_F(DatabaseLocksWaitTest, EndsAfterTheBoundNamingWhatStoodInTheWay) {
  for (const InTheWay& c : kInTheWay) {
    SCOPED_TRACE(c.what);
    env.owner().Execute("DELETE FROM CredentialLocks");
    env.owner().Execute("DELETE FROM MasterDoorGroupCredentialLocks");
    env.owner().Execute("DELETE FROM HostSessions");
    env.ui.message_boxes.clear();
    env.progress.texts.clear();
    // The clock is shared by both cases, so the time slept starts again from zero to be compared
    // with the bound.
    clock.slept = 0;
    holder_came = false;
    Replace(c);

    EXPECT_FALSE(ObtainLocks(kGroup, kMasterDoorGroupLockMode, 0));

    EXPECT_EQ(clock.slept, kLockWaitSeconds);
    ASSERT_EQ(env.ui.message_boxes.size(), 1u);
    EXPECT_EQ(env.ui.message_boxes[0].text, "GRS(2827,120," + std::string(c.reason) + ")");
    EXPECT_EQ(env.ui.message_boxes[0].title, "GRS(2707)");
    // The texts count the wait from 0 up to 119, which makes 120 of them and agrees with the 120
    // in the final message.
    ASSERT_EQ(env.progress.texts.size(), 120u);
    EXPECT_EQ(env.progress.texts.front(), "GRS(2826," + std::string(c.reason) + ",0)");
    EXPECT_EQ(env.progress.texts.back(), "GRS(2826," + std::string(c.reason) + ",119)");
    EXPECT_EQ(LocksOf("Operator1"), Rows{}) << "nothing stays locked";
    // A wait that ends in vain is told in a message box; the lock warning is kept for conflicts
    // that the first checks find.
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_TRUE(env.host->errors.empty());
    ExpectSettingsRestored();
  }
}

TEST_F(DatabaseLocksWaitTest, GoesOnOnceTheWayIsFree) {
  for (const InTheWay& c : kInTheWay) {
    SCOPED_TRACE(c.what);
    env.owner().Execute("DELETE FROM CredentialLocks");
    env.owner().Execute("DELETE FROM MasterDoorGroupCredentialLocks");
    // The case before ended in success and left Operator1's locks in place, so this table is
    // emptied too. In the test above nothing stays locked.
    env.owner().Execute("DELETE FROM FunctionGroupLocks");
    env.owner().Execute("DELETE FROM HostSessions");
    env.ui.message_boxes.clear();
    holder_came = false;
    still_in_the_way = true;
    clock.sleeps = 0;
    // The first four sleeps change nothing. The fifth clears both kinds of obstacle, the flag for
    // the busy database and the row for the holder, so one callback serves both cases.
    clock.on_sleep = [this](int sleeps) {
      if (sleeps < 5) return;
      still_in_the_way = false;
      env.owner().Execute("DELETE FROM CredentialLocks WHERE OperatorName = 'Operator2'");
    };
    Replace(c);

    EXPECT_TRUE(ObtainLocks(kGroup, kMasterDoorGroupLockMode, 0));

    // The way is cleared during the fifth sleep, so the very next attempt has to succeed without a
    // sixth.
    EXPECT_EQ(clock.sleeps, 5);
    EXPECT_EQ(LocksOf("Operator1"), (Rows{"C100", "C101", "F30"}));
    EXPECT_TRUE(env.ui.message_boxes.empty());
    ExpectSettingsRestored();
  }
}

}  // namespace
}  // namespace mdg
