// The error boundary of a procedure that handles its own errors.
//
//   return Guarded(client, id, "MMasterDoorGroup:SetMasterAccessZoneData", false, [&] {
//     ...            // may raise
//     return true;
//   });
//
// Runs the body. When it raises, the error is reported once to the host's
// LogError (id, error, location, line, 0) and the failure value is returned.
// Without a host client the report goes to stderr, so nothing is lost.
#pragma once

#include <exception>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/host/HostObjects.h"

namespace mdg {

// Reports the error that is being handled; never throws.
void ReportCaughtError(host::IHostClient* client, Long id, const std::string& location,
                       const ErrorInfo& error) noexcept;

template <class R, class F>
R Guarded(host::IHostClient* client, Long id, const std::string& location, R failure, F&& body) {
  try {
    return std::forward<F>(body)();
  } catch (...) {
    ReportCaughtError(client, id, location, CurrentErrorInfo(std::current_exception()));
    return failure;
  }
}

// For procedures without a result.
template <class F>
void GuardedVoid(host::IHostClient* client, Long id, const std::string& location, F&& body) {
  try {
    std::forward<F>(body)();
  } catch (...) {
    ReportCaughtError(client, id, location, CurrentErrorInfo(std::current_exception()));
  }
}

}  // namespace mdg
