/*
 * Follows the /proc/self/exe link and drops the file name, using error codes instead of
 * exceptions.
 */
#include "platform/util/ProgramFolder.h"

#include <system_error>

namespace mdg::util {

std::filesystem::path ProgramFolder() {
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return std::filesystem::current_path(ec);
  return exe.parent_path();
}

}  // namespace mdg::util
