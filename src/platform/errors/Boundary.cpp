#include "platform/errors/Boundary.h"

#include <cstdio>

namespace mdg {

void ReportCaughtError(host::IHostClient* client, Long id, const std::string& location,
                       const ErrorInfo& error) noexcept {
  try {
    if (client != nullptr) {
      client->LogError(id, error, location, error.line, 0);
      return;
    }
  } catch (...) {
    // The host could not take the report; fall through to stderr.
  }
  std::fprintf(stderr, "error %d in %s (line %d): %s\n", static_cast<int>(error.number),
               location.c_str(), static_cast<int>(error.line), error.description.c_str());
}

}  // namespace mdg
