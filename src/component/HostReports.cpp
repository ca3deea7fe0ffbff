#include "component/HostReports.h"

#include "platform/errors/Error.h"
#include "services/ComponentState.h"

namespace mdg {

std::string ComponentLocation(const std::string& procedure) {
  return std::string(kComponentModule) + ":" + procedure;
}

void NotifyParent(Long id, const std::string& action, const std::string& text) {
  host::IParent* parent = State().Parent.get();
  if (parent == nullptr) Raise(91, "Object variable or With block variable not set");
  parent->CallBack("MASTER_DOOR_GROUP", id, action, text);
}

}  // namespace mdg
