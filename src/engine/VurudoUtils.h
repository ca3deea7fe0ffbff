// Packing of controller command parameters.
#pragma once

#include <string>

#include "platform/errors/Convert.h"

namespace mdg {

// The parameter of a function group extension deletion: index x 65536 +
// first extension byte x 256 + second (a blank is 255, a digit its value,
// anything else or nothing 0).
Long PackVurudoParms(Byte FunctionGroupIndex, const std::string& Extension);

}  // namespace mdg
