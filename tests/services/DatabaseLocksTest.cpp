#include "services/DatabaseLocks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "database/Catalog.h"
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
  auto catalog = std::make_shared<db::ProcedureCatalog>();
  auto site = database::SiteCatalog();
  for (const std::string& name : site->Names()) {
    const db::Procedure* procedure = site->Find(name);
    catalog->Register(name, [&calls, name, procedure, site](db::Connection& c, const db::Args& a,
                                                            db::OutputValues& o) {
      calls.push_back(name);
      return (*procedure)(c, a, o);
    });
  }
  return catalog;
}

constexpr Long kGroup = 5;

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
    env.connection->SetCommandTimeout(17);
  }

  void LockAsOtherOperator(const char* table, Long id) {
    env.owner().Execute(
        std::string("INSERT INTO ") + table + " VALUES (?, 'Operator2', 'WS2', CURRENT_TIMESTAMP)",
        {id});
  }
  Rows LocksOf(const char* holder) {
    return env.RowsOf(
        "SELECT 'C' || CredentialID FROM CredentialLocks WHERE OperatorName = ?1 UNION ALL "
        "SELECT 'F' || FunctionGroupID FROM FunctionGroupLocks WHERE OperatorName = ?1 "
        "ORDER BY 1",
        {holder});
  }
  void ExpectSettingsRestored() {
    EXPECT_EQ(env.connection->CommandTimeout(), 17);
    EXPECT_EQ(env.connection->GetCursorLocation(), db::CursorLocation::kServer);
  }

  testing::EngineFixture env;
  RecordingPresenter presenter;
};

TEST_F(DatabaseLocksTest, LocksHeldByOthersShowOneWarningListingBothKindsAndTakeNoLock) {
  LockAsOtherOperator("CredentialLocks", 101);
  LockAsOtherOperator("FunctionGroupLocks", 30);

  EXPECT_FALSE(ObtainLocks(kGroup, kMasterDoorGroupLockMode, 4242));

  ASSERT_EQ(presenter.shown.size(), 1u);
  EXPECT_EQ(presenter.shown[0].credentials, (std::vector<std::string>{"101:Operator2:WS2"}));
  EXPECT_EQ(presenter.shown[0].groups, (std::vector<std::string>{"30:Operator2:WS2"}));
  EXPECT_EQ(presenter.shown[0].owner, 4242);
  EXPECT_EQ(LocksOf("Operator1"), Rows{});
  EXPECT_TRUE(env.host->errors.empty());
  ExpectSettingsRestored();
}

TEST_F(DatabaseLocksTest, WithoutConflictsRunsExactlyTheTwoLockStatementsCredentialsFirst) {
  std::vector<std::string> calls;
  env.connection->SetProcedureCatalog(RecordingCatalog(calls));

  EXPECT_TRUE(ObtainLocks(kGroup, kMasterDoorGroupLockMode, 0));

  EXPECT_EQ(calls, (std::vector<std::string>{"SL_MDG_AreMasterDoorGroupUserCredentialsLocked",
                                             "SL_MDG_AreMasterDoorGroupFGsLocked",
                                             "SL_MDG_LockMasterDoorGroupCredentials",
                                             "SL_MDG_LockMasterDoorGroupFGs"}));
  EXPECT_TRUE(presenter.shown.empty());
  EXPECT_FALSE(State().CredentialsLocked);
  EXPECT_FALSE(State().FunctionGroupsLocked);
  EXPECT_EQ(LocksOf("Operator1"), (Rows{"C100", "C101", "F30"}));
  ExpectSettingsRestored();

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
  env.owner().Execute("INSERT INTO CredentialLocks VALUES (100, 'Operator1', 'WS1', '')");

  EXPECT_TRUE(ObtainLocks(kGroup, kMasterDoorGroupLockMode, 0));
  EXPECT_TRUE(presenter.shown.empty());
  EXPECT_EQ(LocksOf("Operator1"), (Rows{"C100", "C101", "F30"}));
}

// Whatever statement fails, the connection keeps its cursor location and
// its time limit for the statements that follow.
TEST_F(DatabaseLocksTest, AFailingStatementLeavesTheConnectionSettingsAsTheyWere) {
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
          Raise(err::kDatabaseError, "Lock request time out period exceeded.");
        }));
    if (c.obtain) {
      EXPECT_FALSE(ObtainLocks(kGroup, kMasterDoorGroupLockMode, 0));
    } else {
      ReleaseLocks(kGroup, kMasterDoorGroupLockMode);
    }
    EXPECT_EQ(env.host->ErrorLocations(), (std::vector<std::string>{c.location}));
    ExpectSettingsRestored();
  }
}

}  // namespace
}  // namespace mdg
