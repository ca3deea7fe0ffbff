#include "services/ErrorReport.h"

#include <exception>

#include "platform/db/Connection.h"
#include "platform/errors/Error.h"

namespace mdg {

void FailOpenWrite() noexcept {
  try {
    IComponentContext* component = State().Component;
    db::Connection* conn = component != nullptr ? component->DBConnection() : nullptr;
    if (conn == nullptr) return;
    conn->FailTransaction(CurrentErrorInfo(std::current_exception()).description);
  } catch (...) {
    // Nothing to mark: the error is reported by the boundary all the same.
  }
}

}  // namespace mdg
