// Time stamps of the host's tables and log lines.
#pragma once

#include <string>

namespace mdg::util {

// The local time as "YYYY-MM-DD HH:MM:SS" (24-hour clock): text that sorts
// in time order, the same on every database.
std::string LocalTimestamp();

}  // namespace mdg::util
