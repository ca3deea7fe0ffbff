#include "services/ComponentState.h"

#include <utility>

namespace mdg {

ComponentState& State() {
  static ComponentState state;
  return state;
}

ScopedRequestState::ScopedRequestState() {
  // saved_ starts fresh: swapping puts the fresh state in and keeps the old.
  std::swap(static_cast<RequestState&>(State()), saved_);
}

ScopedRequestState::~ScopedRequestState() {
  std::swap(static_cast<RequestState&>(State()), saved_);
}

void ResetComponentState() {
  ComponentState& s = State();
  s.Parent.reset();
  s.FormLoaded = false;
  s.NewMDG = false;
  s.FormShown = false;
  s.Saving = false;
  s.BeforeDGListEmpty = false;
  s.AfterDGListEmpty = false;
  s.BeforeMAZEmpty = false;
  s.AfterMAZEmpty = false;
  s.CredentialsLocked = false;
  s.FunctionGroupsLocked = false;
}

}  // namespace mdg
