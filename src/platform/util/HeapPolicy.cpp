/*
 * Sets the allocator's trim threshold, capped at INT_MAX because mallopt() takes an int.
 */
#include "platform/util/HeapPolicy.h"

#include <malloc.h>

#include <climits>

namespace mdg::util {

void KeepFreedMemoryForReuse(std::size_t bytes) {
  ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(bytes < INT_MAX ? bytes : INT_MAX));
}

}  // namespace mdg::util
