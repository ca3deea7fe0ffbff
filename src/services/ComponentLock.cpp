/*
 * Checks that the group exists, then that the host reports no holder, and only then takes the
 * host's lock. A refusal goes either to a message box or to the caller's strings, and the
 * recordset is closed on each of these paths.
 */
#include "services/ComponentLock.h"

#include "services/ComponentState.h"
#include "services/Context.h"
#include "services/ErrorReport.h"

namespace mdg {

bool LockMasterDoorGroup(Long component_type, Long id, std::string& message, std::string& detail) {
  return Guard("MPublic:LockMasterDoorGroup", 0, false, [&] {
    host::IHostClient& host = Host();
    // On success neither string is changed, so the return value alone tells whether the lock was
    // taken.
    const bool ask_operator = message == "-1";
    db::Recordset rs = Db().Call("SL_MDG_FetchMasterDoorGroup", {id});
    bool locked = false;
    if (rs.IsEOF()) {
      if (ask_operator) {
        ShowInfo(host.GRS(2679, {std::to_string(id)}), host.GRS(2652));
      } else {
        message = "Master Door group " + std::to_string(id) + " doesn't exits";
      }
    } else {
      // Local strings, so the caller's message and detail stay as they were in message box style.
      std::string holder, holder_detail;
      if (host.ComponentIsLocked(component_type, id, holder, holder_detail)) {
        if (ask_operator) {
          ShowInfo(host.GRS(2681, {holder, holder_detail}), host.GRS(2652));
        } else {
          message = holder;
          detail = holder_detail;
        }
      } else {
        host.LockComponent(component_type, id);
        locked = true;
      }
    }
    rs.Close();
    return locked;
  });
}

void UnlockComponent(Long component_type, Long id) {
  GuardVoid("MPublic:UnlockComponent", 0, [&] { Host().ReleaseComponent(component_type, id); });
}

}  // namespace mdg
