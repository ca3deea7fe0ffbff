// The subcommands that make a site or keep its client settings: init,
// demo and rolekey. Each returns the process's exit code.
#pragma once

#include "CliOptions.h"
#include "CliSession.h"

namespace mdg::cli {

// A new site database with its first operator (every right); its password
// goes into the user's registry file unless --registry / --key (or the
// environment) name others.
int InitSite(const Options& o, const Terminal& terminal);
// The demo site, made once in its folder with its registry and key files
// beside it, then summarised.
int MakeDemoSite(const Options& o, const Terminal& terminal);
// Reads a new password from the terminal (without echo on a terminal),
// enciphers it into the site's registry value and sets it on the site.
int StoreRoleKey(const Options& o, const Terminal& terminal);
// mdg operator add|list|remove, on the site's owner connection.
int ManageOperators(const Commands& c, const Options& o, const Terminal& terminal);

}  // namespace mdg::cli
