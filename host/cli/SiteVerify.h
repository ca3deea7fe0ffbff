// What `mdg verify` prints: every finding of the site checker, one a line as
// "code: message", or that the site is consistent; with --json, the list of
// findings ({"code", "message"}) under "findings".
#pragma once

#include <iosfwd>
#include <string>

#include "CliSite.h"
#include "Transcript.h"

namespace mdg::cli {

// Reads on the host's own connection, as `mdg queue` does. Returns the exit code:
// 0 when the site is consistent, 1 when there are findings. Writes to
// `answer` when it is given, else to `out`. Raises when the database cannot
// be read.
int VerifySite(const SiteOptions& site, std::ostream& out, Json* answer);

}  // namespace mdg::cli
