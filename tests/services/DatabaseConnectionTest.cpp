/*
 * Checks how ConnectOrReport turns a connection string and the role password into a working
 * connection, or into null and one message box. The password comes from a factory in
 * State().CommonLibrary, which each test that connects this way sets through UsePassword first. A
 * connection opened directly refuses queries and procedures until it has entered the application
 * role.
 */
#include "services/DatabaseConnection.h"

#include <gtest/gtest.h>

#include "services/ComponentState.h"
#include "testsupport/RecordingHost.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/TempSite.h"

namespace mdg {
namespace {

class DatabaseConnectionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_shared<testing::RecordingHost>();
    State().NTConnection = host_;
    State().Ui = &ui_;
  }
  void TearDown() override {
    State().NTConnection.reset();
    State().Ui = nullptr;
    State().CommonLibrary = nullptr;
  }
  // The lambda holds the password by value, because State() keeps the factory after this call has
  // returned and its parameter is gone.
  void UsePassword(std::string password) {
    State().CommonLibrary = [password] {
      return std::make_unique<testing::FixedCommonLibrary>(password);
    };
  }
  testing::TempSite site_;
  std::shared_ptr<testing::RecordingHost> host_;
  testing::ScriptedUi ui_;
};

TEST_F(DatabaseConnectionTest, TheRightPasswordEntersTheRole) {
  UsePassword(testing::kTestRolePassword);
  auto conn = ConnectOrReport(site_.connection_string());
  ASSERT_NE(conn, nullptr);
  EXPECT_TRUE(conn->InApplicationRole());
  EXPECT_EQ(conn->ConnectionTimeout(), 180);
  EXPECT_NO_THROW(conn->Query("SELECT count(*) FROM MasterDoorGroups"));
  EXPECT_TRUE(ui_.message_boxes.empty());
}

TEST_F(DatabaseConnectionTest, EveryBadInputEndsInTheMessageAndNoConnection) {
  // A text distinctive enough to search for: the check further down proves that the password tried
  // is not shown to the operator.
  const std::string wrong = "not-the-password";
  struct Case {
    const char* name;
    std::string connection_string;
    std::string password;  // "" = no registry value
    bool logged;           // the password step reports its own error
  } cases[] = {
      {"malformed string", "odbc;server=x", testing::kTestRolePassword, false},
      {"missing database file", "sqlite:" + (site_.dir() / "none.db").string(),
       testing::kTestRolePassword, false},
      {"missing registry value", site_.connection_string(), "", true},
      {"wrong password", site_.connection_string(), wrong, false},
  };
  for (const auto& c : cases) {
    // Both recorders are emptied for each case, so the single box and the logged errors counted
    // below belong to this case alone.
    ui_.ClearCalls();
    host_->Clear();
    UsePassword(c.password);
    EXPECT_EQ(ConnectOrReport(c.connection_string), nullptr) << c.name;
    ASSERT_EQ(ui_.message_boxes.size(), 1u) << c.name;
    const auto& box = ui_.message_boxes[0];
    EXPECT_EQ(box.buttons, ui::Buttons::kOKOnly) << c.name;
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with this line.
    EXPECT_EQ(box.text.rfind("An error occurred.\r", 0), 0u) << c.name << ": " << box.text;
    // The number after the last dot comes from the error and is not fixed here, so the search
    // stops at the dot.
    EXPECT_NE(box.text.find("\rMasterDoorGroups.TolvekMasterDoorGroup.DBConnectionString."),
              std::string::npos)
        << c.name;
    EXPECT_EQ(box.text.find(wrong), std::string::npos) << c.name;
    // Only the missing registry value fails inside the password step, which logs under its own
    // name. The other cases reach the operator through the box alone.
    EXPECT_EQ(host_->ErrorLocations(), c.logged
                                           ? std::vector<std::string>{"MPublic:GetAppRolePassword"}
                                           : std::vector<std::string>{})
        << c.name;
  }
}

TEST_F(DatabaseConnectionTest, ARefusedConnectionRunsNothing) {
  auto conn = db::Connection::Open(site_.connection_string());
  EXPECT_THROW(conn->Query("SELECT count(*) FROM MasterDoorGroups"), VbError);
  // A refused password does not use up the connection: the same object enters the role two lines
  // further on and then accepts the call it refused before.
  EXPECT_THROW(conn->EnterApplicationRole(kAppRoleName, "wrong"), VbError);
  EXPECT_THROW(conn->Call("SL_MDG_FetchMasterDoorGroup", {1}), VbError);
  conn->EnterApplicationRole(kAppRoleName, testing::kTestRolePassword);
  EXPECT_NO_THROW(conn->Call("SL_MDG_FetchMasterDoorGroup", {1}));
}

TEST(ConnectionFailureMessage, HasTheFixedShape) {
  // The error number and description share the middle line, and the last field, 12 here, ends up
  // behind the final dot.
  EXPECT_EQ(ConnectionFailureMessage(ErrorInfo{-2147217900, "Login failed", "", 12}),
            "An error occurred.\r-2147217900 - Login failed\r"
            "MasterDoorGroups.TolvekMasterDoorGroup.DBConnectionString.12");
}

}  // namespace
}  // namespace mdg
