// mdg list, show and capacity: reports of the site, as text, or into the
// JSON answer ("rows", or "group") when there is one.
#pragma once

#include "CliOptions.h"
#include "CliSession.h"
#include "Transcript.h"

namespace mdg::cli {

// Returns the exit code: 1 when show or capacity names no such group or
// controller.
int Report(const Commands& c, const Options& o, const Terminal& terminal, Json* answer);
// mdg import (SiteImport.h): raises UsageError when the file cannot be read
// or is no JSON, RefusedError when a record does not fit.
int Import(const Options& o, const Terminal& terminal, Json* answer);

}  // namespace mdg::cli
