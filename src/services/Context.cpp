/*
 * Looks up the process-wide state afresh on each call and raises at the point of use when an
 * object is missing, so callers get references they need not check.
 */
#include "services/Context.h"

#include <stdexcept>

#include "platform/errors/Error.h"
#include "services/ComponentState.h"

namespace mdg {

host::IHostClient& Host() {
  auto* client = State().NTConnection.get();
  if (client == nullptr) Raise(err::kObjectNotSet);
  return *client;
}

IComponentContext& Component() {
  IComponentContext* c = State().Component;
  if (c == nullptr) Raise(err::kObjectNotSet);
  return *c;
}

Long EditedMasterDoorGroupID() {
  IComponentContext* c = State().Component;
  return c != nullptr ? c->MasterDoorGroupID() : 0;
}

// Don't keep this reference across ResetComponentState, which drops the state's share of the
// parent.
host::IParent& Parent() {
  host::IParent* parent = State().Parent.get();
  if (parent == nullptr) Raise(err::kObjectNotSet);
  return *parent;
}

db::Connection& Db() {
  IComponentContext* c = State().Component;
  // Reads the state directly instead of calling Component(), so a missing component gives the same
  // error 3709 as a missing connection, not error 91.
  db::Connection* conn = c ? c->DBConnection() : nullptr;
  if (conn == nullptr) {
    Raise(3709,
          "The connection cannot be used to perform this operation. It is either closed or "
          "invalid in this context.");
  }
  return *conn;
}

ui::Ui& TheUi() {
  // Throws a std::logic_error, unlike the numbered errors above.
  if (State().Ui == nullptr) throw std::logic_error("no Ui service installed");
  return *State().Ui;
}

void LetEventsRun() {
  TheUi().DoEvents(State().Saving ? ui::EventFilter::kExcludeUserInput : ui::EventFilter::kAll);
}

void ShowInfo(const std::string& text, const std::string& title) {
  TheUi().MsgBox(text, ui::Buttons::kOKOnly, ui::Icon::kInformation, title);
}

}  // namespace mdg
