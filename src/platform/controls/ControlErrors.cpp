/*
 * Pairs each error number with its text; the caller's source location is passed on, so it is not
 * replaced by a line in this code.
 */
#include "platform/controls/ControlErrors.h"

#include "platform/errors/Error.h"

namespace mdg::controls {

void RaiseInvalidPropertyValue(std::source_location where) {
  Raise(kInvalidPropertyValue, "Invalid property value", {}, where);
}

void RaiseIndexOutOfBounds(std::source_location where) {
  Raise(kIndexOutOfBounds, "Index out of bounds", {}, where);
}

void RaiseKeyNotUnique(std::source_location where) {
  Raise(kKeyNotUnique, "Key is not unique in collection", {}, where);
}

}  // namespace mdg::controls
