// Creating a site database for this workstation: the schema, the application
// role with a fresh random password (on a server: the site's login role,
// ServerSite.h), and that password stored enciphered in the workstation's
// registry file, so the component can enter the role.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "database/Schema.h"
#include "host/client/HostSettings.h"
#include "platform/db/Connection.h"

namespace mdg::hostapp {

// Creates the site (a database file, or the site on an empty server
// database) with its schema and role, and keeps the role's password
// enciphered in settings' registry file under the site's own value (the key
// file is created when missing). Raises when the file already exists or the
// server database is not empty (naming a site it holds); a site that could
// not be made whole is removed again. fill, when given, runs on the owner's
// connection before the role is set (e.g. the demo site generator). cost is
// the role password's hashing cost: every login pays it, so test fixtures
// that log on many times take the cheap one.
void CreateSite(const std::filesystem::path& site, const HostSettings& settings,
                const std::function<void(db::Connection& owner)>& fill = {},
                database::HashCost cost = database::HashCost::kInteractive);

// The site's operator with the lowest ID. Raises when the site has none.
std::string FirstOperator(const std::string& site, const HostSettings& settings);

}  // namespace mdg::hostapp
