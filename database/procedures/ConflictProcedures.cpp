// Conflicts: credentials and function group extensions that would hold two
// different functions for one door.
//
// A controller keeps, for each door (standard access zone), one function per
// credential and one per function group extension. A master door group gives
// its functions on every door it holds. When another master door group
// already gives the same credential (or extension) a different function for
// one of those doors, the controller would be told two things about that
// door, and which one wins is an accident of download order. That is the
// conflict these procedures find, before anything is written.
//
// - The credential side: a credential receives a function through master
//   door group M when it holds that function at M directly, is neither a
//   template nor deactivated (those never reach a controller), and the
//   function is not 32 (the download leaves 32 out). It already holds a
//   function for a door when it holds that function at another master door
//   group that contains the door, directly or through a function group it
//   belongs to.
// - The function group side: an extension receives a function through M when
//   it holds that function at M; it already holds one for a door when it
//   holds a function at another master door group that contains the door.
// - The same function twice is no conflict: the door is told one thing.
//
// When a master door group is saved, its doors are those of the door groups
// it will contain (the list passed in) and the check is per door. When one of
// its door groups changes, the doors that door group will hold are not in the
// database yet: every door of each listed controller counts, so the check is
// per controller and errs on the side of warning. The other master door
// groups count with the doors they hold now.
#include <initializer_list>
#include <string>

#include "database/procedures/CheckProcedures.h"
#include "database/procedures/IdList.h"
#include "database/procedures/ProcedureSupport.h"
#include "platform/db/Connection.h"

namespace mdg::database {

namespace {

// Which door of the other master door group (its zone: oz) is "the same".
// Per door: the door of the saved master door group's door group (dz).
constexpr std::string_view kSameDoor = "oz.AccessZoneID = dz.AccessZoneID";
// Per controller: any door of the listed controller (ctl).
constexpr std::string_view kSameController =
    "oz.AccessZoneID IN (SELECT s.AccessZoneID FROM ControllerStdAccesszones s"
    " WHERE s.ControllerID = ctl.Controller_ID)";

std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string s;
  for (auto p : pieces) s += p;
  return s;
}

// True when credential u.CredentialID already holds a function other than
// u.Function for the same door through another master door group.
std::string CredentialAlreadyHolds(std::string_view sameDoor) {
  return Join({R"((EXISTS (
      SELECT 1 FROM UserCredentialFunctions o
      INNER JOIN MasterDoorGroupsToDoorGroups om ON om.MasterDoorGroupID = o.MasterDoorGroupID
      INNER JOIN DoorGroupsToAccessZones oz ON oz.DoorGroupID = om.DoorGroupID
      WHERE o.CredentialID = u.CredentialID AND o.MasterDoorGroupID <> u.MasterDoorGroupID
        AND o.Function <> u.Function AND o.Function <> 32 AND )",
               sameDoor, R"()
    OR EXISTS (
      SELECT 1 FROM UserCredentialFunctionGroups g
      INNER JOIN FunctionGroupExtensions ge ON ge.FunctionGroupID = g.FunctionGroupID
      INNER JOIN FunctionGroupExtensionFunctions o
        ON o.FunctiongroupExtensionID = ge.FunctiongroupExtensionID
      INNER JOIN MasterDoorGroupsToDoorGroups om ON om.MasterDoorGroupID = o.MasterDoorGroupID
      INNER JOIN DoorGroupsToAccessZones oz ON oz.DoorGroupID = om.DoorGroupID
      WHERE g.CredentialID = u.CredentialID AND o.MasterDoorGroupID <> u.MasterDoorGroupID
        AND o.Function <> u.Function AND )",
               sameDoor, "))"});
}

// True when extension f.FunctiongroupExtensionID already holds a function
// other than f.Function for the same door through another master door group.
std::string ExtensionAlreadyHolds(std::string_view sameDoor) {
  return Join({R"(EXISTS (
      SELECT 1 FROM FunctionGroupExtensionFunctions o
      INNER JOIN MasterDoorGroupsToDoorGroups om ON om.MasterDoorGroupID = o.MasterDoorGroupID
      INNER JOIN DoorGroupsToAccessZones oz ON oz.DoorGroupID = om.DoorGroupID
      WHERE o.FunctiongroupExtensionID = f.FunctiongroupExtensionID
        AND o.MasterDoorGroupID <> f.MasterDoorGroupID AND o.Function <> f.Function AND )",
               sameDoor, ")"});
}

// The credentials that receive functions through master door group ?1.
constexpr std::string_view kReceivingCredentials = R"(
  INNER JOIN UserCredentialFunctions u ON u.MasterDoorGroupID = ?1
  INNER JOIN UserCredentials c ON c.CredentialID = u.CredentialID)";
constexpr std::string_view kCredentialReachesControllers =
    " AND c.IsTemplate = 0 AND c.HostIsActivated = 1 AND u.Function <> 32";

// The extensions that hold functions at master door group ?1, with what the
// warning shows of them. A function missing from Functions shows empty names.
constexpr std::string_view kExtensionColumns = R"(
       fg.FunctionGroupID AS FunctionGroupID, fg.FunctionGroupName AS FunctionGroupName,
       e.FunctiongroupExtensionID AS FunctiongroupExtensionID, e.Extension AS Extension,
       f.Function AS Function,
       COALESCE(fn.CustomizedFunctionName, '') AS CustomizedFunctionName,
       COALESCE(fn.FunctionName, '') AS FunctionName,
       COALESCE(fn.CustomizedFunctionCategoryName, '') AS CustomizedFunctionCategoryName,
       COALESCE(fn.FunctionCategoryName, '') AS FunctionCategoryName)";
constexpr std::string_view kReceivingExtensions = R"(
  INNER JOIN FunctionGroupExtensionFunctions f ON f.MasterDoorGroupID = ?1
  INNER JOIN FunctionGroupExtensions e ON e.FunctiongroupExtensionID = f.FunctiongroupExtensionID
  INNER JOIN FunctionGroups fg ON fg.FunctionGroupID = e.FunctionGroupID
  LEFT JOIN Functions fn ON fn.FunctionIndex = f.Function)";

// The doors of the door groups in the list, with their controllers.
constexpr std::string_view kListedDoors = R"(
  FROM DoorGroups d
  INNER JOIN DoorGroupsToAccessZones dz ON dz.DoorGroupID = d.DoorGroupID
  INNER JOIN ControllerStdAccesszones z ON z.AccessZoneID = dz.AccessZoneID
  INNER JOIN Controllers ctl ON ctl.Controller_ID = z.ControllerID)";

const std::string& CredentialsPerDoor() {
  static const std::string sql =
      Join({R"(SELECT DISTINCT d.DoorGroupID AS DoorGroupID, d.DoorGroupName AS DoorGroupName,
       ctl.Controller_ID AS ControllerID, u.CredentialID AS CredentialID, u.Function AS Function)",
            kListedDoors, kReceivingCredentials, " WHERE d.DoorGroupID IN ({list})",
            kCredentialReachesControllers, " AND ", CredentialAlreadyHolds(kSameDoor),
            " ORDER BY d.DoorGroupName, ctl.Controller_ID, u.CredentialID, u.Function"});
  return sql;
}

const std::string& CredentialsPerController() {
  static const std::string sql =
      Join({R"(SELECT DISTINCT ctl.Controller_ID AS ControllerID, u.CredentialID AS CredentialID,
       u.Function AS Function FROM Controllers ctl)",
            kReceivingCredentials, " WHERE ctl.Controller_ID IN ({list})",
            kCredentialReachesControllers, " AND ", CredentialAlreadyHolds(kSameController),
            " ORDER BY ctl.Controller_ID, u.CredentialID, u.Function"});
  return sql;
}

const std::string& ExtensionsPerDoor() {
  static const std::string sql =
      Join({R"(SELECT DISTINCT d.DoorGroupID AS DoorGroupID, d.DoorGroupName AS DoorGroupName,
       ctl.Controller_ID AS ControllerID, ctl.Controller_Name AS Controller_Name,)",
            kExtensionColumns, kListedDoors, kReceivingExtensions,
            " WHERE d.DoorGroupID IN ({list})", " AND ", ExtensionAlreadyHolds(kSameDoor),
            " ORDER BY d.DoorGroupName, ctl.Controller_Name, fg.FunctionGroupName, e.Extension,"
            " f.Function"});
  return sql;
}

const std::string& ExtensionsPerController() {
  static const std::string sql = Join(
      {R"(SELECT DISTINCT ctl.Controller_ID AS ControllerID, ctl.Controller_Name AS Controller_Name,)",
       kExtensionColumns, " FROM Controllers ctl", kReceivingExtensions,
       " WHERE ctl.Controller_ID IN ({list}) AND ", ExtensionAlreadyHolds(kSameController),
       " ORDER BY ctl.Controller_Name, fg.FunctionGroupName, e.Extension, f.Function"});
  return sql;
}

// Every conflict procedure takes (master door group ID, ID list as text).
void Add(db::ProcedureCatalog& catalog, std::string_view name, const std::string& (*sql)()) {
  catalog.Register(std::string(name),
                   [name, sql](db::Connection& conn, const db::Args& args, db::OutputValues&) {
                     RequireArgCount(name, args, 2);
                     IdListSql q(sql(), {db::Value(LongArg(args, 0))});
                     q.List("list", ParseIdList(TextArg(args, 1)));
                     return conn.Query(q.sql(), q.args());
                   });
}

}  // namespace

void RegisterConflictProcedures(db::ProcedureCatalog& catalog) {
  Add(catalog, "kek_FetchConflictingCredentialsControllersforMDG", CredentialsPerDoor);
  Add(catalog, "kek_FetchConflictingFunctionGroupControllersforMDG", ExtensionsPerDoor);
  Add(catalog, "kek_FetchConflictingCredentialsControllersforMDGDueToDGChange",
      CredentialsPerController);
  Add(catalog, "kek_FetchConflictingFunctionGroupControllersforMDGDueToDGChange",
      ExtensionsPerController);
}

}  // namespace mdg::database
