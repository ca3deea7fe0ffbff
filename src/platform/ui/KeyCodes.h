// The key codes the dialogs' key handlers receive (a front end maps its
// toolkit's keys to them).
#pragma once

#include "platform/errors/Convert.h"

namespace mdg {

inline constexpr Integer kKeyReturn = 13;
inline constexpr Integer kKeyEscape = 27;

}  // namespace mdg
