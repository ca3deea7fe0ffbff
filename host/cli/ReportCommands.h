// mdg list, show and capacity: reports of the site, as text or as one JSON
// object ({"command", "exit_code", and "rows" or "group"}).
#pragma once

#include "CliOptions.h"
#include "CliSession.h"

namespace mdg::cli {

// Returns the exit code: 1 when show or capacity names no such group or
// controller.
int Report(const Commands& c, const Options& o, const Terminal& terminal);

}  // namespace mdg::cli
