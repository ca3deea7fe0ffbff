// Function group extensions that follow a master door group's zone on a
// controller, and the per-controller function group indexes they are stored
// under.
#include <optional>
#include <string>

#include "engine/MMasterDoorGroup.h"
#include "engine/VurudoUtils.h"
#include "services/Context.h"
#include "services/ErrorReport.h"
#include "services/Logging.h"

namespace mdg {

namespace {

// The function group's index on the controller; 0 when it has none. With
// mapping_required, a missing mapping row is an error.
Byte FunctionGroupIndexOnController(Long FunctionGroupID, Long ControllerID,
                                    bool mapping_required) {
  db::Recordset rs = Db().Query(
      "SELECT FunctionGroupIndex FROM FunctionGroupIDToFGIndex "
      "WHERE FunctionGroupID = ? AND ControllerID = ?",
      {FunctionGroupID, ControllerID});
  if (rs.IsEOF() && !mapping_required) return 0;
  return rs["FunctionGroupIndex"].AsByte();
}

// Gives the function group the controller's next free index and remembers
// the pairing. nullopt when the controller has none left.
std::optional<Byte> AllocateFunctionGroupIndex(Long FunctionGroupID, Long ControllerID) {
  db::Recordset rs = Db().Call("kek_GetNextAvailableFunctionGroupIndex", {ControllerID});
  const Long next = rs["FGIndex"].AsLong();
  if (next == 0) return std::nullopt;
  const Byte index = CByte(static_cast<std::int64_t>(next));
  Db().Execute(
      "INSERT INTO FunctionGroupIDToFGIndex (FunctionGroupID, ControllerID, FunctionGroupIndex) "
      "VALUES (?, ?, ?)",
      {FunctionGroupID, ControllerID, index});
  return index;
}

// The packed deletion parameter, or nullopt when it could not be made (the
// error is reported). A real parameter may be 0, so failure is told apart.
std::optional<Long> TryPackDeletedFGExtensionParam(Byte FunctionGroupIndex,
                                                   Long FunctiongroupExtensionID) {
  return Guard("MMasterDoorGroup:PackDeletedFGExtensionParam", EditedMasterDoorGroupID(),
               std::optional<Long>(), [&]() -> std::optional<Long> {
                 db::Recordset rs =
                     Db().Call("sp_FetchFunctionGroupExtension", {FunctiongroupExtensionID});
                 return PackVurudoParms(FunctionGroupIndex, rs["Extension"].AsString());
               });
}

void LogExtensionCommand(const char* command, Long FunctiongroupExtensionID, Long ControllerID) {
  WriteToLogFile(std::string("Added command: ") + command +
                 ", FunctiongroupExtensionID = " + std::to_string(FunctiongroupExtensionID) +
                 " to controller id = " + std::to_string(ControllerID));
}

}  // namespace

void UpdateFunctionGroups(Integer ChangeMode, Long ControllerID, Byte MasterAccessZoneIndex,
                          Long MasterDoorGroupID) {
  GuardVoid("MMasterDoorGroup:UpdateFunctionGroups", MasterDoorGroupID, [&] {
    db::Connection& conn = Db();
    db::Recordset rs =
        conn.Call("SL_MDG_FetchFunctionGroupExtbyMasterDoorGroup", {MasterDoorGroupID});
    if (rs.IsEOF()) return;  // no extensions: no transaction is taken

    const Long tran_id = Host().BeginTran();
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const Long function_group_id = rs["FunctionGroupID"].AsLong();
      const Long extension_function_id = rs["FunctiongroupExtensionFunctionID"].AsLong();
      const Long extension_id = rs["FunctiongroupExtensionID"].AsLong();
      switch (ChangeMode) {
        case kChangeRezone:
          conn.Call("sp_UpdatePanelFunctionGroupExtensionZone",
                    {extension_function_id, ControllerID, MasterAccessZoneIndex});
          InsertTransactionSet(tran_id, ControllerID, kCmdUpdateFGExtension, extension_id);
          LogExtensionCommand(kCmdUpdateFGExtension, extension_id, ControllerID);
          break;
        case kChangeAdd: {
          Byte index = FunctionGroupIndexOnController(function_group_id, ControllerID, false);
          if (index == 0) {
            const std::optional<Byte> allocated =
                AllocateFunctionGroupIndex(function_group_id, ControllerID);
            if (!allocated) {
              TheUi().MsgBox("No Function Group Index is available for Controller " +
                                 std::to_string(ControllerID),
                             ui::Buttons::kOKOnly, ui::Icon::kCritical, "Tolvek Master Door Group");
              return;  // the rest of the extensions cannot be stored either
            }
            index = *allocated;
          }
          conn.Call("sp_CreatePanelFunctionGroupExtensionZone",
                    {extension_function_id, index, ControllerID, MasterAccessZoneIndex});
          InsertTransactionSet(tran_id, ControllerID, kCmdUpdateFGExtension, extension_id);
          LogExtensionCommand(kCmdUpdateFGExtension, extension_id, ControllerID);
          break;
        }
        case kChangeRemove: {
          const Byte index = FunctionGroupIndexOnController(function_group_id, ControllerID, true);
          conn.Call("sp_DeletePanelFunctionGroupExtension", {extension_function_id, ControllerID});
          // Without its real parameter a deletion could remove another
          // extension on the controller: queue none (the error is reported).
          const std::optional<Long> packed = TryPackDeletedFGExtensionParam(index, extension_id);
          if (!packed) break;
          InsertTransactionSet(tran_id, ControllerID, kCmdDeleteFGExtension, *packed);
          LogExtensionCommand(kCmdDeleteFGExtension, extension_id, ControllerID);
          break;
        }
        default:
          break;
      }
    }
    AddToTransactionArray(tran_id);
  });
}

Long PackDeletedFGExtensionParam(Byte FunctionGroupIndex, Long FunctiongroupExtensionID) {
  return TryPackDeletedFGExtensionParam(FunctionGroupIndex, FunctiongroupExtensionID).value_or(0);
}

}  // namespace mdg
