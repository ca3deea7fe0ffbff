// Function group extensions that follow a master door group's zone on a
// controller, and the per-controller function group indexes they are stored
// under.
#include <optional>
#include <string>

#include "engine/MMasterDoorGroup.h"
#include "engine/VurudoUtils.h"
#include "platform/db/Transaction.h"
#include "platform/errors/Error.h"
#include "services/Context.h"
#include "services/ErrorReport.h"
#include "services/Logging.h"

namespace mdg {

namespace {

// The controller has no function group index to give.
constexpr Long kNoFunctionGroupIndex = err::kObjectError + 1302;

// The function group's index on the controller; 0 when it has none. A row
// with index 0 stands for no mapping: it is passed over, so a function group
// that also has a real index is found under it. With mapping_required, no
// real index is an error.
Byte FunctionGroupIndexOnController(Long FunctionGroupID, Long ControllerID,
                                    bool mapping_required) {
  db::Recordset rs = Db().Query(
      "SELECT FunctionGroupIndex FROM FunctionGroupIDToFGIndex "
      "WHERE FunctionGroupID = ? AND ControllerID = ?",
      {FunctionGroupID, ControllerID});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const Byte index = rs["FunctionGroupIndex"].AsByte();
    if (index != 0) return index;
  }
  if (mapping_required) {
    Raise(err::kInvalidUseOfNull, "Function group " + std::to_string(FunctionGroupID) +
                                      " has no function group index on controller " +
                                      std::to_string(ControllerID));
  }
  return 0;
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

    // The download is whole: every command of it and its transaction, or
    // none of them. One that stops part-way (an error, no free index) rolls
    // its own rows back; its unused transaction is ended with the operation.
    db::Transaction whole(conn);
    const Long tran_id = BeginHostTransaction();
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
              const std::string text = "No Function Group Index is available for Controller " +
                                       std::to_string(ControllerID);
              FlushLogFile();  // the log shows the save so far while the box waits
              TheUi().MsgBox(text, ui::Buttons::kOKOnly, ui::Icon::kCritical,
                             "Tolvek Master Door Group");
              // The rest of the extensions cannot be stored either, and a
              // function group stored on a controller without its extensions
              // would open doors the operator did not mean to.
              Raise(kNoFunctionGroupIndex, text, "Master Door Group");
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
    whole.Commit();
    AddToTransactionArray(tran_id);
  });
}

Long PackDeletedFGExtensionParam(Byte FunctionGroupIndex, Long FunctiongroupExtensionID) {
  return TryPackDeletedFGExtensionParam(FunctionGroupIndex, FunctiongroupExtensionID).value_or(0);
}

}  // namespace mdg
