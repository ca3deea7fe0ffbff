/*
 * Carries out one component request per function and turns its outcome into an exit code. Each
 * function starts the component, gives up with the failure code when that yields null, makes its
 * call and ends the component. EndComponent destroys the object, so a returned result is kept in a
 * local first. The notifications are held by the session and can still be read afterwards.
 */
#include "Commands.h"

#include <ostream>

#include "dialogs/Forms.h"
#include "host/client/DoorGroupChange.h"

namespace mdg::cli {

namespace {

using hostapp::JoinIds;

int ExitCode(bool success) {
  return success ? kExitSuccess : kExitFailure;
}

}  // namespace

int EditMasterDoorGroup(CliSession& session, Long id, const MainViewEdit& edit) {
  TolvekMasterDoorGroup* component = session.StartComponent(id);
  if (component == nullptr) return kExitFailure;
  component->RaiseForm();
  MainViewResult result = MainViewResult::kLeftOpen;
  FMainView& dialog = TheForms().MainView();
  // A refused opening has already ended the request with "SHUTDOWN".
  if (dialog.IsLoaded() && dialog.Visible()) {
    result = PresentMainView(session.console(), dialog, edit, session.err());
  }
  session.EndComponent();
  // A result of kNotOffered gives exit code 2 before the notifications are looked at. Otherwise ID
  // 0 needs "ADD" and an ID such as 12 needs "EDIT"; without it the code is 1.
  if (result == MainViewResult::kNotOffered) return kExitUsage;
  return ExitCode(session.Received(id == 0 ? "ADD" : "EDIT"));
}

int DeleteMasterDoorGroup(CliSession& session, Long id) {
  TolvekMasterDoorGroup* component = session.StartComponent(id);
  if (component == nullptr) return kExitFailure;
  const bool deleted = component->DeleteMasterDoorGroup();
  session.EndComponent();
  return ExitCode(deleted);
}

int SaveMasterDoorGroupAs(CliSession& session, Long id) {
  // The component starts with ID 0, a new group; the group to copy is named only in the SaveAs
  // call.
  TolvekMasterDoorGroup* component = session.StartComponent();
  if (component == nullptr) return kExitFailure;
  component->SaveAs(id);
  // The copy runs from the component's timer: the object stays until the
  // Save As dialog has gone.
  session.RunEventsUntil("SHUTDOWN2");
  session.EndComponent(true);
  return ExitCode(session.Received("ADD"));
}

int CheckDoorGroupChange(CliSession& session, Long door_group_id,
                         const std::vector<Long>& controllers_to_contain,
                         const std::vector<Long>& new_controllers, const std::vector<Long>& zones) {
  TolvekMasterDoorGroup* component = session.StartComponent();
  if (component == nullptr) return kExitFailure;
  const bool may = component->CanUpdateMDGWhenDoorGroupChanged(
      door_group_id, JoinIds(controllers_to_contain), JoinIds(new_controllers), JoinIds(zones));
  session.EndComponent();
  // This stream discards the sentence when every question has a preset answer and the run is quiet
  // or has a transcript, so the exit code must carry the result too.
  session.console().out() << (may ? "The change may go ahead.\n"
                                  : "The change must not go ahead.\n");
  return ExitCode(may);
}

int UpdateAfterDoorGroupChange(CliSession& session, Long door_group_id,
                               const std::string& door_group_name, bool deleted) {
  TolvekMasterDoorGroup* component = session.StartComponent();
  if (component == nullptr) return kExitFailure;
  const bool updated =
      component->UpdateMDGWhenDoorGroupChanged(door_group_id, door_group_name, deleted);
  session.EndComponent();
  session.console().out() << (updated
                                  ? "Every master door group with this door group was updated.\n"
                                  : "The master door groups could not all be updated.\n");
  return ExitCode(updated);
}

}  // namespace mdg::cli
