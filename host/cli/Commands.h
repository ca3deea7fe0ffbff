// The subcommands that drive the component object, one request each, as the
// host drives it: create the object, assign its properties, call one entry
// point, follow the notifications, shut it down.
//
// Each returns the process's exit code.
#pragma once

#include <string>
#include <vector>

#include "CliSession.h"
#include "MainViewPresenter.h"

namespace mdg::cli {

inline constexpr int kExitSuccess = 0;
// The component reported failure, or the operator cancelled.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The properties dialog for a new group (ID 0) or an existing one, with the
// edit applied and OK pressed. Success: the parent received "ADD" or "EDIT".
int EditMasterDoorGroup(CliSession& session, Long id, const MainViewEdit& edit);
int DeleteMasterDoorGroup(CliSession& session, Long id);
// The new name comes with the session (SaveAsAnswer). Success: "ADD".
int SaveMasterDoorGroupAs(CliSession& session, Long id);
// Decimal controller IDs, as the host passes them; `zones` are the door
// group's standard access zones after the change (none: judged per controller).
int CheckDoorGroupChange(CliSession& session, Long door_group_id,
                         const std::vector<Long>& controllers_to_contain,
                         const std::vector<Long>& new_controllers, const std::vector<Long>& zones);
int UpdateAfterDoorGroupChange(CliSession& session, Long door_group_id,
                               const std::string& door_group_name, bool deleted);

}  // namespace mdg::cli
