// Replays the queued controller commands (TransactionSets) in the order the
// download service applies them, and holds the end result against what the
// site records each controller should hold.
//
// The queue only carries the changes since the controllers last took their
// commands, so the replay judges what the queue leaves behind, object by
// object on each controller:
//   queue-credential-not-held  the last command for a credential on a
//                              controller adds or rezones it, but no group
//                              stores it there (directly or through a
//                              function group): the controller would keep a
//                              credential that nothing gives it
//   queue-zone-elsewhere       a master access zone command is queued for a
//                              zone that does not exist or belongs to another
//                              controller
// A delete that leaves a credential that another group still stores on the
// same controller is not a finding: the command names the credential, not the
// group, and the controller keeps what the other group gives it.
#pragma once

#include <vector>

#include "database/SiteInvariants.h"
#include "platform/db/Connection.h"

namespace mdg::database {

// Every finding, ordered by code, controller and object; empty when what the
// queue leaves on the controllers agrees with the site. Reads only.
std::vector<SiteFinding> ReplayQueuedCommands(db::Connection& conn);

}  // namespace mdg::database
