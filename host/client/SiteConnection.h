// The host's own connection to its site: operators and rights, error log,
// audit trail, host transactions, sessions and component locks.
//
// On a site file the host works as the file's owner. On a server nobody's
// own login may touch the site's tables, so the host logs in as the site's
// application role, as the component does, with the password deciphered
// from the workstation's registry (CommonLibrary.h); the password is never
// kept, shown or logged.
#pragma once

#include <memory>
#include <string>

#include "host/client/HostSettings.h"
#include "platform/db/Connection.h"

namespace mdg::hostapp {

// Opens the site the connection string names ("sqlite:FILE" or a server's)
// with database::OpenSite, so its version is checked as every program's is:
// a site file is upgraded, a server site of an older version is refused
// (its owner upgrades it). Raises kNoDatabase for a site file that does not
// exist (the owner's connection would create it), and the registry's, the
// cipher's or the server's error when a server site cannot be entered.
std::unique_ptr<db::Connection> OpenSiteConnection(const std::string& connection_string,
                                                   const HostSettings& settings);

}  // namespace mdg::hostapp
