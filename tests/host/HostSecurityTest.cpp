// The operator's rights, read from the site's permission table.
#include <gtest/gtest.h>

#include "HostSite.h"
#include "host/client/HostErrors.h"

namespace mdg::hostapp {
namespace {

// Checks that a client's Security object answers from HostPermissions rows for its operator and
// the current component type. A row with an empty caption carries the rights on the component
// itself, and a row with a caption carries those of one tab, reached through SubPermissions. A
// missing component row means no rights, while a missing tab row is an error.
class HostSecurityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.AddOperator(7, "Smith");
    host_.AddOperator(8, "Jones");
    host_.AddOperator(9, "Guest");
    host_.Grant(7, 44, "", {.view = true, .add_new = true, .save = true, .del = true});
    host_.Grant(7, 44, "General", {.view = true});
    host_.Grant(7, 44, "Doors", {.view = false});
    host_.Grant(8, 44, "", {.view = true, .save = true});
    host_.Grant(8, 44, "General", {.view = true});
    host_.Grant(8, 45, "", {.view = true, .add_new = true, .save = true, .del = true});
  }
  HostSite host_;
};

TEST_F(HostSecurityTest, RightsComeFromTheOperatorsOwnRow) {
  struct Case {
    const char* operator_name;
    Rights expected;
  } cases[] = {
      {"Smith", {.view = true, .add_new = true, .save = true, .del = true}},
      {"Jones", {.view = true, .add_new = false, .save = true, .del = false}},
      {"Guest", {}},  // no row: no rights
  };
  for (const auto& c : cases) {
    auto client = host_.LogOn(c.operator_name, "WS-1");
    auto& security = client->Security();
    // The type is 44 before anyone calls SetComponentType, so the grants for 44 apply straight
    // after logon.
    EXPECT_EQ(security.ComponentType(), 44);
    EXPECT_EQ(security.CanView(), c.expected.view) << c.operator_name;
    EXPECT_EQ(security.CanAddNew(), c.expected.add_new) << c.operator_name;
    EXPECT_EQ(security.CanSave(), c.expected.save) << c.operator_name;
    EXPECT_EQ(security.CanDelete(), c.expected.del) << c.operator_name;
  }
}

TEST_F(HostSecurityTest, ComponentTypeSelectsTheRights) {
  auto jones = host_.LogOn("Jones", "WS-1");
  auto& security = jones->Security();
  // Jones may delete under type 45 but not under 44, so the answer must change with the type on
  // the same object.
  security.SetComponentType(45);
  EXPECT_EQ(security.ComponentType(), 45);
  EXPECT_TRUE(security.CanDelete());
  security.SetComponentType(44);
  EXPECT_FALSE(security.CanDelete());
  // A right changed by an administrator counts from the next question on.
  host_.site.owner().Execute(
      "UPDATE HostPermissions SET CanDelete = 1 WHERE OperatorID = 8 AND ComponentType = 44"
      " AND TabCaption = ''");
  // The same object sees the update without a new logon, so rights must not be kept from an
  // earlier answer.
  EXPECT_TRUE(security.CanDelete());
}

TEST_F(HostSecurityTest, SubPermissionsByTabCaption) {
  auto smith = host_.LogOn("Smith", "WS-1");
  auto jones = host_.LogOn("Jones", "WS-2");
  // Gives the error number, or 0 if the tab was found.
  auto number_for = [](HostClient& client, const std::string& caption) {
    try {
      client.Security().SubPermissions(caption);
    } catch (const VbError& e) {
      return e.number();
    }
    return 0;
  };
  EXPECT_TRUE(smith->Security().SubPermissions("General").CanView());
  EXPECT_TRUE(smith->Security().SubPermissions("GENERAL").CanView());
  // Smith's Doors row exists but denies viewing, so the answer is false; Jones has no such row,
  // and the same caption raises an error.
  EXPECT_FALSE(smith->Security().SubPermissions("Doors").CanView());
  EXPECT_EQ(number_for(*jones, "Doors"), hosterr::kInvalidProcedureCall);
  EXPECT_EQ(number_for(*smith, "Zones"), hosterr::kInvalidProcedureCall);
  // The component's own row is not a tab.
  EXPECT_EQ(number_for(*smith, ""), hosterr::kInvalidProcedureCall);
}

}  // namespace
}  // namespace mdg::hostapp
