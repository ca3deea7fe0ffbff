// The "Master Door Group Properties" dialog, where an operator creates or
// edits one master door group: its name, its Tag and Alert flags and the
// door groups it contains.
//
// The component object sets MasterDoorGroupID, the connection and the host
// client, then loads the dialog; its load checks the operator's rights,
// locks an existing group, fills itself from the database and shows itself
// modeless, owned by the host's window. From then on the dialog runs the
// request until it unloads (OK after a save, Cancel, Escape, the close box,
// or an error); unloading sends "SHUTDOWN" and resets the component state.
//
// One instance per process (see Forms). Used on the user-interface thread.
#pragma once

#include <memory>
#include <string>

#include "platform/db/Connection.h"
#include "platform/host/HostObjects.h"
#include "platform/ui/Form.h"

namespace mdg {

class FMainView : public ui::Form {
 public:
  static constexpr Long kFormNumber = 322;

  explicit FMainView(ui::Ui& ui);
  ~FMainView() override;

  // --- Properties; the setters are ignored while the dialog is loaded ---
  Long MasterDoorGroupID() const { return master_door_group_id_; }
  void SetMasterDoorGroupID(Long id);
  // The name box's text without leading and trailing blanks.
  std::string MasterDoorGroupName() const;
  // The component's connection; the dialog owns it from here on and closes
  // it when it unloads.
  db::Connection* DBConnection() const { return connection_.get(); }
  void SetDBConnection(std::unique_ptr<db::Connection> connection);
  std::shared_ptr<host::IHostClient> NTConnection() const;
  void SetNTConnection(std::shared_ptr<host::IHostClient> client);

  // Writes the edited group and carries its consequences to the controllers.
  bool SendToDatabase();

 private:
  Long master_door_group_id_ = 0;
  std::unique_ptr<db::Connection> connection_;
};

}  // namespace mdg
