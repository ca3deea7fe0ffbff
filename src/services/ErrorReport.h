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

// The host client of the request; raises error 91 when none was assigned.
host::IHostClient& Host();
// The process's Ui service; REQUIRES: one was installed in the state.
ui::Ui& TheUi();

// A message box with an OK button and the information icon.
void ShowInfo(const std::string& text, const std::string& title);

}  // namespace mdg
