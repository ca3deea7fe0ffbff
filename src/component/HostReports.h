// What the component object's entry points tell the host: notifications
// through the parent object, the closing of the host transactions that the
// queued downloads opened, and the location their errors are reported under.
//
// Used on the user-interface thread only.
#pragma once

#include <string>

#include "platform/errors/Convert.h"

namespace mdg {

// The module name the component object reports its errors under.
inline constexpr const char* kComponentModule = "MasterDoorGroups.TolvekMasterDoorGroup";

// "MasterDoorGroups.TolvekMasterDoorGroup:<procedure>".
std::string ComponentLocation(const std::string& procedure);

// Parent.CallBack("MASTER_DOOR_GROUP", id, action, text). Raises error 91
// when the host has given no parent.
void NotifyParent(Long id, const std::string& action, const std::string& text = "");

// Closes every host transaction collected in the state's transaction-ID
// list (after its placeholder), logging each one under caller's name, then
// puts the list back to its placeholder. The download service picks up a
// transaction only once it is closed, so call this after the rows are
// committed.
void CloseHostTransactions(const std::string& caller);

}  // namespace mdg
