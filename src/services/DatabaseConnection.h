// Opening the component's connection to the site database.
//
// The connection is opened from the host's connection string and must enter
// the application role before anything else is sent. The role's password
// comes from the host's common library (a registry value, deciphered); it is
// never stored, shown or logged.
#pragma once

#include <memory>
#include <string>

#include "platform/db/Connection.h"
#include "platform/errors/Error.h"

namespace mdg {

inline constexpr const char* kApplicationRoleRegistryPath =
    "HKLM\\Software\\Tolvek Electronics\\Quorvane\\Client\\ApplicationRole";
inline constexpr const char* kAppRoleName = "Quorvane Users";

// The clear application-role password, or "" (after reporting the error)
// when it cannot be read or deciphered.
std::string GetAppRolePassword();

// Opens the connection and enters the application role; raises on failure.
std::unique_ptr<db::Connection> OpenDatabaseConnection(const std::string& connection_string);

// The connection-string assignment: opens the connection, or shows the
// operator "An error occurred." with the error and returns nullptr.
std::unique_ptr<db::Connection> ConnectOrReport(const std::string& connection_string);

// The text shown when the connection cannot be opened.
std::string ConnectionFailureMessage(const ErrorInfo& error);

}  // namespace mdg
