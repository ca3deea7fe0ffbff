// The component's error boundary: Guarded() with the host client object of
// the running request (ComponentState::NTConnection).
#pragma once

#include <string>
#include <utility>

#include "platform/errors/Boundary.h"
#include "services/ComponentState.h"

namespace mdg {

template <class R, class F>
R Guard(const std::string& location, Long id, R failure, F&& body) {
  return Guarded(State().NTConnection.get(), id, location, std::move(failure),
                 std::forward<F>(body));
}

template <class F>
void GuardVoid(const std::string& location, Long id, F&& body) {
  GuardedVoid(State().NTConnection.get(), id, location, std::forward<F>(body));
}

}  // namespace mdg
