// Credential procedures: which credentials reach a master door group, and
// the zones stored for them on controllers.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "platform/errors/Error.h"
#include "testsupport/BackendTest.h"
#include "testsupport/SiteBuilder.h"

namespace mdg::database {
namespace {

using testing::CountRows;
using testing::LongColumn;
using testing::SiteBuilder;

// (controller, credential, zone index) rows of group 5.
using Stored = std::set<std::tuple<long, long, long>>;

// Group 5 holds direct credentials 100..105 of every kind; function group 3
// (credentials 100, 110 and the template 211) is extended to it. Group 6 has credential 106
// directly and function group 4 (credentials 110, 112).
class CredentialProcedures : public testing::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    SiteBuilder(site().owner())
        .Controller(7, {.zones = {2}})
        .Controller(9, {.zones = {1}})
        .DoorGroup(10, "Lobby", {{7, 2}, {9, 1}})
        .MasterDoorGroup(5, "Main", {10})
        .MasterDoorGroup(6, "Side", {10})
        .User(1, "Ada", "Byron")
        .Credential(100, {.user = 1, .description = "Card 100"})
        .Credential(101, {.isTemplate = true})
        .Credential(102, {.user = 1, .activated = false})
        .Credential(103, {.user = 1})
        .Credential(104, {.user = 1})
        .Credential(106, {.user = 1})
        .Credentials(110, 3, {.user = 1})
        .Credential(211, {.isTemplate = true})
        .CredentialFunction(100, 1, 5)
        .CredentialFunction(101, 1, 5)
        .CredentialFunction(102, 1, 5)
        .CredentialFunction(103, 32, 5)  // function 32 is never downloaded
        .CredentialFunction(104, 1, 5)
        .CredentialFunction(104, 2, 5)
        .CredentialFunction(106, 1, 6)
        .FunctionGroup(3, "Cleaners", {100, 110, 211})
        .FunctionGroupExtension(30, 3, "12")
        .ExtensionFunction(300, 30, 5, 1)
        .FunctionGroup(4, "Guards", {110, 112})
        .FunctionGroupExtension(40, 4, " 3")
        .ExtensionFunction(400, 40, 6, 1);
    conn_ = site().OpenInRole();
  }
  Stored StoredZones(long group) {
    auto rs = conn_->Query(
        "SELECT ControllerID, CredentialID, MasterAccessZoneIndex FROM PanelCredentialZones"
        " WHERE MasterDoorGroupID = ?",
        {group});
    Stored s;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      s.emplace(rs.Field("ControllerID").AsLong(), rs.Field("CredentialID").AsLong(),
                rs.Field("MasterAccessZoneIndex").AsLong());
    }
    return s;
  }
  std::unique_ptr<db::Connection> conn_;
};

TEST_P(CredentialProcedures, BatchProceduresStoreWhatIsDownloaded) {
  const struct {
    const char* procedure;
    db::Args args;
    Stored after;
  } steps[] = {
      {"SL_MDG_BatchCreatePanelCredentialZone", {5, 7, 3}, {{7, 100, 3}, {7, 104, 3}}},
      {"SL_MDG_BatchCreatePanelCredentialZone",
       {5, 9, 1},
       {{7, 100, 3}, {7, 104, 3}, {9, 100, 1}, {9, 104, 1}}},
      {"SL_MDG_BatchUpdatePanelCredentialZone",
       {5, 7, 2},
       {{7, 100, 2}, {7, 104, 2}, {9, 100, 1}, {9, 104, 1}}},
      {"SL_MDG_BatchDeletePanelCredential", {5, 9}, {{7, 100, 2}, {7, 104, 2}}},
      {"SL_MDG_BatchDeletePanelCredential", {5, 7}, {}},
  };
  SiteBuilder(site().owner()).PanelCredentialZone(7, 6, 106, 4);
  for (const auto& step : steps) {
    conn_->Call(step.procedure, step.args);
    EXPECT_EQ(StoredZones(5), step.after) << step.procedure;
    EXPECT_EQ(StoredZones(6), (Stored{{7, 106, 4}})) << "another group's zones must stay";
  }
}

TEST_P(CredentialProcedures, BatchProceduresRefuseAZoneIndexOutsideOneTo255) {
  for (int index : {0, 256, -1}) {
    EXPECT_THROW(conn_->Call("SL_MDG_BatchCreatePanelCredentialZone", {5, 7, index}), VbError)
        << index;
  }
  EXPECT_TRUE(StoredZones(5).empty());
}

TEST_P(CredentialProcedures,
       FunctionGroupCredentialsAreAddedOnceAndDeletedOnlyWhenNothingElseHoldsThem) {
  auto toAdd = [&] {
    return LongColumn(
        conn_->Call("SL_MDG_FetchUserCredentialsByMasterDoorGroupThroughFGtoAdd", {5, 7}),
        "CredentialID");
  };
  auto toDelete = [&] {
    return LongColumn(
        conn_->Call("SL_MDG_FetchUserCredentialsByMasterDoorGroupThroughFGtoDelete", {5, 7}),
        "CredentialID");
  };
  // Every credential of the function group is listed; the template too (the
  // caller leaves it out).
  EXPECT_EQ(toAdd(), (std::vector<long>{100, 110, 211}));
  conn_->Call("SL_MDG_BatchCreatePanelCredentialZone_FG", {5, 7});
  // Templates are never stored, so only they remain to be added.
  EXPECT_EQ(toAdd(), (std::vector<long>{211}));
  EXPECT_EQ(toDelete(), (std::vector<long>{100, 110}));

  // 100 also holds a direct zone on 7, 110 reaches 7 through group 6's
  // function group: deleting either from the controller would take doors away.
  conn_->Call("SL_MDG_BatchCreatePanelCredentialZone", {5, 7, 1});
  conn_->Call("SL_MDG_BatchCreatePanelCredentialZone_FG", {6, 7});
  EXPECT_TRUE(toDelete().empty());
  conn_->Call("SL_MDG_BatchDeletePanelCredential", {5, 7});
  EXPECT_EQ(toDelete(), (std::vector<long>{100}));

  conn_->Call("SL_MDG_BatchDeletePanelCredential_FG", {5, 7});
  EXPECT_TRUE(toDelete().empty());
  EXPECT_EQ(toAdd(), (std::vector<long>{100, 110, 211}));
  EXPECT_EQ(CountRows(*conn_, "SELECT COUNT(*) FROM PanelFunctionGroupCredentials"), 2)
      << "group 6's credentials must stay";
}

TEST_P(CredentialProcedures, UsersAndCredentialsOfAGroupComeOncePerCredential) {
  auto rs = conn_->Call("SL_MDG_FetchMasterDoorGroupUsersAndCredentials", {5});
  EXPECT_EQ(LongColumn(rs, "CredentialID"), (std::vector<long>{100, 101, 102, 103, 104}));
  EXPECT_EQ(LongColumn(rs, "IsTemplate"), (std::vector<long>{0, 1, 0, 0, 0}));
  EXPECT_EQ(LongColumn(rs, "MasterDoorGroupId"), (std::vector<long>(5, 5)));
  EXPECT_EQ(rs.Field("FirstName").AsString(), "Ada");
  EXPECT_EQ(rs.Field("LastName").AsString(), "Byron");
  EXPECT_EQ(rs.Field("HostDescription").AsString(), "Card 100");
  rs.MoveNext();  // the template has no user
  EXPECT_TRUE(rs.Field("HostUserID").IsNull());
  EXPECT_TRUE(rs.Field("FirstName").IsNull());

  // Capped for a dialog's list: the first rows, and how many there are.
  struct Capped {
    long max_rows;
    std::vector<long> ids;
  } capped[] = {
      {0, {}}, {2, {100, 101}}, {5, {100, 101, 102, 103, 104}}, {9, {100, 101, 102, 103, 104}}};
  for (const Capped& c : capped) {
    db::OutputValues out;
    auto first =
        conn_->Call("SL_MDG_FetchMasterDoorGroupUsersAndCredentials", {5, c.max_rows}, out);
    EXPECT_EQ(LongColumn(first, "CredentialID"), c.ids) << c.max_rows;
    EXPECT_EQ(db::OutputByName(out, "TotalRows").AsLong(), 5) << c.max_rows;
  }
  EXPECT_THROW(conn_->Call("SL_MDG_FetchMasterDoorGroupUsersAndCredentials", {5, -1}), VbError);

  // Whether a group has direct credentials: one row, its lowest credential.
  EXPECT_EQ(
      LongColumn(conn_->Call("SL_MDG_FetchMasterDoorGroupUserCredentials", {5}), "CredentialID"),
      (std::vector<long>{100}));
  SiteBuilder(site().owner()).MasterDoorGroup(8, "Empty", {});
  EXPECT_TRUE(conn_->Call("SL_MDG_FetchMasterDoorGroupUserCredentials", {8}).IsEOF());
}

TEST_P(CredentialProcedures, DeletingAGroupsFunctionsLeavesOtherGroupsAlone) {
  conn_->Call("SL_MDG_BatchCreatePanelCredentialZone", {5, 7, 1});
  SiteBuilder(site().owner()).PanelCredentialZone(7, 6, 106, 4);
  conn_->Call("SL_MDG_DeleteUserCredentialFunctionbyMDG", {5});
  EXPECT_TRUE(conn_->Call("SL_MDG_FetchMasterDoorGroupUserCredentials", {5}).IsEOF());
  EXPECT_TRUE(StoredZones(5).empty());
  EXPECT_EQ(
      LongColumn(conn_->Call("SL_MDG_FetchMasterDoorGroupUserCredentials", {6}), "CredentialID"),
      (std::vector<long>{106}));
  EXPECT_EQ(StoredZones(6), (Stored{{7, 106, 4}}));
}

// A large group: the batch procedures touch every credential with one
// statement each, however many there are.
class CredentialProceduresAtScaleTest : public testing::OnBothBackends {};

TEST_P(CredentialProceduresAtScaleTest, AHundredThousandCredentialsAreStoredByOneStatement) {
  constexpr long kCount = 100000;
  testing::TempSite site(GetParam());
  SiteBuilder(site.owner())
      .Controller(7, {.zones = {2}})
      .DoorGroup(10, "Lobby", {{7, 2}})
      .MasterDoorGroup(5, "Main", {10})
      .Credentials(1, kCount, {.user = 1})
      .CredentialFunctions(1, kCount, 1, 5);
  auto conn = site.OpenInRole();
  const struct {
    const char* procedure;
    db::Args args;
    long storedAfter;
  } cases[] = {
      {"SL_MDG_BatchCreatePanelCredentialZone", {5, 7, 1}, kCount},
      {"SL_MDG_BatchUpdatePanelCredentialZone", {5, 7, 2}, kCount},
      {"SL_MDG_BatchDeletePanelCredential", {5, 7}, 0},
  };
  for (const auto& tc : cases) {
    conn->ResetStats();
    conn->Call(tc.procedure, tc.args);
    EXPECT_EQ(conn->stats().statements, 1u) << tc.procedure;
    EXPECT_EQ(CountRows(*conn, "SELECT COUNT(*) FROM PanelCredentialZones"), tc.storedAfter)
        << tc.procedure;
  }
  // The question asked before each batch ("any direct credentials?") is
  // answered with one row, not with the whole group.
  EXPECT_EQ(conn->Call("SL_MDG_FetchMasterDoorGroupUserCredentials", {5}).RecordCount(), 1);
}

MDG_ON_BOTH_BACKENDS(CredentialProcedures);
MDG_ON_BOTH_BACKENDS(CredentialProceduresAtScaleTest);

}  // namespace
}  // namespace mdg::database
