// Describes a test site in a few lines and writes it into the database.
//
//   SiteBuilder(site.owner())
//       .Controller(7, {.zones = {2, 4, 6}, .mazPool = 4})
//       .DoorGroup(10, "Lobby", {{7, 2}, {7, 4}})
//       .MasterDoorGroup(5, "Main", {10})
//       .MasterAccessZone(7, 1, {2, 4}, {5})
//       .Credential(100, {.user = 1})
//       .CredentialFunction(100, 1, 5);
//
// Every call writes at once, through the owner's connection, so a call may
// refer to what earlier calls made. Rows the description leaves out take the
// schema's defaults. Controllers go through database::AddController, so each
// gets its pool of free master access zones. Standard access zones named by a
// door group are created on their controller when missing.
//
// A builder is used by one test at a time.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/Connection.h"

namespace mdg::testing {

struct ControllerSpec {
  std::string name{};  // "" gives "Controller <id>"
  long portAddr = 1;
  std::optional<long> xAddr{};
  long dtAddr = 1;
  std::vector<int> zones{};  // standard access zone indexes
  int mazPool = 8;           // master access zones 1..mazPool
};

struct CredentialSpec {
  std::optional<long> user{};  // HostUserID; none for a template
  std::string description{};
  bool isTemplate = false;
  bool activated = true;
};

struct FunctionSpec {
  std::string name{};
  std::string category{};
  std::string customName{};
  std::string customCategory{};
};

// A controller:zone pair of a door group.
using ZoneRef = std::pair<long, int>;

class SiteBuilder {
 public:
  explicit SiteBuilder(db::Connection& owner) : conn_(owner) {}

  SiteBuilder& Controller(long id, const ControllerSpec& desc = {});
  SiteBuilder& DoorGroup(long id, const std::string& name, const std::vector<ZoneRef>& zones,
                         bool v8Only = false);
  SiteBuilder& MasterDoorGroup(long id, const std::string& name,
                               const std::vector<long>& doorGroups, bool tag = false,
                               bool alert = false);
  // Marks zone `index` of the controller in use with the given slots (at most
  // 8; the rest are 0) and flags, and links the master door groups to it.
  SiteBuilder& MasterAccessZone(long controllerId, int index, const std::vector<int>& slots,
                                const std::vector<long>& masterDoorGroups, bool tag = false,
                                bool alert = false);
  SiteBuilder& User(long id, const std::string& first, const std::string& last);
  SiteBuilder& Credential(long id, const CredentialSpec& desc = {});
  // `count` credentials from `firstId` on, written by one statement.
  SiteBuilder& Credentials(long firstId, long count, const CredentialSpec& desc = {});
  SiteBuilder& CredentialFunction(long credentialId, int function, long masterDoorGroupId);
  // Function `function` at the group for credentials firstId..firstId+count-1,
  // written by one statement.
  SiteBuilder& CredentialFunctions(long firstId, long count, int function, long masterDoorGroupId);
  SiteBuilder& Function(int index, const FunctionSpec& desc);
  SiteBuilder& FunctionGroup(long id, const std::string& name,
                             const std::vector<long>& credentials = {});
  SiteBuilder& FunctionGroupExtension(long id, long functionGroupId, const std::string& extension);
  SiteBuilder& ExtensionFunction(long id, long extensionId, long masterDoorGroupId, int function);
  SiteBuilder& FunctionGroupIndex(long functionGroupId, long controllerId, int index);
  // A zone stored on the controller for a direct credential of the group.
  SiteBuilder& PanelCredentialZone(long controllerId, long masterDoorGroupId, long credentialId,
                                   int zoneIndex);
  // A credential stored on the controller through the group's function groups.
  SiteBuilder& PanelFunctionGroupCredential(long controllerId, long masterDoorGroupId,
                                            long credentialId);

  db::Connection& connection() { return conn_; }

 private:
  db::Connection& conn_;
};

// The number of rows a query's first column counts ("SELECT COUNT(*) ...").
long CountRows(db::Connection& conn, std::string_view sql, const db::Args& args = {});
// One column of every row, as numbers (NULL raises error 94).
std::vector<long> LongColumn(const db::Recordset& rs, std::string_view column);

// The credentials that the database locks picked by `where` cover, in
// order, each once: rows of CredentialLocks, and the credentials of the
// master door groups locked in MasterDoorGroupCredentialLocks. `where` is
// over the lock row's columns (OperatorName, WorkstationName, SessionID)
// with numbered placeholders (?1, ?2).
std::vector<long> CredentialsLocked(db::Connection& conn, std::string_view where,
                                    const db::Args& args = {});
// Those of one holder, by operator and workstation.
std::vector<long> CredentialsLockedBy(db::Connection& conn, std::string_view op,
                                      std::string_view ws);

}  // namespace mdg::testing
