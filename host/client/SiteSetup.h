// Creating a site database for this workstation: the schema, the application
// role with a fresh random password, and that password stored enciphered in
// the workstation's registry file, so the component can enter the role.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "host/client/HostSettings.h"
#include "platform/db/Connection.h"

namespace mdg::hostapp {

// Creates the database file with its schema and role. Raises when the file
// already exists. fill, when given, runs on the owner's connection before
// the role is set (e.g. the demo site generator).
void CreateSite(const std::filesystem::path& database_file, const HostSettings& settings,
                const std::function<void(db::Connection& owner)>& fill = {});

// Keeps the registry file, the role key and the diagnostic log in dir
// (created when missing), unless the environment already names others: how
// the demo site keeps everything beside its database.
void UseSiteFolder(const std::filesystem::path& dir);

// The site's operator with the lowest ID. Raises when the site has none.
std::string FirstOperator(const std::filesystem::path& database_file);

}  // namespace mdg::hostapp
