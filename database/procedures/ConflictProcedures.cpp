// Conflicts: credentials and function group extensions that one door would
// be told two different things about.
//
// The unit is one credential (or one function group extension) at one door
// (standard access zone) of one controller. What it holds there through a
// master door group is the set of functions it gets through that group:
// - a credential: the functions it holds at the group directly, and those of
//   the function group extensions (at the group) of every function group it
//   belongs to;
// - an extension: the functions it holds at the group.
// Templates and deactivated credentials get nothing (they are never
// downloaded), and function 32 gives nothing (the download leaves it out).
//
// A unit conflicts when the set it would hold through the group being saved
// or changed differs from the set it holds through another master door group
// that contains the same door, and neither set is empty. Identical sets never
// conflict: the door is told one thing. The rule is symmetric, so the same
// overlap is found whichever of the two groups is saved.
//
// - Saving (`…forMDG`, group and door group list): the group's doors are
//   those of the listed door groups; every one of them is judged.
// - A door group change (`…DueToDGChange`, group and controller list, and
//   optionally the door group's standard access zones after the change and
//   the door group): a change brings a conflict only at a door the group
//   gains, so the doors judged are the door group's zones after the change
//   that the group does not hold now. Another group holds such a door when it
//   holds it now, or when it contains the changed door group too. Without
//   the zones the door group's doors are not known: every door of the listed
//   controllers that the group does not hold now is judged, against what the
//   other groups hold now, which errs on the side of warning.
//
// Speed: the queries start from the other groups that hold one of the judged
// doors (a few index lookups); a group of any size that shares no door is
// answered at once. Only then are credentials visited: those of the smaller
// of the two groups of each pair, since a conflicting credential gets
// something through both.
#include <initializer_list>
#include <string>
#include <vector>

#include "database/procedures/CheckProcedures.h"
#include "database/procedures/IdList.h"
#include "database/procedures/ProcedureSupport.h"
#include "platform/db/Connection.h"
#include "platform/errors/Error.h"

namespace mdg::database {

namespace {

using Sql = std::string;

Sql Join(std::initializer_list<std::string_view> pieces) {
  Sql s;
  for (auto p : pieces) s += p;
  return s;
}

// --- What a credential holds through a group ---------------------------------
// Each helper names its tables with the prefix `p`, so that nested helpers
// never hide a column the outer one refers to.

// The rows of the functions credential `k` gets through group `g` by the
// function groups it belongs to; the function is p.F.Function.
Sql ThroughFunctionGroups(std::string_view p, std::string_view k, std::string_view g) {
  return Join({"FROM UserCredentialFunctionGroups ",
               p,
               "G INNER JOIN FunctionGroupExtensions ",
               p,
               "E ON ",
               p,
               "E.FunctionGroupID = ",
               p,
               "G.FunctionGroupID INNER JOIN ",
               "FunctionGroupExtensionFunctions ",
               p,
               "F ON ",
               p,
               "F.FunctiongroupExtensionID = ",
               p,
               "E.FunctiongroupExtensionID WHERE ",
               p,
               "G.CredentialID = ",
               k,
               " AND ",
               p,
               "F.MasterDoorGroupID = ",
               g,
               " AND ",
               p,
               "F.Function <> 32"});
}

// The rows of the functions credential `k` holds at group `g` directly; the
// function is pU.Function.
Sql Directly(std::string_view p, std::string_view k, std::string_view g) {
  return Join({"FROM UserCredentialFunctions ", p, "U WHERE ", p, "U.CredentialID = ", k, " AND ",
               p, "U.MasterDoorGroupID = ", g, " AND ", p, "U.Function <> 32"});
}

// True when credential `k` gets function `fn` through group `g`.
Sql CredentialGets(std::string_view p, std::string_view k, std::string_view g,
                   std::string_view fn) {
  return Join({"(EXISTS (SELECT 1 ", Directly(p, k, g), " AND ", p, "U.Function = ", fn,
               ") OR EXISTS (SELECT 1 ", ThroughFunctionGroups(p, k, g), " AND ", p,
               "F.Function = ", fn, "))"});
}

// True when credential `k` gets anything through group `g`.
Sql CredentialGetsAny(std::string_view p, std::string_view k, std::string_view g) {
  return Join({"(EXISTS (SELECT 1 ", Directly(p, k, g), ") OR EXISTS (SELECT 1 ",
               ThroughFunctionGroups(p, k, g), "))"});
}

// True when credential `k` gets a function through group `a` that it does
// not get through group `b`.
Sql CredentialGetsMore(std::string_view p, std::string_view k, std::string_view a,
                       std::string_view b) {
  const std::string q = std::string(p) + "q";
  return Join({"(EXISTS (SELECT 1 ", Directly(p, k, a), " AND NOT ",
               CredentialGets(q, k, b, std::string(p) + "U.Function"), ") OR EXISTS (SELECT 1 ",
               ThroughFunctionGroups(p, k, a), " AND NOT ",
               CredentialGets(q, k, b, std::string(p) + "F.Function"), "))"});
}

// True when credential `k` would be told two things at a door that groups
// `m` and `o` both hold.
Sql CredentialConflicts(std::string_view k, std::string_view m, std::string_view o) {
  return Join({"EXISTS (SELECT 1 FROM UserCredentials dc WHERE dc.CredentialID = ", k,
               " AND dc.IsTemplate = 0 AND dc.HostIsActivated = 1) AND ",
               CredentialGetsAny("a", k, m), " AND ", CredentialGetsAny("b", k, o), " AND (",
               CredentialGetsMore("c", k, m, o), " OR ", CredentialGetsMore("d", k, o, m), ")"});
}

// --- What an extension holds through a group ---------------------------------

Sql ExtensionFunctions(std::string_view p, std::string_view x, std::string_view g) {
  return Join({"FROM FunctionGroupExtensionFunctions ", p, "F WHERE ", p,
               "F.FunctiongroupExtensionID = ", x, " AND ", p, "F.MasterDoorGroupID = ", g, " AND ",
               p, "F.Function <> 32"});
}

Sql ExtensionGetsMore(std::string_view p, std::string_view x, std::string_view a,
                      std::string_view b) {
  const std::string q = std::string(p) + "q";
  return Join({"EXISTS (SELECT 1 ", ExtensionFunctions(p, x, a), " AND NOT EXISTS (SELECT 1 ",
               ExtensionFunctions(q, x, b), " AND ", q, "F.Function = ", p, "F.Function))"});
}

Sql ExtensionConflicts(std::string_view x, std::string_view m, std::string_view o) {
  return Join({"EXISTS (SELECT 1 ", ExtensionFunctions("a", x, m), ") AND EXISTS (SELECT 1 ",
               ExtensionFunctions("b", x, o), ") AND (", ExtensionGetsMore("c", x, m, o), " OR ",
               ExtensionGetsMore("d", x, o, m), ")"});
}

// --- Where two groups meet ---------------------------------------------------
// Each check first builds `pairs`: the place to name in the warning (its
// columns `place`) and the other master door group (Other) that holds a judged
// door there. The group being saved or changed is ?1.

struct Pairs {
  Sql ctes;                 // WITH ... ending with pairs(...)
  Sql place;                // the place columns of pairs, with the prefix "p."
  Sql placeOrder;           // how credential rows are ordered before the credential
  Sql extensionPlaceOrder;  // how extension rows are ordered before the extension
};

// Saving: the doors of the listed door groups, named by door group.
const Pairs& SavePairs() {
  static const Pairs pairs{
      R"(WITH listed AS (
  SELECT d.DoorGroupID AS DoorGroupID, d.DoorGroupName AS DoorGroupName,
         dz.AccessZoneID AS AccessZoneID, z.ControllerID AS ControllerID
  FROM DoorGroups d
  INNER JOIN DoorGroupsToAccessZones dz ON dz.DoorGroupID = d.DoorGroupID
  INNER JOIN ControllerStdAccesszones z ON z.AccessZoneID = dz.AccessZoneID
  WHERE d.DoorGroupID IN ({list})),
pairs AS (
  SELECT DISTINCT l.DoorGroupID AS DoorGroupID, l.DoorGroupName AS DoorGroupName,
         l.ControllerID AS ControllerID, om.MasterDoorGroupID AS Other
  FROM listed l
  INNER JOIN DoorGroupsToAccessZones oz ON oz.AccessZoneID = l.AccessZoneID
  INNER JOIN MasterDoorGroupsToDoorGroups om ON om.DoorGroupID = oz.DoorGroupID
  WHERE om.MasterDoorGroupID <> ?1))",
      "p.DoorGroupID AS DoorGroupID, p.DoorGroupName AS DoorGroupName, "
      "p.ControllerID AS ControllerID",
      "DoorGroupName, ControllerID", "DoorGroupName, Controller_Name"};
  return pairs;
}

// Whether the group holds door z now.
constexpr std::string_view kGroupHoldsDoorNow = R"(EXISTS (
    SELECT 1 FROM DoorGroupsToAccessZones mz
    INNER JOIN MasterDoorGroupsToDoorGroups mm ON mm.DoorGroupID = mz.DoorGroupID
    WHERE mz.AccessZoneID = z.AccessZoneID AND mm.MasterDoorGroupID = ?1))";

// The other groups that hold a gained door now.
constexpr std::string_view kHoldersNow = R"(
  SELECT DISTINCT g.ControllerID AS ControllerID, om.MasterDoorGroupID AS Other
  FROM gained g
  INNER JOIN DoorGroupsToAccessZones oz ON oz.AccessZoneID = g.AccessZoneID
  INNER JOIN MasterDoorGroupsToDoorGroups om ON om.DoorGroupID = oz.DoorGroupID
  WHERE om.MasterDoorGroupID <> ?1)";

// A door group change with its zones after the change ({zones}) and the door
// group (?2): per door.
const Pairs& ChangePairsPerDoor() {
  static const Pairs pairs{Join({R"(WITH gained AS (
  SELECT z.AccessZoneID AS AccessZoneID, z.ControllerID AS ControllerID
  FROM ControllerStdAccesszones z
  WHERE z.AccessZoneID IN ({zones}) AND NOT )",
                                 kGroupHoldsDoorNow, R"(),
pairs AS ()",
                                 kHoldersNow, R"(
  UNION
  SELECT g.ControllerID, om.MasterDoorGroupID
  FROM gained g CROSS JOIN MasterDoorGroupsToDoorGroups om
  WHERE om.DoorGroupID = ?2 AND om.MasterDoorGroupID <> ?1))"}),
                           "p.ControllerID AS ControllerID", "ControllerID", "Controller_Name"};
  return pairs;
}

// A door group change known by its controllers ({list}) alone: every door of
// them counts.
const Pairs& ChangePairsPerController() {
  static const Pairs pairs{Join({R"(WITH gained AS (
  SELECT z.AccessZoneID AS AccessZoneID, z.ControllerID AS ControllerID
  FROM ControllerStdAccesszones z
  WHERE z.ControllerID IN ({list}) AND NOT )",
                                 kGroupHoldsDoorNow, R"(),
pairs AS ()",
                                 kHoldersNow, ")"}),
                           "p.ControllerID AS ControllerID", "ControllerID", "Controller_Name"};
  return pairs;
}

// --- The rows ------------------------------------------------------------------

// How many credentials group `g` holds directly, counted up to a bound: a
// credential that conflicts gets something through both groups, so it is
// found by visiting either group's credentials, and the smaller one is
// visited (a few index pages decide which).
Sql DirectCredentialsUpTo(std::string_view g) {
  return Join(
      {"(SELECT COUNT(*) FROM (SELECT 1 FROM UserCredentialFunctions n WHERE "
       "n.MasterDoorGroupID = ",
       g, " LIMIT 10000) counted)"});
}

// One row per place, credential and function it would get through ?1. The
// rows are reached from the pairs (CROSS JOIN keeps them the outer loop), never
// by walking the credentials of ?1.
Sql CredentialRows(const Pairs& where) {
  const Sql conflicting =
      Join({R"(,
others AS (
  SELECT t.Other AS Other,
         CASE WHEN )",
            DirectCredentialsUpTo("t.Other"), " <= ", DirectCredentialsUpTo("?1"),
            R"( THEN t.Other ELSE ?1 END AS Side
  FROM (SELECT DISTINCT Other FROM pairs) t),
members AS (
  SELECT u.CredentialID AS CredentialID, o.Other AS Other
  FROM others o CROSS JOIN UserCredentialFunctions u
  WHERE u.MasterDoorGroupID = o.Side AND u.Function <> 32
  UNION
  SELECT mg.CredentialID, o.Other
  FROM others o CROSS JOIN FunctionGroupExtensionFunctions mf
  INNER JOIN FunctionGroupExtensions me ON me.FunctiongroupExtensionID = mf.FunctiongroupExtensionID
  INNER JOIN UserCredentialFunctionGroups mg ON mg.FunctionGroupID = me.FunctionGroupID
  WHERE mf.MasterDoorGroupID = o.Side AND mf.Function <> 32),
conflicting AS (
  SELECT x.CredentialID AS CredentialID, x.Other AS Other FROM members x
  WHERE )",
            CredentialConflicts("x.CredentialID", "?1", "x.Other"), ")\n"});
  return Join({where.ctes, conflicting, "SELECT ", where.place,
               R"(, x.CredentialID AS CredentialID, u.Function AS Function
FROM pairs p
CROSS JOIN conflicting x
CROSS JOIN UserCredentialFunctions u
WHERE x.Other = p.Other AND u.CredentialID = x.CredentialID AND u.MasterDoorGroupID = ?1
  AND u.Function <> 32
UNION
SELECT )",
               where.place, R"(, x.CredentialID, f.Function
FROM pairs p
CROSS JOIN conflicting x
CROSS JOIN UserCredentialFunctionGroups g
INNER JOIN FunctionGroupExtensions e ON e.FunctionGroupID = g.FunctionGroupID
INNER JOIN FunctionGroupExtensionFunctions f
  ON f.FunctiongroupExtensionID = e.FunctiongroupExtensionID
  AND f.MasterDoorGroupID = ?1 AND f.Function <> 32
WHERE x.Other = p.Other AND g.CredentialID = x.CredentialID
ORDER BY )",
               where.placeOrder, ", CredentialID, Function"});
}

// One row per place, extension and function it would hold at ?1, with what
// the warning shows of them. A function missing from Functions shows empty
// names.
Sql ExtensionRows(const Pairs& where) {
  return Join({where.ctes, R"(,
others AS (SELECT DISTINCT Other FROM pairs),
conflicting AS (
  SELECT DISTINCT xf.FunctiongroupExtensionID AS ExtensionID, o.Other AS Other
  FROM others o CROSS JOIN FunctionGroupExtensionFunctions xf
  WHERE xf.MasterDoorGroupID = o.Other AND xf.Function <> 32 AND )",
               ExtensionConflicts("xf.FunctiongroupExtensionID", "?1", "o.Other"), R"()
SELECT DISTINCT )",
               where.place, R"(, ctl.Controller_Name AS Controller_Name,
       fg.FunctionGroupID AS FunctionGroupID, fg.FunctionGroupName AS FunctionGroupName,
       e.FunctiongroupExtensionID AS FunctiongroupExtensionID, e.Extension AS Extension,
       f.Function AS Function,
       COALESCE(fn.CustomizedFunctionName, '') AS CustomizedFunctionName,
       COALESCE(fn.FunctionName, '') AS FunctionName,
       COALESCE(fn.CustomizedFunctionCategoryName, '') AS CustomizedFunctionCategoryName,
       COALESCE(fn.FunctionCategoryName, '') AS FunctionCategoryName
FROM pairs p
CROSS JOIN conflicting x
CROSS JOIN FunctionGroupExtensionFunctions f
INNER JOIN Controllers ctl ON ctl.Controller_ID = p.ControllerID
INNER JOIN FunctionGroupExtensions e ON e.FunctiongroupExtensionID = f.FunctiongroupExtensionID
INNER JOIN FunctionGroups fg ON fg.FunctionGroupID = e.FunctionGroupID
LEFT JOIN Functions fn ON fn.FunctionIndex = f.Function
WHERE x.Other = p.Other AND f.FunctiongroupExtensionID = x.ExtensionID
  AND f.MasterDoorGroupID = ?1 AND f.Function <> 32
ORDER BY )",
               where.extensionPlaceOrder, ", FunctionGroupName, Extension, Function"});
}

// --- The procedures ------------------------------------------------------------

// (group, door group list)
db::Recordset Save(db::Connection& conn, std::string_view name, const db::Args& args,
                   const Sql& sql) {
  RequireArgCount(name, args, 2);
  IdListSql q(sql, {db::Value(LongArg(args, 0))});
  q.List("list", ParseIdList(TextArg(args, 1)));
  return conn.Query(q.sql(), q.args());
}

// (group, controller list) or (group, controller list, zone list, door group).
// An empty zone list is the same as none: the door group's doors are unknown.
db::Recordset Change(db::Connection& conn, std::string_view name, const db::Args& args,
                     const Sql& perDoor, const Sql& perController) {
  if (args.size() != 2 && args.size() != 4) {
    Raise(err::kDatabaseError, "Procedure " + std::string(name) + " expects 2 or 4 arguments; " +
                                   std::to_string(args.size()) + " given");
  }
  const Long group = LongArg(args, 0);
  const std::vector<Long> controllers = ParseIdList(TextArg(args, 1));
  if (args.size() == 4) {
    const std::vector<Long> zones = ParseIdList(TextArg(args, 2));
    const Long doorGroup = LongArg(args, 3);
    if (!zones.empty()) {
      IdListSql q(perDoor, {db::Value(group), db::Value(doorGroup)});
      q.List("zones", zones);
      return conn.Query(q.sql(), q.args());
    }
  }
  IdListSql q(perController, {db::Value(group)});
  q.List("list", controllers);
  return conn.Query(q.sql(), q.args());
}

}  // namespace

void RegisterConflictProcedures(db::ProcedureCatalog& catalog) {
  catalog.Register("kek_FetchConflictingCredentialsControllersforMDG",
                   [](db::Connection& conn, const db::Args& args, db::OutputValues&) {
                     static const Sql sql = CredentialRows(SavePairs());
                     return Save(conn, "kek_FetchConflictingCredentialsControllersforMDG", args,
                                 sql);
                   });
  catalog.Register("kek_FetchConflictingFunctionGroupControllersforMDG",
                   [](db::Connection& conn, const db::Args& args, db::OutputValues&) {
                     static const Sql sql = ExtensionRows(SavePairs());
                     return Save(conn, "kek_FetchConflictingFunctionGroupControllersforMDG", args,
                                 sql);
                   });
  catalog.Register("kek_FetchConflictingCredentialsControllersforMDGDueToDGChange",
                   [](db::Connection& conn, const db::Args& args, db::OutputValues&) {
                     static const Sql perDoor = CredentialRows(ChangePairsPerDoor());
                     static const Sql perController = CredentialRows(ChangePairsPerController());
                     return Change(conn,
                                   "kek_FetchConflictingCredentialsControllersforMDGDueToDGChange",
                                   args, perDoor, perController);
                   });
  catalog.Register("kek_FetchConflictingFunctionGroupControllersforMDGDueToDGChange",
                   [](db::Connection& conn, const db::Args& args, db::OutputValues&) {
                     static const Sql perDoor = ExtensionRows(ChangePairsPerDoor());
                     static const Sql perController = ExtensionRows(ChangePairsPerController());
                     return Change(
                         conn, "kek_FetchConflictingFunctionGroupControllersforMDGDueToDGChange",
                         args, perDoor, perController);
                   });
}

}  // namespace mdg::database
