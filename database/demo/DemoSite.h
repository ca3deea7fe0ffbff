// A believable demo site, generated from a seed.
//
// The same seed always gives the same site, byte for byte, on every machine:
// the generator draws from its own small random number generator, not from
// the standard library's distributions (whose results differ between
// implementations).
//
// The site has a few dozen named controllers (some without an extended
// address, one with a single master access zone left, so that running out
// can be seen), about 60 door groups (some for V8 controllers only), about
// 2,000 users and credentials (some templates, some not activated),
// functions (some with customised names) handed out by role, function
// groups with extensions, a handful of master door groups already in use
// with their zones, credentials and function group extensions on the
// controllers, and two operators with different rights.
//
// Every master door group can be edited without a warning, except for one
// conflict seeded on purpose: credential 1001 holds different functions at
// "Secure Areas" and "Night Shift", which share a door group.
#pragma once

#include "platform/db/Connection.h"

namespace mdg::database {

// Fills an empty site. REQUIRES: an owner connection on a database made by
// CreateSiteSchema and holding no site rows yet. Runs in one transaction;
// the connection is given the site's procedure catalog, whose procedures
// build the master door groups.
void GenerateDemoSite(db::Connection& owner, unsigned seed);

// The two operators of the demo site: "Administrator" may view, add, save
// and delete master door groups; "Guard" may only view them. Both see the
// properties dialog's "General" tab.
void AddDemoOperators(db::Connection& owner);

}  // namespace mdg::database
