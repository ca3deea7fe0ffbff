#include "component/HostReports.h"

#include "engine/MMasterDoorGroup.h"
#include "platform/errors/Error.h"
#include "services/ComponentState.h"
#include "services/Context.h"
#include "services/Logging.h"

namespace mdg {

std::string ComponentLocation(const std::string& procedure) {
  return std::string(kComponentModule) + ":" + procedure;
}

void NotifyParent(Long id, const std::string& action, const std::string& text) {
  host::IParent* parent = State().Parent.get();
  if (parent == nullptr) Raise(91, "Object variable or With block variable not set");
  parent->CallBack("MASTER_DOOR_GROUP", id, action, text);
}

void CloseHostTransactions(const std::string& caller) {
  DynArray<Long>& ids = State().TransactionIDs;
  if (IsArrayEmpty(ids)) return;
  for (Long i = 1; i <= ids.UBound(); ++i) {
    const Long tran_id = ids[i];
    WriteToLogFile("calling EndTranEx(" + std::to_string(tran_id) + ") in " + caller);
    Host().EndTranEx(tran_id);
  }
  ResetTransactionIDs();
  WriteToLogFile("Finished calling EndTranEx in " + caller);
}

}  // namespace mdg
