// The subcommands that make a site, keep its client settings or its
// schema: init, demo, rolekey and upgrade. Each returns the process's exit code.
#pragma once

#include "CliOptions.h"
#include "CliSession.h"
#include "Transcript.h"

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
// Opens the site as the database's owner, which upgrades an older site
// (database::OpenSite), and tells its schema version. On a server this is
// how a site is upgraded: the workstations' application role may not.
int UpgradeSite(const Options& o, const Terminal& terminal, Json* answer);
// mdg operator add|list|remove, on the site's owner connection.
int ManageOperators(const Commands& c, const Options& o, const Terminal& terminal);

}  // namespace mdg::cli
