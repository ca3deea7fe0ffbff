// What the component object's entry points tell the host: notifications
// through the parent object, and the location their errors are reported
// under.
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

}  // namespace mdg
