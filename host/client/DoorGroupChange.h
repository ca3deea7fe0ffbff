// The host's side of a change to a door group that master door groups may
// hold: ask the component whether the change may go ahead, make it, then
// let the component carry it into every master door group that holds the
// door group. The change itself is the host's: it writes the door group's
// standard access zones (or deletes the door group) on its own connection
// (SiteConnection.h), in one transaction.
#pragma once

#include <string>
#include <vector>

#include "component/TolvekMasterDoorGroup.h"
#include "platform/db/Connection.h"

namespace mdg::hostapp {

// "12,7,30": the form the component's entry points take ID lists in.
std::string JoinIds(const std::vector<Long>& ids);

// The controllers a door group holds with these standard access zones, and
// those of them it does not hold now; each by ID, ascending.
struct DoorGroupControllers {
  std::vector<Long> to_contain;
  std::vector<Long> new_ones;
};
DoorGroupControllers ControllersAfterChange(db::Connection& conn, Long door_group,
                                            const std::vector<Long>& zones);

enum class DoorGroupOutcome {
  kChanged,     // changed, and every master door group holding it updated
  kRefused,     // the component's checks refused it (the operator saw why); nothing changed
  kNotUpdated,  // changed, but the master door groups could not all be updated
};

// Replaces the door group's standard access zones with zones (AccessZoneIDs)
// after the component's checks allowed it. Raises when the host's write
// fails; nothing of it is kept then, and the component is not asked to
// update.
DoorGroupOutcome ChangeDoorGroupZones(TolvekMasterDoorGroup& component, db::Connection& owner,
                                      Long door_group, const std::vector<Long>& zones);

// Deletes the door group, then has the component take it out of every
// master door group. Raises when the host's delete fails (nothing deleted).
DoorGroupOutcome DeleteDoorGroup(TolvekMasterDoorGroup& component, db::Connection& owner,
                                 Long door_group);

}  // namespace mdg::hostapp
