/*
 * Passes each notification to the handler, or prints it on stdout, flushed at once so a reader of
 * piped output sees it promptly.
 */
#include "host/client/HostParent.h"

#include <cstdio>

namespace mdg::hostapp {

void HostParent::CallBack(const std::string& type, Long id, const std::string& action,
                          const std::string& text) {
  if (handler_) {
    handler_(type, id, action, text);
    return;
  }
  std::printf("%s %ld %s %s\n", type.c_str(), static_cast<long>(id), action.c_str(), text.c_str());
  std::fflush(stdout);
}

}  // namespace mdg::hostapp
