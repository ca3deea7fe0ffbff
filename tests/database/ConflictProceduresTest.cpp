// Conflicts: a credential or function group extension that would hold two
// different functions for one door, one through the master door group being
// saved (5) and one through another master door group.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "testsupport/BackendTest.h"
#include "testsupport/SiteBuilder.h"

namespace mdg::database {
namespace {

using testing::LongColumn;
using testing::SiteBuilder;

// Controller 1 has doors 1, 2, 3 and controller 2 has door 1.
//   Lobby (10) = 1:1, 1:2   held by group 6
//   Stairs (11) = 1:3       held by group 8
//   Garage (12) = 2:1       held by group 7
// Every credential holds function 1 at group 5, except where noted.
class ConflictProcedures : public testing::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    SiteBuilder b(site().owner());
    b.Controller(1, {.name = "North", .zones = {1, 2, 3}})
        .Controller(2, {.name = "South", .zones = {1}})
        .DoorGroup(10, "Lobby", {{1, 1}, {1, 2}})
        .DoorGroup(11, "Stairs", {{1, 3}})
        .DoorGroup(12, "Garage", {{2, 1}})
        .MasterDoorGroup(5, "Main", {})
        .MasterDoorGroup(6, "Side", {10})
        .MasterDoorGroup(7, "Far", {12})
        .MasterDoorGroup(8, "Up", {11})
        .Function(1, {.name = "Access", .category = "Door"})
        .Function(2, {.name = "Unlock", .category = "Door", .customName = "Open"});
    const struct {
      long id;
      testing::CredentialSpec desc;
      int functionAt5;
      int otherFunction;
      long otherGroup;
    } credentials[] = {
        {100, {.user = 1}, 1, 2, 6},                      // Lobby: conflict
        {101, {.user = 1}, 1, 1, 6},                      // Lobby, same function
        {102, {.isTemplate = true}, 1, 2, 6},             // never downloaded
        {103, {.user = 1, .activated = false}, 1, 2, 6},  // never downloaded
        {104, {.user = 1}, 32, 2, 6},                     // 32 is never downloaded
        {105, {.user = 1}, 1, 2, 7},                      // Garage: conflict
        {107, {.user = 1}, 1, 2, 8},                      // Stairs: conflict
    };
    for (const auto& c : credentials) {
      b.Credential(c.id, c.desc)
          .CredentialFunction(c.id, c.functionAt5, 5)
          .CredentialFunction(c.id, c.otherFunction, c.otherGroup);
    }
    // 106 holds function 2 for the Lobby through function group 20, whose
    // extension "12" gives function 2 at group 6 (and function 1 at group 5).
    // Extension "07" gives function 1 at both groups 5 and 6: no conflict.
    // Function group 21's extension " 3" gives 1 at group 5 and 2 at group 7.
    b.Credential(106, {.user = 1})
        .CredentialFunction(106, 1, 5)
        .FunctionGroup(20, "Night", {106})
        .FunctionGroupExtension(30, 20, "12")
        .ExtensionFunction(40, 30, 6, 2)
        .ExtensionFunction(41, 30, 5, 1)
        .FunctionGroupExtension(31, 20, "07")
        .ExtensionFunction(42, 31, 6, 1)
        .ExtensionFunction(43, 31, 5, 1)
        .FunctionGroup(21, "Day")
        .FunctionGroupExtension(32, 21, " 3")
        .ExtensionFunction(44, 32, 7, 2)
        .ExtensionFunction(45, 32, 5, 1);
    conn_ = site().OpenInRole();
  }
  std::unique_ptr<db::Connection> conn_;
};

TEST_P(ConflictProcedures, CredentialsThatWouldHoldTwoFunctionsForOneDoor) {
  const struct {
    const char* procedure;
    const char* list;
    std::vector<long> credentials;
  } cases[] = {
      // Saving: per door of the listed door groups.
      {"kek_FetchConflictingCredentialsControllersforMDG", "10", {100, 106}},
      {"kek_FetchConflictingCredentialsControllersforMDG", "11", {107}},
      {"kek_FetchConflictingCredentialsControllersforMDG", "10, 12", {105, 100, 106}},
      {"kek_FetchConflictingCredentialsControllersforMDG", "", {}},
      // A door group change: every door of a listed controller counts, so
      // 107 (Stairs) is found with the Lobby's controller as well.
      {"kek_FetchConflictingCredentialsControllersforMDGDueToDGChange", "1", {100, 106, 107}},
      {"kek_FetchConflictingCredentialsControllersforMDGDueToDGChange", "2", {105}},
      {"kek_FetchConflictingCredentialsControllersforMDGDueToDGChange", "", {}},
  };
  for (const auto& tc : cases) {
    auto rs = conn_->Call(tc.procedure, {5, tc.list});
    EXPECT_EQ(LongColumn(rs, "CredentialID"), tc.credentials) << tc.procedure << " " << tc.list;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      EXPECT_EQ(rs.Field("Function").AsLong(), 1) << "the function group 5 would give";
    }
  }
}

TEST_P(ConflictProcedures, ACredentialRowNamesTheDoorGroupAndTheController) {
  auto rs = conn_->Call("kek_FetchConflictingCredentialsControllersforMDG", {5, "10,12"});
  ASSERT_EQ(rs.RecordCount(), 3);
  EXPECT_EQ(rs.Field("DoorGroupName").AsString(), "Garage");
  EXPECT_EQ(rs.Field("ControllerID").AsLong(), 2);
  rs.MoveNext();
  EXPECT_EQ(rs.Field("DoorGroupName").AsString(), "Lobby");
  EXPECT_EQ(rs.Field("ControllerID").AsLong(), 1);
}

TEST_P(ConflictProcedures, ExtensionsThatWouldHoldTwoFunctionsForOneDoor) {
  const struct {
    const char* procedure;
    const char* list;
    std::vector<long> extensions;
  } cases[] = {
      {"kek_FetchConflictingFunctionGroupControllersforMDG", "10", {30}},
      {"kek_FetchConflictingFunctionGroupControllersforMDG", "11", {}},
      {"kek_FetchConflictingFunctionGroupControllersforMDG", "12,10", {32, 30}},
      {"kek_FetchConflictingFunctionGroupControllersforMDGDueToDGChange", "1", {30}},
      {"kek_FetchConflictingFunctionGroupControllersforMDGDueToDGChange", "1,2", {30, 32}},
      {"kek_FetchConflictingFunctionGroupControllersforMDGDueToDGChange", "", {}},
  };
  for (const auto& tc : cases) {
    EXPECT_EQ(LongColumn(conn_->Call(tc.procedure, {5, tc.list}), "FunctiongroupExtensionID"),
              tc.extensions)
        << tc.procedure << " " << tc.list;
  }
}

TEST_P(ConflictProcedures, AnExtensionRowCarriesWhatTheWarningShows) {
  auto rs = conn_->Call("kek_FetchConflictingFunctionGroupControllersforMDG", {5, "10"});
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.Field("DoorGroupName").AsString(), "Lobby");
  EXPECT_EQ(rs.Field("Controller_name").AsString(), "North");
  EXPECT_EQ(rs.Field("FunctionGroupName").AsString(), "Night");
  EXPECT_EQ(rs.Field("Extension").AsString(), "12");
  EXPECT_EQ(rs.Field("FunctionName").AsString(), "Access");
  EXPECT_EQ(rs.Field("CustomizedFunctionName").AsString(), "");
  EXPECT_EQ(rs.Field("FunctionCategoryName").AsString(), "Door");
  EXPECT_EQ(rs.Field("CustomizedFunctionCategoryName").AsString(), "");
  rs = conn_->Call("kek_FetchConflictingFunctionGroupControllersforMDGDueToDGChange", {5, "2"});
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs.Field("Controller_name").AsString(), "South");
  EXPECT_EQ(rs.Field("Extension").AsString(), " 3");
}

// --- The rule, on small sites --------------------------------------------------
//
// Controller 1 has doors 1, 2 and 3. Door group 10 belongs to group 5
// ("Main") and door group 11 to group 6 ("Side"); each case gives their doors
// and who holds what. Credential 100 and extension 30 (of function group 20)
// are the units under test.

constexpr long kMain = 5, kSide = 6;
constexpr long kMainDoors = 10, kSideDoors = 11;

// A change of one door group: its doors after the change, and the
// credentials (and extensions) the change check of each group containing it
// finds, in the order of the groups.
struct DoorGroupChange {
  long doorGroup;
  std::vector<int> doorsAfter;
  std::vector<long> credentials;
  std::vector<long> extensions = {};
};

struct RuleCase {
  const char* name;
  std::vector<int> mainDoors;
  std::vector<int> sideDoors;
  std::function<void(SiteBuilder&)> holders;
  // Found when Main is saved with door group 10, and when Side is saved with
  // door group 11: the rule is symmetric, so both or neither.
  std::vector<long> credentials;
  std::vector<long> extensions;
  std::vector<DoorGroupChange> changes = {};
};

void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << c.name;
}

// Credential 100 with these functions at Main and at Side.
std::function<void(SiteBuilder&)> Holds(std::vector<int> atMain, std::vector<int> atSide,
                                        testing::CredentialSpec credential = {.user = 1}) {
  return [=](SiteBuilder& b) {
    b.Credential(100, credential);
    for (int f : atMain) b.CredentialFunction(100, f, kMain);
    for (int f : atSide) b.CredentialFunction(100, f, kSide);
  };
}

// Extension 30 of function group 20 (members: credential 100) with these
// functions at Main and at Side.
void Extension(SiteBuilder& b, std::vector<int> atMain, std::vector<int> atSide) {
  b.FunctionGroup(20, "Night", {100}).FunctionGroupExtension(30, 20, "12");
  long id = 40;
  for (int f : atMain) b.ExtensionFunction(id++, 30, kMain, f);
  for (int f : atSide) b.ExtensionFunction(id++, 30, kSide, f);
}

const RuleCase kRuleCases[] = {
    {"IdenticalSetsAtASharedDoor",
     {1},
     {1, 2},
     Holds({1, 2}, {2, 1}),
     {},
     {},
     {{kMainDoors, {1, 2}, {}}}},
    {"DifferentFunctionsAtASharedDoor", {1}, {1, 2}, Holds({1}, {2}), {100}, {}},
    {"ASubsetIsADifferentSet", {1}, {1}, Holds({1}, {1, 2}), {100}, {}},
    {"DifferentDoorsOfOneController",
     {1},
     {2},
     Holds({1}, {2}),
     {},
     {},
     {{kMainDoors, {1, 3}, {}}, {kSideDoors, {2, 3}, {}}}},
    {"AChangeThatChangesNothingBringsNoConflict",
     {1},
     {1},
     Holds({1}, {2}),
     {100},
     {},
     {{kMainDoors, {1}, {}}, {kSideDoors, {1}, {}}}},
    {"AChangeThatGainsASharedDoor",
     {1},
     {2},
     Holds({1}, {2}),
     {},
     {},
     {{kMainDoors, {1, 2}, {100}}, {kSideDoors, {1}, {100}}}},
    {"ThroughAFunctionGroupOnTheSavedSide",
     {1},
     {1},
     [](SiteBuilder& b) {
       Holds({}, {1})(b);
       Extension(b, {2}, {});
     },
     {100},
     {},
     {{kSideDoors, {1, 2}, {}}, {kMainDoors, {1, 2}, {}}}},
    {"ThroughAFunctionGroupOnTheOtherSide",
     {1},
     {2},
     [](SiteBuilder& b) {
       Holds({1}, {})(b);
       Extension(b, {}, {2});
     },
     {},
     {},
     {{kMainDoors, {1, 2}, {100}}, {kSideDoors, {1, 2}, {100}}}},
    {"DirectAndThroughAFunctionGroupMakeOneSet",
     {1},
     {1},
     [](SiteBuilder& b) {
       Holds({1}, {1, 2})(b);
       Extension(b, {2}, {});
     },
     {},
     {}},
    {"TheSameFunctionBothWays",
     {1},
     {1},
     [](SiteBuilder& b) {
       Holds({1}, {})(b);
       Extension(b, {}, {1});
     },
     {},
     {}},
    {"ATemplateNeverConflicts",
     {1},
     {1},
     Holds({1}, {2}, {.isTemplate = true}),
     {},
     {},
     {{kMainDoors, {1, 2}, {}}}},
    {"ADeactivatedCredentialNeverConflicts",
     {1},
     {1},
     Holds({1}, {2}, {.user = 1, .activated = false}),
     {},
     {},
     {{kMainDoors, {1, 2}, {}}}},
    {"Function32GivesNothing", {1}, {1}, Holds({1}, {1, 32}), {}, {}},
    {"OnlyFunction32AtOneSide", {1}, {1, 2}, Holds({32}, {2}), {}, {}, {{kMainDoors, {1, 2}, {}}}},
    {"ATemplateThroughAFunctionGroupGetsNothing",
     {1},
     {1},
     [](SiteBuilder& b) {
       Holds({}, {1}, {.isTemplate = true})(b);
       Extension(b, {2}, {1});
     },
     {},
     {30}},
    {"ExtensionsWithDifferentFunctions",
     {1},
     {1},
     [](SiteBuilder& b) {
       b.Credential(100, {.isTemplate = true});
       Extension(b, {1}, {2});
     },
     {},
     {30},
     {{kMainDoors, {1}, {}, {}}, {kSideDoors, {1, 3}, {}, {}}}},
    {"ExtensionsWithTheSameFunctions",
     {1},
     {1},
     [](SiteBuilder& b) {
       b.Credential(100, {.isTemplate = true});
       Extension(b, {1, 32}, {1});
     },
     {},
     {}},
    {"AnExtensionGainingASharedDoor",
     {1},
     {2},
     [](SiteBuilder& b) {
       b.Credential(100, {.isTemplate = true});
       Extension(b, {1}, {2});
     },
     {},
     {},
     {{kMainDoors, {2}, {}, {30}}, {kSideDoors, {3, 1}, {}, {30}}}},
    {"ADoorGroupOfBothGroupsGainingADoor",
     {1},
     {2},
     [](SiteBuilder& b) {
       Holds({1}, {2})(b);
       b.DoorGroup(12, "Shared", {});
       b.connection().Execute(
           "INSERT INTO MasterDoorGroupsToDoorGroups (MasterDoorGroupID, DoorGroupID)"
           " VALUES (5, 12), (6, 12)");
     },
     // Door 3 is new to both groups: each would be told its own set there.
     {},
     {},
     {{12, {3}, {100, 100}}}},
};

class ConflictRule : public ::testing::TestWithParam<RuleCase> {
 protected:
  void SetUp() override {
    const RuleCase& c = GetParam();
    SiteBuilder b(site_.owner());
    b.Controller(1, {.name = "North", .zones = {1, 2, 3}})
        .Function(1, {.name = "Access"})
        .Function(2, {.name = "Unlock"})
        .Function(32, {.name = "Special"})
        .User(1, "Ada", "Lovelace");
    std::vector<testing::ZoneRef> main, side;
    for (int d : c.mainDoors) main.emplace_back(1, d);
    for (int d : c.sideDoors) side.emplace_back(1, d);
    b.DoorGroup(kMainDoors, "Main doors", main)
        .DoorGroup(kSideDoors, "Side doors", side)
        .MasterDoorGroup(kMain, "Main", {kMainDoors})
        .MasterDoorGroup(kSide, "Side", {kSideDoors});
    c.holders(b);
    conn_ = site_.OpenInRole();
  }

  // The standard access zone IDs of controller 1's doors, as a list.
  std::string Zones(const std::vector<int>& doors) {
    std::string list;
    for (int d : doors) {
      list += (list.empty() ? "" : ",") +
              std::to_string(testing::CountRows(*conn_,
                                                "SELECT AccessZoneID FROM ControllerStdAccesszones"
                                                " WHERE ControllerID = 1 AND AccessZoneIndex = ?",
                                                {d}));
    }
    return list;
  }

  // The units found, each once (a unit has a row per function).
  std::vector<long> Found(const char* procedure, const db::Args& args, const char* column) {
    std::vector<long> ids = LongColumn(conn_->Call(procedure, args), column);
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
  }

  testing::TempSite site_;
  std::unique_ptr<db::Connection> conn_;
};

TEST_P(ConflictRule, SavingEitherGroupFindsTheSameUnits) {
  const RuleCase& c = GetParam();
  const struct {
    long group;
    const char* doorGroups;
  } saves[] = {{kMain, "10"}, {kSide, "11"}};
  for (const auto& save : saves) {
    SCOPED_TRACE("saving group " + std::to_string(save.group));
    EXPECT_EQ(Found("kek_FetchConflictingCredentialsControllersforMDG",
                    {save.group, save.doorGroups}, "CredentialID"),
              c.credentials);
    EXPECT_EQ(Found("kek_FetchConflictingFunctionGroupControllersforMDG",
                    {save.group, save.doorGroups}, "FunctiongroupExtensionID"),
              c.extensions);
  }
}

TEST_P(ConflictRule, AChangedDoorGroupIsJudgedAtTheDoorsItBrings) {
  const RuleCase& c = GetParam();
  for (const DoorGroupChange& change : c.changes) {
    SCOPED_TRACE("door group " + std::to_string(change.doorGroup));
    std::vector<long> credentials, extensions;
    auto groups = conn_->Call("SL_MDG_FetchMasterDoorGroupsByDG", {change.doorGroup});
    for (long group : LongColumn(groups, "MasterDoorGroupID")) {
      const db::Args args{group, "1", Zones(change.doorsAfter), change.doorGroup};
      for (long id : Found("kek_FetchConflictingCredentialsControllersforMDGDueToDGChange", args,
                           "CredentialID")) {
        credentials.push_back(id);
      }
      for (long id : Found("kek_FetchConflictingFunctionGroupControllersforMDGDueToDGChange", args,
                           "FunctiongroupExtensionID")) {
        extensions.push_back(id);
      }
    }
    EXPECT_EQ(credentials, change.credentials);
    EXPECT_EQ(extensions, change.extensions);
  }
}

INSTANTIATE_TEST_SUITE_P(SmallSites, ConflictRule, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) {
                           return std::string(info.param.name);
                         });

// Without the door group's doors the change is judged per controller: every
// door of a listed controller that the group does not hold yet counts, so
// functions on different doors of one controller are warned about; with the
// doors they are not.
class ConflictRulePerControllerTest : public testing::OnBothBackends {};
class ConflictRuleArgumentsTest : public testing::OnBothBackends {};

TEST_P(ConflictRulePerControllerTest, WarnsAboutEveryDoorOfTheControllerTheGroupMayGain) {
  testing::TempSite site(GetParam());
  SiteBuilder(site.owner())
      .Controller(1, {.zones = {1, 2, 3}})
      .DoorGroup(10, "Main doors", {{1, 1}})
      .DoorGroup(11, "Side doors", {{1, 2}})
      .MasterDoorGroup(5, "Main", {10})
      .MasterDoorGroup(6, "Side", {11})
      .Credential(100, {.user = 1})
      .CredentialFunction(100, 1, 5)
      .CredentialFunction(100, 2, 6);
  auto conn = site.OpenInRole();
  const char* proc = "kek_FetchConflictingCredentialsControllersforMDGDueToDGChange";
  const long door1 = testing::CountRows(
      *conn, "SELECT AccessZoneID FROM ControllerStdAccesszones WHERE AccessZoneIndex = 1");
  EXPECT_EQ(LongColumn(conn->Call(proc, {5, "1"}), "CredentialID"), std::vector<long>{100});
  EXPECT_EQ(LongColumn(conn->Call(proc, {5, "1", "", 10}), "CredentialID"), std::vector<long>{100})
      << "an empty zone list is no zone list";
  EXPECT_EQ(LongColumn(conn->Call(proc, {5, "1", std::to_string(door1), 10}), "CredentialID"),
            std::vector<long>{});
}

TEST_P(ConflictRuleArgumentsTest, AChangeCheckTakesTwoOrFourArguments) {
  testing::TempSite site(GetParam());
  auto conn = site.OpenInRole();
  for (const char* proc : {"kek_FetchConflictingCredentialsControllersforMDGDueToDGChange",
                           "kek_FetchConflictingFunctionGroupControllersforMDGDueToDGChange"}) {
    EXPECT_NO_THROW(conn->Call(proc, {5, "1"})) << proc;
    EXPECT_NO_THROW(conn->Call(proc, {5, "1", "3,4", 10})) << proc;
    EXPECT_ANY_THROW(conn->Call(proc, {5, "1", "3"})) << proc;
    EXPECT_ANY_THROW(conn->Call(proc, {5, "1", "3;4", 10})) << proc;
  }
}

MDG_ON_BOTH_BACKENDS(ConflictProcedures);
MDG_ON_BOTH_BACKENDS(ConflictRulePerControllerTest);
MDG_ON_BOTH_BACKENDS(ConflictRuleArgumentsTest);

}  // namespace
}  // namespace mdg::database
