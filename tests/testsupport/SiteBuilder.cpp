/*
 * Writes the rows of a test site through one shared connection, then offers queries that read
 * results back. Builder methods bind their arguments to an SQL statement, run it and return the
 * builder for chaining. Some link rows are found by controller and zone index rather than by a
 * known id, so the controller has to be written before the zones and groups that name it. The free
 * functions at the end turn recordsets into plain numbers; the lock queries follow the same
 * credential, function group and master door group links that the builder writes.
 */
#include "testsupport/SiteBuilder.h"

#include "database/Controllers.h"
#include "platform/errors/Error.h"

namespace mdg::testing {

namespace {
// Keeps "no value" distinct from 0: an empty optional binds a default-constructed value instead of
// a number.
db::Value Optional(const std::optional<long>& v) {
  return v ? db::Value(*v) : db::Value();
}
}  // namespace

SiteBuilder& SiteBuilder::Controller(long id, const ControllerSpec& desc) {
  database::AddController(
      conn_, {.id = id,
              .name = desc.name.empty() ? "Controller " + std::to_string(id) : desc.name,
              .portAddr = desc.portAddr,
              .xAddr = desc.xAddr,
              .dtAddr = desc.dtAddr,
              .masterAccessZonePool = desc.mazPool});
  // A plain insert, so an index listed twice breaks the unique key on controller and index that
  // DoorGroup's conflict clause relies on.
  for (int zone : desc.zones) {
    conn_.Execute(
        "INSERT INTO ControllerStdAccesszones (ControllerID, AccessZoneIndex) VALUES (?, ?)",
        {id, zone});
  }
  return *this;
}

SiteBuilder& SiteBuilder::DoorGroup(long id, const std::string& name,
                                    const std::vector<ZoneRef>& zones, bool v8Only) {
  conn_.Execute("INSERT INTO DoorGroups (DoorGroupID, DoorGroupName, V8Only) VALUES (?, ?, ?)",
                {id, name, v8Only});
  // With controller 7 built with zones {2, 4, 6}, the pairs {7, 2} and {7, 4} find their zones
  // already there and only add two links; {7, 8} would first create zone 8.
  for (const auto& [controller, index] : zones) {
    conn_.Execute(
        "INSERT INTO ControllerStdAccesszones (ControllerID, AccessZoneIndex) VALUES (?, ?)"
        " ON CONFLICT (ControllerID, AccessZoneIndex) DO NOTHING",
        {controller, index});
    // The link needs AccessZoneID, which the insert above doesn't supply, so it is looked up by
    // controller and index. This works whether the zone was just created or existed before.
    conn_.Execute(
        "INSERT INTO DoorGroupsToAccessZones (DoorGroupID, AccessZoneID)"
        " SELECT ?, AccessZoneID FROM ControllerStdAccesszones"
        " WHERE ControllerID = ? AND AccessZoneIndex = ?",
        {id, controller, index});
  }
  return *this;
}

SiteBuilder& SiteBuilder::MasterDoorGroup(long id, const std::string& name,
                                          const std::vector<long>& doorGroups, bool tag,
                                          bool alert) {
  conn_.Execute(
      "INSERT INTO MasterDoorGroups (MasterDoorGroupID, MasterDoorGroupName, Tag, Alert)"
      " VALUES (?, ?, ?, ?)",
      {id, name, tag, alert});
  for (long dg : doorGroups) {
    conn_.Execute(
        "INSERT INTO MasterDoorGroupsToDoorGroups (MasterDoorGroupID, DoorGroupID) VALUES (?, ?)",
        {id, dg});
  }
  return *this;
}

// Updates a row of the controller's pool instead of inserting one, so the controller must exist
// and the index must lie within its pool. A second call for the same zone overwrites its slots and
// flags but doesn't remove earlier links.
SiteBuilder& SiteBuilder::MasterAccessZone(long controllerId, int index,
                                           const std::vector<int>& slots,
                                           const std::vector<long>& masterDoorGroups, bool tag,
                                           bool alert) {
  if (slots.size() > 8) Raise(err::kDatabaseError, "A master access zone has 8 slots");
  db::Args args;
  // The arguments are bound by position, so their order must follow the UPDATE: eight slots, the
  // two flags, then the key. Slots {2, 4} give SAZ1 = 2, SAZ2 = 4 and 0 for SAZ3 to SAZ8.
  for (std::size_t s = 0; s < 8; ++s) args.emplace_back(s < slots.size() ? slots[s] : 0);
  args.emplace_back(tag);
  args.emplace_back(alert);
  args.emplace_back(controllerId);
  args.emplace_back(index);
  // The update count tells whether the zone exists. With a pool of 4, index 5 matches no row and
  // raises here, before the links, whose INSERT ... SELECT would otherwise silently add nothing.
  if (conn_.Execute("UPDATE ControllerMasterAccessZones SET SAZ1 = ?, SAZ2 = ?, SAZ3 = ?,"
                    " SAZ4 = ?, SAZ5 = ?, SAZ6 = ?, SAZ7 = ?, SAZ8 = ?, Tag = ?, Alert = ?,"
                    " bUsedByAnyMDG = 1 WHERE ControllerID = ? AND MasterAccessZoneIndex = ?",
                    args) != 1) {
    Raise(err::kDatabaseError, "Controller " + std::to_string(controllerId) +
                                   " has no master access zone " + std::to_string(index));
  }
  for (long mdg : masterDoorGroups) {
    conn_.Execute(
        "INSERT INTO MasterDoorGroupsToMAZs (MasterDoorGroupID, ControllerMasterAccessZoneID)"
        " SELECT ?, ControllerMasterAccessZoneID FROM ControllerMasterAccessZones"
        " WHERE ControllerID = ? AND MasterAccessZoneIndex = ?",
        {mdg, controllerId, index});
  }
  return *this;
}

SiteBuilder& SiteBuilder::User(long id, const std::string& first, const std::string& last) {
  conn_.Execute("INSERT INTO Users (HostUserID, FirstName, LastName) VALUES (?, ?, ?)",
                {id, first, last});
  return *this;
}

SiteBuilder& SiteBuilder::Credential(long id, const CredentialSpec& desc) {
  return Credentials(id, 1, desc);
}

SiteBuilder& SiteBuilder::Credentials(long firstId, long count, const CredentialSpec& desc) {
  // The recursive query starts from an unconditional row 0, so without this check a count of 0
  // would still write one credential.
  if (count <= 0) return *this;
  // Makes sure the holder's row exists, without a name. User() is a plain insert on the same key,
  // so for a named holder call it first; this insert then leaves the name alone.
  if (desc.user) {
    conn_.Execute("INSERT INTO Users (HostUserID) VALUES (?) ON CONFLICT (HostUserID) DO NOTHING",
                  {*desc.user});
  }
  // Count is bound first because its placeholder comes first in the text. With firstId 100 and
  // count 3, n yields 0, 1, 2 and the rows get ids 100, 101, 102, all with the same holder,
  // description and flags.
  conn_.Execute(
      "INSERT INTO UserCredentials"
      " (CredentialID, HostUserID, HostDescription, IsTemplate, HostIsActivated)"
      " WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?)"
      " SELECT ? + i, ?, ?, ?, ? FROM n",
      {count, firstId, Optional(desc.user), desc.description, desc.isTemplate, desc.activated});
  return *this;
}

SiteBuilder& SiteBuilder::CredentialFunction(long credentialId, int function,
                                             long masterDoorGroupId) {
  return CredentialFunctions(credentialId, 1, function, masterDoorGroupId);
}

SiteBuilder& SiteBuilder::CredentialFunctions(long firstId, long count, int function,
                                              long masterDoorGroupId) {
  // Needed for the same reason as in Credentials: the number series never has fewer than one row.
  if (count <= 0) return *this;
  conn_.Execute(
      "INSERT INTO UserCredentialFunctions (CredentialID, Function, MasterDoorGroupID)"
      " WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?)"
      " SELECT ? + i, ?, ? FROM n",
      {count, firstId, function, masterDoorGroupId});
  return *this;
}

// The columns take name, custom name, category, custom category, which is not the field order of
// FunctionSpec; keep the argument list in step with the columns.
SiteBuilder& SiteBuilder::Function(int index, const FunctionSpec& desc) {
  conn_.Execute(
      "INSERT INTO Functions (FunctionIndex, FunctionName, CustomizedFunctionName,"
      " FunctionCategoryName, CustomizedFunctionCategoryName) VALUES (?, ?, ?, ?, ?)",
      {index, desc.name, desc.customName, desc.category, desc.customCategory});
  return *this;
}

// Gives the credentials membership only. They reach a master door group through
// FunctionGroupExtension and then ExtensionFunction, which refer to each other by the ids passed
// in.
SiteBuilder& SiteBuilder::FunctionGroup(long id, const std::string& name,
                                        const std::vector<long>& credentials) {
  conn_.Execute("INSERT INTO FunctionGroups (FunctionGroupID, FunctionGroupName) VALUES (?, ?)",
                {id, name});
  for (long credential : credentials) {
    conn_.Execute(
        "INSERT INTO UserCredentialFunctionGroups (CredentialID, FunctionGroupID) VALUES (?, ?)",
        {credential, id});
  }
  return *this;
}

SiteBuilder& SiteBuilder::FunctionGroupExtension(long id, long functionGroupId,
                                                 const std::string& extension) {
  conn_.Execute(
      "INSERT INTO FunctionGroupExtensions (FunctiongroupExtensionID, FunctionGroupID, Extension)"
      " VALUES (?, ?, ?)",
      {id, functionGroupId, extension});
  return *this;
}

SiteBuilder& SiteBuilder::ExtensionFunction(long id, long extensionId, long masterDoorGroupId,
                                            int function) {
  conn_.Execute(
      "INSERT INTO FunctionGroupExtensionFunctions (FunctiongroupExtensionFunctionID,"
      " FunctiongroupExtensionID, MasterDoorGroupID, Function) VALUES (?, ?, ?, ?)",
      {id, extensionId, masterDoorGroupId, function});
  return *this;
}

SiteBuilder& SiteBuilder::FunctionGroupIndex(long functionGroupId, long controllerId, int index) {
  conn_.Execute(
      "INSERT INTO FunctionGroupIDtoFGIndex (FunctionGroupID, ControllerID, FunctionGroupIndex)"
      " VALUES (?, ?, ?)",
      {functionGroupId, controllerId, index});
  return *this;
}

// Records what the panel is said to hold, independently of the configured rows: nothing here
// compares it with CredentialFunction or MasterAccessZone, so a test can make the two differ.
SiteBuilder& SiteBuilder::PanelCredentialZone(long controllerId, long masterDoorGroupId,
                                              long credentialId, int zoneIndex) {
  conn_.Execute(
      "INSERT INTO PanelCredentialZones"
      " (ControllerID, MasterDoorGroupID, CredentialID, MasterAccessZoneIndex) VALUES (?, ?, ?, ?)",
      {controllerId, masterDoorGroupId, credentialId, zoneIndex});
  return *this;
}

SiteBuilder& SiteBuilder::PanelFunctionGroupCredential(long controllerId, long masterDoorGroupId,
                                                       long credentialId) {
  conn_.Execute(
      "INSERT INTO PanelFunctionGroupCredentials (ControllerID, MasterDoorGroupID, CredentialID)"
      " VALUES (?, ?, ?)",
      {controllerId, masterDoorGroupId, credentialId});
  return *this;
}

long CountRows(db::Connection& conn, std::string_view sql, const db::Args& args) {
  auto rs = conn.Query(sql, args);
  // A COUNT query without grouping yields one row even when nothing matches; this catches a query
  // of another shape before front() is called on an empty container.
  if (rs.IsEOF() || rs.Columns().empty()) Raise(err::kDatabaseError, "The count returned no row");
  return rs.Rows().front().front().AsLong();
}

// Combines three sources: direct locks, master door group locks reached by a credential's own
// functions, and those reached through its function groups. UNION drops duplicates, so credential
// 100 locked directly and also through group 5 is listed once.
std::vector<long> CredentialsLocked(db::Connection& conn, std::string_view where,
                                    const db::Args& args) {
  const std::string w(where);
  // The condition is pasted in three times while args is passed once, which works because ?1 means
  // the same argument in every copy; plain ? marks would each ask for a new one. Its column names
  // are unqualified, so they must be unambiguous in the joins too. The first SELECT names the
  // result column id, used for sorting and by LongColumn.
  return LongColumn(
      conn.Query("SELECT CredentialID AS id FROM CredentialLocks WHERE " + w +
                     " UNION SELECT u.CredentialID FROM MasterDoorGroupCredentialLocks l"
                     " INNER JOIN UserCredentialFunctions u"
                     " ON u.MasterDoorGroupID = l.MasterDoorGroupID WHERE " +
                     w +
                     " UNION SELECT g.CredentialID FROM MasterDoorGroupCredentialLocks l"
                     " INNER JOIN FunctionGroupExtensionFunctions f"
                     " ON f.MasterDoorGroupID = l.MasterDoorGroupID"
                     " INNER JOIN FunctionGroupExtensions e"
                     " ON e.FunctiongroupExtensionID = f.FunctiongroupExtensionID"
                     " INNER JOIN UserCredentialFunctionGroups g"
                     " ON g.FunctionGroupID = e.FunctionGroupID WHERE " +
                     w + " ORDER BY id",
                 args),
      "id");
}

std::vector<long> CredentialsLockedBy(db::Connection& conn, std::string_view op,
                                      std::string_view ws) {
  return CredentialsLocked(conn, "OperatorName = ?1 AND WorkstationName = ?2",
                           {std::string(op), std::string(ws)});
}

std::vector<long> LongColumn(const db::Recordset& rs, std::string_view column) {
  // Reading moves the cursor, so a separate recordset is walked and the caller's constant one
  // keeps its position. No rows give an empty vector.
  db::Recordset copy(rs.Columns(), rs.Rows());
  std::vector<long> values;
  for (; !copy.IsEOF(); copy.MoveNext()) values.push_back(copy.Field(column).AsLong());
  return values;
}

}  // namespace mdg::testing
