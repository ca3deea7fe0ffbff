// A believable demo site, generated from a seed.
//
// The same seed always gives the same site, byte for byte, on every machine:
// the generator draws from its own small random number generator, not from
// the standard library's distributions (whose results differ between
// implementations).
//
// The site has a few dozen named controllers (some without an extended
// address, some with very small pools of master access zones, so that
// running out can be seen), about 60 door groups (some for V8 controllers
// only), about 2,000 users and credentials (some templates, some not
// activated), functions (some with customised names), function groups with
// extensions, a handful of master door groups already in use with their
// zones, credentials and function group extensions on the controllers, and
// two operators with different rights.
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
