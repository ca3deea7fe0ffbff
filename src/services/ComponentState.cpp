#include "services/ComponentState.h"

#include <utility>

namespace mdg {

ComponentState& State() {
  static ComponentState state;
  return state;
}

namespace {

// Swaps the request's part of the state with `r`.
void SwapRequestState(ComponentState& s, RequestState& r) {
  std::swap(s.NewMDG, r.NewMDG);
  std::swap(s.BeforeDGListEmpty, r.BeforeDGListEmpty);
  std::swap(s.AfterDGListEmpty, r.AfterDGListEmpty);
  std::swap(s.BeforeMAZEmpty, r.BeforeMAZEmpty);
  std::swap(s.AfterMAZEmpty, r.AfterMAZEmpty);
  std::swap(s.CredentialsLocked, r.CredentialsLocked);
  std::swap(s.FunctionGroupsLocked, r.FunctionGroupsLocked);
  std::swap(s.BeforeMDGDoorGroups, r.BeforeMDGDoorGroups);
  std::swap(s.AfterMDGDoorGroups, r.AfterMDGDoorGroups);
  std::swap(s.BeforeMasterAccessZone, r.BeforeMasterAccessZone);
  std::swap(s.AfterMasterAccessZone, r.AfterMasterAccessZone);
  std::swap(s.TransactionIDs, r.TransactionIDs);
  std::swap(s.BegunTransactionIDs, r.BegunTransactionIDs);
  std::swap(s.LockedCredentials, r.LockedCredentials);
  std::swap(s.LockedFunctionGroups, r.LockedFunctionGroups);
}

}  // namespace

ScopedRequestState::ScopedRequestState() {
  // saved_ starts fresh: swapping puts the fresh state in and keeps the old.
  SwapRequestState(State(), saved_);
}

ScopedRequestState::~ScopedRequestState() {
  SwapRequestState(State(), saved_);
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
