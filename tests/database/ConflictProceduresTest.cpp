// Conflicts: a credential or function group extension that would hold two
// different functions for one door, one through the master door group being
// saved (5) and one through another master door group.
#include <gtest/gtest.h>

#include "testsupport/SiteBuilder.h"
#include "testsupport/TempSite.h"

namespace mdg::database {
namespace {

using testing::LongColumn;
using testing::SiteBuilder;

// Controller 1 has doors 1, 2, 3 and controller 2 has door 1.
//   Lobby (10) = 1:1, 1:2   held by group 6
//   Stairs (11) = 1:3       held by group 8
//   Garage (12) = 2:1       held by group 7
// Every credential holds function 1 at group 5, except where noted.
class ConflictProcedures : public ::testing::Test {
 protected:
  void SetUp() override {
    SiteBuilder b(site_.owner());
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
    conn_ = site_.OpenInRole();
  }

  testing::TempSite site_;
  std::unique_ptr<db::Connection> conn_;
};

TEST_F(ConflictProcedures, CredentialsThatWouldHoldTwoFunctionsForOneDoor) {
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

TEST_F(ConflictProcedures, ACredentialRowNamesTheDoorGroupAndTheController) {
  auto rs = conn_->Call("kek_FetchConflictingCredentialsControllersforMDG", {5, "10,12"});
  ASSERT_EQ(rs.RecordCount(), 3);
  EXPECT_EQ(rs.Field("DoorGroupName").AsString(), "Garage");
  EXPECT_EQ(rs.Field("ControllerID").AsLong(), 2);
  rs.MoveNext();
  EXPECT_EQ(rs.Field("DoorGroupName").AsString(), "Lobby");
  EXPECT_EQ(rs.Field("ControllerID").AsLong(), 1);
}

TEST_F(ConflictProcedures, ExtensionsThatWouldHoldTwoFunctionsForOneDoor) {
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

TEST_F(ConflictProcedures, AnExtensionRowCarriesWhatTheWarningShows) {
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

}  // namespace
}  // namespace mdg::database
