/*
 * Builds error locations from the module name and a procedure, and sends notifications to the
 * parent under one fixed component name.
 */
#include "component/HostReports.h"

#include "services/Context.h"

namespace mdg {

std::string ComponentLocation(const std::string& procedure) {
  return std::string(kComponentModule) + ":" + procedure;
}

void NotifyParent(Long id, const std::string& action, const std::string& text) {
  Parent().CallBack("MASTER_DOOR_GROUP", id, action, text);
}

}  // namespace mdg
