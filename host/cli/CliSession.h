// One run of the command-line tool as the host: the operator logged on to
// the site, the parent object that prints each notification as it arrives
// ("ADD 12 Night Shift"), the console front end installed as the
// component's Ui service, and the component object, created and given its
// properties as the host gives them.
//
//   CliSession session(site, terminal, {.mode = ui::AnswerMode::kYes});
//   if (TolvekMasterDoorGroup* c = session.StartComponent(id)) {
//     const bool deleted = c->DeleteMasterDoorGroup();
//     session.EndComponent();
//   }
//
// Errors the component reports to the host (LogError) are written on the
// error stream of the process by the host client itself.
//
// One session per process at a time; used on the user-interface thread.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "CliSite.h"
#include "ConsoleFrontEnd.h"
#include "component/TolvekMasterDoorGroup.h"
#include "host/client/HostClient.h"
#include "host/client/HostParent.h"

namespace mdg::cli {

// Where the tool reads answers and writes what it shows.
struct Terminal {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  // Begins the name of the single-instance lock of the dialogs, which is
  // one per site and user (InstanceLockName).
  std::string program = "mdg";
};

// How much of the dialogs the session prints.
struct SessionOutput {
  ui::AnswerMode mode = ui::AnswerMode::kAsk;
  // No dialog dumps when every question has its answer (--yes / --no).
  bool quiet = false;
  // --json: what is shown and received is recorded here, not printed (a
  // question asked on the terminal goes to the error stream).
  Transcript* transcript = nullptr;
};

class CliSession {
 public:
  // Logs the operator on (raises when the site has no such operator) and
  // installs the front end and the common library in the component state.
  CliSession(const Site& site, const Terminal& terminal, SessionOutput output,
             SaveAsAnswer save_as = {});
  // Ends the component, takes back what it installed and logs off, which
  // writes the host's queued log rows.
  ~CliSession();
  CliSession(const CliSession&) = delete;
  CliSession& operator=(const CliSession&) = delete;

  // Creates the component object and assigns, in this order, the host
  // client, the parent, the connection string and the master door group's
  // ID (0: a new one). nullptr when the connection could not be opened (the
  // component has told the operator why).
  TolvekMasterDoorGroup* StartComponent(Long master_door_group_id = 0);
  // Lets the console's pending events (the Save As timer) run until the
  // parent has received action or nothing is pending any more.
  void RunEventsUntil(const std::string& action);
  // ShutDown (ShutDownSaveAs after a Save As) and releases the object.
  // Nothing happens when there is no component.
  void EndComponent(bool after_save_as = false);

  // Whether the parent has received this action ("ADD", "EDIT", ...).
  bool Received(const std::string& action) const;
  ConsoleFrontEnd& console() { return console_; }
  std::ostream& err() { return err_; }

 private:
  void OnCallBack(Long id, const std::string& action, const std::string& text);

  std::string connection_string_;
  Transcript* transcript_;
  std::ostream& out_;
  std::ostream& err_;
  ConsoleFrontEnd console_;
  std::shared_ptr<hostapp::HostClient> client_;
  std::shared_ptr<hostapp::HostParent> parent_;
  std::unique_ptr<TolvekMasterDoorGroup> component_;
  std::vector<std::string> received_;
};

}  // namespace mdg::cli
