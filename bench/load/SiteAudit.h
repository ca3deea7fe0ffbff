// The site after the load, at rest: the invariant checker's findings and
// the queue replay's (what the queued commands leave on the controllers),
// and the two counts the load must leave at 0.
//
// Double claims: a master access zone linked to two groups that need
// different contents or flags on its controller (each took it as its own),
// a group linked to two zones on one controller, and a function group index
// held twice on a controller (by two function groups, or two indexes for
// one).
//
// Lost links: rows that name what is gone or no longer theirs — orphan rows,
// a credential's stored zone that is not its group's zone there, a zone in
// use without a group or linked while marked free, a group without the zone
// its door groups need, queued commands naming a host transaction, zone,
// credential or controller that does not exist, or leaving a credential on
// a controller that no group stores there.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/db/Connection.h"

namespace mdg::load {

struct SiteAudit {
  long double_claims = 0;
  long lost_links = 0;
  // Every finding of the checker, by code.
  std::map<std::string, long> findings;
  // The first findings and query counts, to print.
  std::vector<std::string> examples;
  // Rows the run left in the queue and on the controllers.
  long queued = 0;
  long stored_credential_zones = 0;
};

SiteAudit AuditSite(db::Connection& conn);

}  // namespace mdg::load
