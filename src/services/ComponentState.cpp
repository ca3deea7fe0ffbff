#include "services/ComponentState.h"

namespace mdg {

ComponentState& State() {
  static ComponentState state;
  return state;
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
