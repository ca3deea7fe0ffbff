// The component's error boundary: Guarded() with the host client object of
// the running request (ComponentState::NTConnection).
//
// An error caught here first writes out the log's buffered records, so that
// the log shows every line up to the error however the report goes on.
//
// An error caught inside an operation's write transaction also marks that
// transaction failed, whatever the procedure that caught it returns: going on
// after a failed write would leave the site half changed, so the operation's
// commit refuses and everything of it rolls back.
#pragma once

#include <string>
#include <utility>

#include "platform/errors/Boundary.h"
#include "services/ComponentState.h"
#include "services/Logging.h"

namespace mdg {

// Marks the write transaction open on the component's connection (if any)
// failed with the error being handled. Never throws.
void FailOpenWrite() noexcept;

template <class R, class F>
R Guard(const std::string& location, Long id, R failure, F&& body) {
  return Guarded(State().NTConnection.get(), id, location, std::move(failure), [&]() -> R {
    try {
      return std::forward<F>(body)();
    } catch (...) {
      FlushLogFile();
      FailOpenWrite();
      throw;
    }
  });
}

template <class F>
void GuardVoid(const std::string& location, Long id, F&& body) {
  GuardedVoid(State().NTConnection.get(), id, location, [&] {
    try {
      std::forward<F>(body)();
    } catch (...) {
      FlushLogFile();
      FailOpenWrite();
      throw;
    }
  });
}

}  // namespace mdg
