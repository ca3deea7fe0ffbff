// The master access zone engine.
//
// For one master door group it works out the master access zones before and
// after a change (snapshots), settles each controller's zone (keep, share,
// rewrite in place, claim a free one, or free it), queues the controller
// commands in the transaction tables, and adds, re-zones or deletes the
// credentials and function group extensions on each controller.
//
// Every procedure handles its own errors: it reports them to the host with
// its location ("MMasterDoorGroup:<procedure>") and returns its failure value.
// Runs on the component's one thread, on the state of ComponentState.
#pragma once

#include <optional>
#include <string>

#include "platform/errors/Convert.h"
#include "platform/errors/Error.h"
#include "services/ComponentState.h"
#include "services/Context.h"
#include "services/ZoneMatch.h"

namespace mdg {

// A change whose zones could not be worked out or set; nothing of it is kept.
inline constexpr Long kZonesNotWorkedOut = err::kObjectError + 1301;

// --- Snapshots -------------------------------------------------------------

// Door groups of the edited master door group before the change.
void BuildBeforeMDGDoorGroupList();
// The zones the group holds now. True on success.
bool BuildBeforeMasterAccessZone(Long MasterDoorGroupID);
// The zones the group needs after the change: from DoorGroupIDList (decimal
// IDs joined by ",") when UseDoorGroupList, else from the group's own door
// groups in the database (Tag and Alert then come from its row).
bool BuildAfterMasterAccessZone(bool UseDoorGroupList, const std::string& DoorGroupIDList, bool Tag,
                                bool Alert, Long MasterDoorGroupID);
// CompareSAZs and FindMatchMasterAccessZone: services/ZoneMatch.h.

// --- Reconciliation --------------------------------------------------------

bool SetMasterAccessZoneData(Long MasterDoorGroupID, bool ShowProgress);
// Claims the controller's first free zone for after-entry AfterIndex and
// writes it; returns the zone's ID, 0 when none could be claimed.
Long CreateMasterAccessZone(Long AfterIndex, Byte& MasterAccessZoneIndex);
void ChangeControllerMasterAccessZones(Long MasterAccessZoneID, Long AfterIndex);
void CreateMasterDoorGroupsToMAZs(Long MasterDoorGroupID, Long MasterAccessZoneID);
void DeleteMasterDoorGroupsToMAZs(Long MasterDoorGroupID, Long MasterAccessZoneID);
void DeleteMasterAccessZone(Long MasterAccessZoneID);
void DownloadMasterAccessZone(Long ControllerID, Long MasterAccessZoneID);

// --- Controller transaction queue -------------------------------------------

// Command names (the DeviceType column).
inline constexpr const char* kCmdMasterAccessZone = "MASTER_ACCESS_ZONE";
inline constexpr const char* kCmdAddCredential = "ADD_CREDENTIAL";
inline constexpr const char* kCmdDeleteCredential = "DELETE_CREDENTIAL";
inline constexpr const char* kCmdRezoneCredential = "REZONE_CREDENTIAL";
inline constexpr const char* kCmdUpdateFGExtension = "UPDATE_FGEXTENSION";
inline constexpr const char* kCmdDeleteFGExtension = "DELETE_FGEXTENSION";

// Takes a host transaction for commands about to be queued. The operation
// that runs remembers it until EndHostTransactions, so that a transaction
// whose commands were rolled back (or never written) does not stay open.
Long BeginHostTransaction();
// Asks the host to have `count` transaction IDs at hand before the
// operation's write transaction opens: handing out more later may need the
// very database lock the operation holds.
void ReserveHostTransactions(Long count);
// Host transactions a change of `zones` master access zones may take: one
// for the zone, one for each credential command kind and one for the
// function group extensions, on either side of the change.
Long HostTransactionsFor(Long zones);

void InsertTransactionSet(Long TranID, Long ControllerID, const std::string& DeviceType,
                          Long DeviceID);
void AddToTransactionArray(Long TranID);
// True when the array has never been dimensioned.
template <class T>
bool IsArrayEmpty(const DynArray<T>& array) {
  return !array.IsDimensioned();
}
// Moves this operator's staged rows into TransactionSets, one transaction per
// controller and command.
void OptimizeTranactions();
// Puts the transaction-ID list back to its single placeholder, -1.
void ResetTransactionIDs();
// Closes every host transaction collected in the transaction-ID list (after
// its placeholder) with the host's EndTranEx, logging each one under the
// caller's name, then puts the list back to its placeholder. The download
// service picks a transaction up only once it is closed, so call this after
// the rows are committed.
void CloseHostTransactions(const std::string& caller);
// Ends the operation's host transactions. After a commit the recorded ones
// are closed first, as CloseHostTransactions does; then (and after a
// rollback, all of them) every transaction taken but not recorded is closed
// too: it holds no command, and an open one would wait for ever.
void EndHostTransactions(const std::string& caller, bool committed);

// The column list both transaction tables share, in the order every statement
// names it.
inline constexpr const char* kTransactionColumns =
    "(TranID, ControllerID, DeviceType, DeviceID, WorkstationName, OperatorID, ServerName, "
    "PortAddr, XAddr, DTAddr)";
// The addressing data of a controller that every transaction row carries.
struct ControllerAddress {
  Long PortAddr = 0;
  Long XAddr = 0;
  Long DTAddr = 0;
};
// Raises when the controller has no row or a NULL PortAddr or DTAddr; a NULL
// XAddr reads as 0.
ControllerAddress FetchControllerAddress(Long ControllerID);
// A text value as a logged statement shows it: N'...' with each apostrophe
// doubled. For log lines only; values reach the database bound.
std::string LoggedText(const std::string& value);
// Queues rows for one controller as InsertTransactionSet does, reading the
// controller's address and the host's names once for all of them instead of
// once per row. Each Insert reports its errors as InsertTransactionSet does
// and writes nothing then; an address that could not be read is asked for
// again by the next row.
class ControllerQueue {
 public:
  explicit ControllerQueue(Long ControllerID) : controller_(ControllerID) {}
  void Insert(Long TranID, const std::string& DeviceType, Long DeviceID);

 private:
  struct Source {
    ControllerAddress address;
    std::string workstation;
    Long operator_id = 0;
    std::string server;
    // The logged row from the workstation on: ", N'WS1', 7, ..., 3)".
    std::string logged_tail;
  };
  Long controller_;
  std::optional<Source> source_;
};

// --- Credential and function group downloads -------------------------------

// Change kinds.
inline constexpr Integer kChangeRezone = 1;
inline constexpr Integer kChangeAdd = 2;
inline constexpr Integer kChangeRemove = 3;

void UpdateUserAndFuncG(Long AfterIndex, Long MasterDoorGroupID);
void DeleteUserAndFuncG(Long BeforeIndex, Long MasterDoorGroupID);
void UpdateUserCredentialsInMDG(Integer ChangeMode, Long ControllerID, Byte MasterAccessZoneIndex,
                                Long MasterDoorGroupID);
void UpdateUserCredentialsInFG(Integer ChangeMode, Long ControllerID, Long MasterDoorGroupID);
void UpdateFunctionGroups(Integer ChangeMode, Long ControllerID, Byte MasterAccessZoneIndex,
                          Long MasterDoorGroupID);
Long PackDeletedFGExtensionParam(Byte FunctionGroupIndex, Long FunctiongroupExtensionID);

}  // namespace mdg
