/*
 * Formats the current time with localtime_r, which fills a caller-owned struct instead of a shared
 * static one.
 */
#include "platform/util/LocalTime.h"

#include <ctime>

namespace mdg::util {

std::string LocalTimestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  const auto n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  return std::string(buf, n);
}

}  // namespace mdg::util
