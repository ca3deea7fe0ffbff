// What `mdg summary` prints: the site's size, and each master door group with
// its door groups and its master access zone on every controller, read the
// way the component reads them (its own connection, in the application role).
#pragma once

#include <iosfwd>
#include <string>

#include "CliSite.h"

namespace mdg::cli {

// Returns the process exit code.
int PrintSiteSummary(const Site& site, std::ostream& out);

}  // namespace mdg::cli
