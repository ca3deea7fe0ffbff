// What `mdg list`, `mdg show` and `mdg capacity` report, read as the
// database owner (as the host and the download service read the site).
//
// Each report is built as JSON rows first, so `--json` prints the very
// values the terminal shows; the Print functions lay them out as text.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "Transcript.h"
#include "platform/db/Connection.h"

namespace mdg::cli {

// The kinds `mdg list` knows: groups, door-groups, controllers, operators.
bool IsListKind(const std::string& kind);
// An array of rows, each with its ID first.
Json ListRows(db::Connection& owner, const std::string& kind);
// The rows as a table whose headers are the rows' keys.
void PrintRows(const Json& rows, std::ostream& out);

// The group's flags, door groups and, per controller, its master access
// zone with the standard access zones in it; the numbers of credentials and
// function groups assigned to it. Nothing when there is no such group.
std::optional<Json> ShowGroup(db::Connection& owner, Long id);
void PrintGroup(const Json& group, std::ostream& out);

// Per controller (one, when controller is not 0): master access zones used
// of its pool, the standard access zone slots used in each zone in use (of
// 8), function group indexes used (of 255); the fullest controllers first.
Json Capacity(db::Connection& owner, Long controller);
void PrintCapacity(const Json& rows, std::ostream& out);

}  // namespace mdg::cli
