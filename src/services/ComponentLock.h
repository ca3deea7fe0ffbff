// The host's component lock on one master door group: taken when a dialog
// opens an existing group for editing or a deletion starts, so that no other
// operator works on it at the same time.
#pragma once

#include <string>

#include "platform/errors/Convert.h"

namespace mdg {

// The component type of a master door group in the host's security and lock
// services.
inline constexpr Long kMasterDoorGroupComponentType = 44;

// Takes the component lock. message selects the style: "-1" tells the
// operator in message boxes; any other text asks for the reason in message
// (and the holder's detail in detail). Returns true when the lock was taken.
bool LockMasterDoorGroup(Long component_type, Long id, std::string& message, std::string& detail);

void UnlockComponent(Long component_type, Long id);

}  // namespace mdg
