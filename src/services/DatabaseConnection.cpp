/*
 * Opens the connection, sets its timeout, fetches the role password through the common library and
 * enters the role, in that order. ConnectOrReport wraps these steps and turns an exception from
 * them into a message box and nullptr.
 */
#include "services/DatabaseConnection.h"

#include "services/ComponentState.h"
#include "services/Context.h"
#include "services/ErrorReport.h"

namespace mdg {

std::string GetAppRolePassword() {
  return Guard("MPublic:GetAppRolePassword", 0, std::string(), [] {
    const auto& factory = State().CommonLibrary;
    // Raised inside the guard, so a missing factory ends like an unreadable value: the error is
    // reported and the result is an empty string.
    if (!factory) Raise(429, "ActiveX component can't create object");
    std::unique_ptr<host::ICommonLibrary> windows = factory();
    const std::string stored = windows->ReadRegValue(kApplicationRoleRegistryPath);
    std::unique_ptr<host::ICommonLibrary> quorvane = factory();
    return quorvane->DecryptApplicationRole(stored);
  });
}

std::unique_ptr<db::Connection> OpenDatabaseConnection(const std::string& connection_string) {
  // Held by a unique_ptr from the start: if a later step raises, the connection is destroyed and
  // the caller never receives it half set up.
  auto conn = db::Connection::Open(connection_string);
  conn->SetConnectionTimeout(180);
  // Entered through a typed call: the password never appears in statement text.
  conn->EnterApplicationRole(kAppRoleName, GetAppRolePassword());
  return conn;
}

std::string ConnectionFailureMessage(const ErrorInfo& error) {
  return "An error occurred.\r" + std::to_string(error.number) + " - " + error.description +
         "\rMasterDoorGroups.TolvekMasterDoorGroup.DBConnectionString." +
         std::to_string(error.line);
}

std::unique_ptr<db::Connection> ConnectOrReport(const std::string& connection_string) {
  try {
    return OpenDatabaseConnection(connection_string);
  } catch (...) {
    // Taken inside the handler, because std::current_exception is null once the handler has ended.
    const ErrorInfo info = CurrentErrorInfo(std::current_exception());
    TheUi().MsgBox(ConnectionFailureMessage(info), ui::Buttons::kOKOnly, ui::Icon::kNone,
                   "MasterDoorGroups");
    return nullptr;
  }
}

}  // namespace mdg
