// Shows the operator the database locks that other operators hold (the
// warning dialog's lock type). The dialogs layer implements it and registers
// it in the component state.
#pragma once

#include "platform/db/Connection.h"
#include "platform/host/HostObjects.h"

namespace mdg {

class ILockWarningPresenter {
 public:
  virtual ~ILockWarningPresenter() = default;
  // Lists the component state's locked credentials and function groups and
  // waits for the operator's OK. owner is 0 when there is no owner window.
  virtual void ShowLockWarning(db::Connection& connection, host::IHostClient& client,
                               host::WindowHandle owner) = 0;
};

}  // namespace mdg
