// The component object the host creates, one per request.
//
// The host gives it a connection string, its client object, its parent
// object and, for an existing group, the master door group's ID, then calls
// one entry point: RaiseForm (the properties dialog), DeleteMasterDoorGroup,
// SaveAs, CanUpdateMDGWhenDoorGroupChanged / UpdateMDGWhenDoorGroupChanged.
// It learns the outcome from the result or from the parent's CallBack, then
// calls ShutDown (or ShutDownSaveAs) and releases the object.
//
// The object keeps nothing of its own: its properties are views on the
// properties dialog and the process-wide state, shared by every component
// object of the process. Creating one makes it the state's component.
//
// Only the property accessors, ShutDown and ShutDownSaveAs let an error
// reach the caller; every other entry point handles its own.
//
// Used on the user-interface thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/db/Connection.h"
#include "platform/host/HostObjects.h"
#include "services/ComponentState.h"

namespace mdg {

class TolvekMasterDoorGroup : public IComponentContext {
 public:
  TolvekMasterDoorGroup();
  ~TolvekMasterDoorGroup() override;
  TolvekMasterDoorGroup(const TolvekMasterDoorGroup&) = delete;
  TolvekMasterDoorGroup& operator=(const TolvekMasterDoorGroup&) = delete;

  // --- Properties ---
  void SetMasterDoorGroupID(Long id);
  Long GetMasterDoorGroupID();
  std::string MasterDoorGroupName();
  void SetParent(std::shared_ptr<host::IParent> parent);
  // Opens the connection and enters the application role; on failure tells
  // the operator "An error occurred. ..." and returns normally.
  void SetDBConnectionString(const std::string& connection_string);
  db::Connection* GetDBConnection();
  void SetNTConnection(std::shared_ptr<host::IHostClient> client);
  std::shared_ptr<host::IHostClient> GetNTConnection();

  // --- Entry points ---
  void RaiseForm();
  bool DeleteMasterDoorGroup();
  void SaveAs(Long FromMasterDoorgroupId);
  // strListOfAccessZones: the door group's standard access zones after the
  // change (AccessZoneIDs separated by commas). A host that knows them passes
  // them, so the checks judge door by door; without them they judge per
  // controller.
  bool CanUpdateMDGWhenDoorGroupChanged(Long DGID, const std::string& strListOfControllersToContain,
                                        const std::string& strListOfNewControllersToAdd = "",
                                        const std::string& strListOfAccessZones = "");
  bool UpdateMDGWhenDoorGroupChanged(Long DGID, const std::string& strDGName,
                                     bool bDGDeleted = false);
  bool ShutDown();
  bool ShutDownSaveAs();

  // IComponentContext: what module procedures reach through the component.
  db::Connection* DBConnection() override { return GetDBConnection(); }
  host::IHostClient* NTConnection() override { return State().NTConnection.get(); }
  Long MasterDoorGroupID() override { return GetMasterDoorGroupID(); }

 private:
  // The checks before a door group change; true: nothing stands in the way.
  // Each shows what it finds in the warning dialog.
  bool CheckZoneAvailabilityDueToDGChange(const std::string& strListOfControllersToContain);
  bool CheckSAZSlotAvailabilityDueToDGChange(Long DGID,
                                             const std::string& strListOfControllersToContain,
                                             const std::string& strListOfAccessZones);
  bool CheckConflictingControllersDueToDGChange(Long DGID,
                                                const std::string& strListOfControllersToContain,
                                                const std::string& strListOfAccessZones);
  bool CheckFGIndexSlotAvailabilityDueToDGChange(Long DGID,
                                                 const std::string& strListOfNewControllersToAdd);
  // Loads the warning dialog with one of the door group change types and
  // returns its NoConflict; the door group is given to the types that read it,
  // the door group's zones after the change to every type.
  bool RunDoorGroupChangeWarning(Long type, std::optional<Long> DGID,
                                 const std::string& controllers, const std::string& zones);
};

}  // namespace mdg
