// What must hold on a site at rest, between operations: the checker that
// tells a whole site from one a failed or interrupted write left behind.
//
//   for (const SiteFinding& f : CheckSiteInvariants(conn)) std::cout << f.code << ": " <<
//   f.message;
//
// It reads only, in one read transaction (a savepoint when the caller has a
// transaction open), on any connection that may read the site tables. A
// site that another workstation is editing has locks and may have an open
// host transaction: check a site at rest.
//
// Codes, each with one finding per thing found wrong:
//   zone-linked-free       a master access zone linked to a group is not marked in use
//   zone-unlinked-used     a zone marked in use is linked to no group
//   zone-unlinked-content  a free zone still holds slots or flags
//   zone-missing           a group's door groups have standard access zones on a
//                          controller where the group has no zone
//   zone-not-needed        a group has a zone on a controller where its door groups
//                          have no standard access zone
//   zone-twice             a group is linked to two or more zones on one controller
//   zone-content           a group's zone does not hold exactly its door groups'
//                          standard access zones, from slot 1 in ascending order
//                          (a zone in two door groups fills two slots), the rest 0
//   zone-flags             a group's zone has other Tag or Alert flags than the group
//   credential-zone-stale  a credential's stored zone on a controller is not the
//                          zone its group has there
//   staged-rows            staged credential commands are left (MDGTempTransactionSets)
//   host-transaction-open  a host transaction is not closed
//   host-transaction-unknown  queued commands name a host transaction that does not exist
//   fg-index-range         a function group index outside 1..255 (0 means no index)
//   fg-index-shared        two function groups share an index on one controller
//   fg-index-twice         a function group has two indexes on one controller
//   orphan-row             a link or stored row names a row that does not exist
//   locks-left             credential or function group locks are held
#pragma once

#include <string>
#include <vector>

#include "platform/db/Connection.h"

namespace mdg::database {

struct SiteFinding {
  std::string code;     // one of the codes above; stable, for scripts and tests
  std::string message;  // what is wrong, with the IDs to look at
};

// Every finding, in a fixed order (by check, then by ID); empty when the site
// is consistent. Raises an error when the site cannot be read.
std::vector<SiteFinding> CheckSiteInvariants(db::Connection& conn);

// The findings as `mdg verify` prints them: one "code: message" line each.
std::string FindingsText(const std::vector<SiteFinding>& findings);

}  // namespace mdg::database
