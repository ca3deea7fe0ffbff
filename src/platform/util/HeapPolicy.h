// How a long-running program's heap gives memory back to the system.
#pragma once

#include <cstddef>

namespace mdg::util {

// Keeps up to `bytes` of freed memory at the top of the heap for the next
// allocations instead of returning it to the system at each free. A dialog
// over many rows frees a few megabytes when it closes; without this, the
// next showing faults every one of those pages back in, which costs as
// much as reading the rows. Called once at start by a program that runs
// for hours (the admin window); a short command has no need of it.
void KeepFreedMemoryForReuse(std::size_t bytes = std::size_t{16} << 20);

}  // namespace mdg::util
