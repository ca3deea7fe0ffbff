// Capacity: master access zones left on controllers, and the limit of eight
// standard access zones in one master access zone.
//
// A master access zone is free when no master door group uses it
// (bUsedByAnyMDG = 0) and none is linked to it.
//
// The limit of eight is counted the way a master door group's zones are
// built: one slot per (door group, standard access zone) pair on a
// controller. A standard access zone that two door groups of the master door
// group share takes two slots, so it counts twice here as well; a check that
// counted distinct zones would pass groups that the build then refuses.
#include <string>

#include "database/procedures/CheckProcedures.h"
#include "database/procedures/IdList.h"
#include "database/procedures/ProcedureSupport.h"
#include "platform/db/Connection.h"

namespace mdg::database {

namespace {

// Is master access zone z free?
constexpr std::string_view kZoneIsFree =
    " z.bUsedByAnyMDG = 0 AND NOT EXISTS (SELECT 1 FROM MasterDoorGroupsToMAZs l"
    " WHERE l.ControllerMasterAccessZoneID = z.ControllerMasterAccessZoneID) ";

// One row, with the number of free zones, when controller ?1 has one.
const std::string& AvailabilitySql() {
  static const std::string sql =
      "SELECT z.ControllerID AS ControllerID, COUNT(*) AS FreeMasterAccessZones"
      " FROM ControllerMasterAccessZones z WHERE z.ControllerID = ?1 AND" +
      std::string(kZoneIsFree) + "GROUP BY z.ControllerID";
  return sql;
}

// The listed controllers without a free zone.
const std::string& RunOutSql() {
  static const std::string sql =
      "SELECT c.Controller_ID AS Controller_ID, c.Controller_Name AS Controller_Name"
      " FROM Controllers c WHERE c.Controller_ID IN ({controllers})"
      " AND NOT EXISTS (SELECT 1 FROM ControllerMasterAccessZones z"
      " WHERE z.ControllerID = c.Controller_ID AND" +
      std::string(kZoneIsFree) + ") ORDER BY c.Controller_Name, c.Controller_ID";
  return sql;
}

// The listed door groups with the listed controllers they have doors on.
constexpr std::string_view kDoorGroupsOnControllers = R"(
SELECT DISTINCT d.DoorGroupID AS DoorGroupID, d.DoorGroupName AS DoorGroupName,
       c.Controller_ID AS Controller_ID, c.Controller_Name AS Controller_Name
FROM DoorGroups d
INNER JOIN DoorGroupsToAccessZones dz ON dz.DoorGroupID = d.DoorGroupID
INNER JOIN ControllerStdAccesszones z ON z.AccessZoneID = dz.AccessZoneID
INNER JOIN Controllers c ON c.Controller_ID = z.ControllerID
WHERE d.DoorGroupID IN ({doorgroups}) AND c.Controller_ID IN ({controllers})
ORDER BY d.DoorGroupName, c.Controller_Name)";

// Every listed door group on a controller where the listed door groups
// together need more than eight slots.
constexpr std::string_view kOverEight = R"(
SELECT DISTINCT c.Controller_ID AS Controller_ID, c.Controller_Name AS Controller_Name,
       d.DoorGroupID AS DoorGroupID, d.DoorGroupName AS DoorGroupName
FROM DoorGroups d
INNER JOIN DoorGroupsToAccessZones dz ON dz.DoorGroupID = d.DoorGroupID
INNER JOIN ControllerStdAccesszones z ON z.AccessZoneID = dz.AccessZoneID
INNER JOIN Controllers c ON c.Controller_ID = z.ControllerID
WHERE d.DoorGroupID IN ({doorgroups})
  AND c.Controller_ID IN (
    SELECT z2.ControllerID FROM DoorGroupsToAccessZones dz2
    INNER JOIN ControllerStdAccesszones z2 ON z2.AccessZoneID = dz2.AccessZoneID
    WHERE dz2.DoorGroupID IN ({doorgroups})
    GROUP BY z2.ControllerID HAVING COUNT(*) > 8)
ORDER BY c.Controller_Name, d.DoorGroupName)";

// A door group is about to change; the other door groups of one master door
// group are listed, and the controllers the changed door group will hold.
// The changed door group's zones are not in the database yet, but it brings
// at least one to each listed controller: that one slot is added to what the
// other door groups take there.
constexpr std::string_view kOverEightAfterChange = R"(
SELECT c.Controller_ID AS Controller_ID, c.Controller_Name AS Controller_Name
FROM (SELECT z.ControllerID AS ControllerID FROM DoorGroupsToAccessZones dz
      INNER JOIN ControllerStdAccesszones z ON z.AccessZoneID = dz.AccessZoneID
      WHERE dz.DoorGroupID IN ({doorgroups})
      UNION ALL
      SELECT Controller_ID AS ControllerID FROM Controllers
      WHERE Controller_ID IN ({controllers})) s
INNER JOIN Controllers c ON c.Controller_ID = s.ControllerID
GROUP BY c.Controller_ID, c.Controller_Name
HAVING COUNT(*) > 8
ORDER BY c.Controller_Name, c.Controller_ID)";

// The same, counting the zones the changed door group ?1 will really have:
// with ?2 = 1 the listed zones ({zones}, the door group's standard access
// zones after the change, as the host knows them); with ?2 = 0 the zones it
// has now on each listed controller, and one where it has none yet. Counting
// one per controller let a door group that gains two zones on a controller
// through, and the update then had a ninth zone it could not place.
constexpr std::string_view kOverEightCountingChangedDoorGroup = R"(
SELECT c.Controller_ID AS Controller_ID, c.Controller_Name AS Controller_Name
FROM (SELECT z.ControllerID AS ControllerID FROM DoorGroupsToAccessZones dz
      INNER JOIN ControllerStdAccesszones z ON z.AccessZoneID = dz.AccessZoneID
      WHERE dz.DoorGroupID IN ({doorgroups})
      UNION ALL
      SELECT z.ControllerID AS ControllerID FROM ControllerStdAccesszones z
      WHERE ?2 = 1 AND z.AccessZoneID IN ({zones})
      UNION ALL
      SELECT z.ControllerID AS ControllerID FROM DoorGroupsToAccessZones dz
      INNER JOIN ControllerStdAccesszones z ON z.AccessZoneID = dz.AccessZoneID
      WHERE ?2 = 0 AND dz.DoorGroupID = ?1 AND z.ControllerID IN ({controllers})
      UNION ALL
      SELECT l.Controller_ID AS ControllerID FROM Controllers l
      WHERE ?2 = 0 AND l.Controller_ID IN ({controllers}) AND NOT EXISTS (
        SELECT 1 FROM DoorGroupsToAccessZones dz
        INNER JOIN ControllerStdAccesszones z ON z.AccessZoneID = dz.AccessZoneID
        WHERE dz.DoorGroupID = ?1 AND z.ControllerID = l.Controller_ID)) s
INNER JOIN Controllers c ON c.Controller_ID = s.ControllerID
GROUP BY c.Controller_ID, c.Controller_Name
HAVING COUNT(*) > 8
ORDER BY c.Controller_Name, c.Controller_ID)";

// The controllers that master door group ?1 holds through its door groups
// other than ?2, leaving out the listed ones (the caller has them already).
constexpr std::string_view kControllersOfOtherDoorGroups = R"(
SELECT DISTINCT z.ControllerID AS ControllerID
FROM MasterDoorGroupsToDoorGroups m
INNER JOIN DoorGroupsToAccessZones dz ON dz.DoorGroupID = m.DoorGroupID
INNER JOIN ControllerStdAccesszones z ON z.AccessZoneID = dz.AccessZoneID
WHERE m.MasterDoorGroupID = ?1 AND m.DoorGroupID <> ?2
  AND CASE WHEN z.ControllerID IN ({controllers}) THEN 1 ELSE 0 END = 0
ORDER BY z.ControllerID)";

// Every procedure here checks its argument count, then reads them in order.
void Add(db::ProcedureCatalog& catalog, std::string_view name, std::size_t argCount,
         db::Recordset (*body)(db::Connection&, const db::Args&)) {
  catalog.Register(
      std::string(name),
      [name, argCount, body](db::Connection& conn, const db::Args& args, db::OutputValues&) {
        RequireArgCount(name, args, argCount);
        return body(conn, args);
      });
}

std::vector<Long> ListArg(const db::Args& args, std::size_t i) {
  return ParseIdList(TextArg(args, i));
}

// (controller ID)
db::Recordset Availability(db::Connection& conn, const db::Args& args) {
  const db::Args bound(1, db::Value(LongArg(args, 0)));
  return conn.Query(AvailabilitySql(), bound);
}

// (controller ID list)
db::Recordset RunOut(db::Connection& conn, const db::Args& args) {
  IdListSql q(RunOutSql(), {});
  q.List("controllers", ListArg(args, 0));
  return conn.Query(q.sql(), q.args());
}

// (door group ID list, controller ID list)
db::Recordset DoorGroupsOnControllers(db::Connection& conn, const db::Args& args) {
  IdListSql q(kDoorGroupsOnControllers, {});
  q.List("doorgroups", ListArg(args, 0));
  q.List("controllers", ListArg(args, 1));
  return conn.Query(q.sql(), q.args());
}

// (door group ID list)
db::Recordset OverEight(db::Connection& conn, const db::Args& args) {
  IdListSql q(kOverEight, {});
  q.List("doorgroups", ListArg(args, 0));
  return conn.Query(q.sql(), q.args());
}

// (other door groups' ID list, controller ID list[, changed door group ID[,
// its standard access zone ID list after the change]])
db::Recordset OverEightAfterChange(db::Connection& conn, const db::Args& args) {
  if (args.size() < 2 || args.size() > 4) {
    RequireArgCount("SL_MDG_FetchControllersHavingMoreThan8SAZsInOneControllerDueToDGChange", args,
                    args.size() < 2 ? 2 : 4);
  }
  if (args.size() == 2) {
    IdListSql q(kOverEightAfterChange, {});
    q.List("doorgroups", ListArg(args, 0));
    q.List("controllers", ListArg(args, 1));
    return conn.Query(q.sql(), q.args());
  }
  const bool zones_known = args.size() == 4;
  IdListSql q(kOverEightCountingChangedDoorGroup,
              {db::Value(LongArg(args, 2)), db::Value(zones_known ? 1 : 0)});
  q.List("doorgroups", ListArg(args, 0));
  q.List("controllers", ListArg(args, 1));
  q.List("zones", zones_known ? ListArg(args, 3) : std::vector<Long>{});
  return conn.Query(q.sql(), q.args());
}

// (master door group ID, changed door group ID, controller ID list)
db::Recordset ControllersAfterChange(db::Connection& conn, const db::Args& args) {
  IdListSql q(kControllersOfOtherDoorGroups,
              {db::Value(LongArg(args, 0)), db::Value(LongArg(args, 1))});
  q.List("controllers", ListArg(args, 2));
  return conn.Query(q.sql(), q.args());
}

}  // namespace

void RegisterCapacityProcedures(db::ProcedureCatalog& catalog) {
  Add(catalog, "SL_MDG_ControllersMAZAvailability", 1, Availability);
  Add(catalog, "SL_MDG_FetchControllersRunOutOfMAZFromListOfControllers", 1, RunOut);
  Add(catalog, "SL_MDG_FetchDoorGroupsWhoseControllersRunOutOfMAZ", 2, DoorGroupsOnControllers);
  Add(catalog, "SL_MDG_FetchDoorGroupsHavingMoreThan8SAZsInOneController", 1, OverEight);
  catalog.Register("SL_MDG_FetchControllersHavingMoreThan8SAZsInOneControllerDueToDGChange",
                   [](db::Connection& conn, const db::Args& args, db::OutputValues&) {
                     return OverEightAfterChange(conn, args);
                   });
  Add(catalog, "SL_MDG_FetchControllersTobeContainedInAMDGAfterDGChanged", 3,
      ControllersAfterChange);
}

}  // namespace mdg::database
