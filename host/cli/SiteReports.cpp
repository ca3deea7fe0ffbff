/*
 * Reads the site's reports into Json and prints that Json as text, so a caller can hand the rows
 * on or show them. Rows names each value after its column, which makes the SQL aliases both the
 * JSON keys and the table headings. The printing functions need no database, but they look up keys
 * by name, so a key renamed in a query or a reader must be renamed in its printer too.
 */
#include "SiteReports.h"

#include <algorithm>
#include <ostream>

#include "TextTable.h"
#include "database/Capacity.h"
#include "host/client/SiteOperators.h"

namespace mdg::cli {

namespace {

using database::kFunctionGroupIndexes;
using database::kZoneSlots;

// Gives the text of one table cell: true becomes "yes", [3,7] becomes "3,7" and an empty list "-".
// Numbers and null keep their JSON spelling.
std::string Cell(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "yes" : "no";
  if (value.is_array()) {
    std::string joined;
    for (const Json& v : value) joined += (joined.empty() ? "" : ",") + Cell(v);
    return joined.empty() ? "-" : joined;
  }
  return value.dump();
}

// Turns a whole result into an array of objects, empty when there are no rows. Null is tested
// first, and whatever is neither text nor real is read as an integer, so flags arrive as numbers
// for the caller to convert.
Json Rows(db::Connection& owner, const std::string& sql, const db::Args& args = {}) {
  Json rows = Json::array();
  for (db::Recordset rs = owner.Query(sql, args); !rs.IsEOF(); rs.MoveNext()) {
    Json row = Json::object();
    for (const std::string& column : rs.Columns()) {
      const db::Value& v = rs.Field(column);
      if (v.IsNull()) {
        row[column] = nullptr;
      } else if (v.IsText()) {
        row[column] = v.AsString();
      } else if (v.IsReal()) {
        row[column] = v.AsDouble();
      } else {
        row[column] = v.AsLong();
      }
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string Bar(long used, long of) {
  constexpr int kWidth = 20;
  // Rounds up, so any use shows at least one mark: 1 of 64 gives (20 + 63) / 64 = 1, and 32 of 64
  // gives (640 + 63) / 64 = 10. The cap keeps the count of dots from going negative when used
  // exceeds the total, and a total of 0 draws an empty bar without dividing.
  const long filled = of <= 0 ? 0 : std::min<long>(kWidth, (used * kWidth + of - 1) / of);
  return "[" + std::string(static_cast<std::size_t>(filled), '#') +
         std::string(static_cast<std::size_t>(kWidth - filled), '.') + "] " + std::to_string(used) +
         "/" + std::to_string(of);
}

}  // namespace

// ListRows does not check its kind and treats an unknown one as operators, so a kind from outside
// has to pass this test first. The two must be changed together.
bool IsListKind(const std::string& kind) {
  return kind == "groups" || kind == "door-groups" || kind == "controllers" || kind == "operators";
}

Json ListRows(db::Connection& owner, const std::string& kind) {
  if (kind == "groups") {
    // Counting in a subquery keeps a group without door groups in the list, with a count of 0.
    Json rows =
        Rows(owner,
             "SELECT m.MasterDoorGroupID AS id, m.MasterDoorGroupName AS name, m.Tag AS tag,"
             " m.Alert AS alert, (SELECT count(*) FROM MasterDoorGroupsToDoorGroups d"
             " WHERE d.MasterDoorGroupID = m.MasterDoorGroupID) AS door_groups"
             " FROM MasterDoorGroups m ORDER BY m.MasterDoorGroupID");
    for (Json& row : rows) {
      // Flags become real booleans, so the JSON holds true or false and Cell prints yes or no.
      row["tag"] = row["tag"].get<long>() != 0;
      row["alert"] = row["alert"].get<long>() != 0;
    }
    return rows;
  }
  if (kind == "door-groups") {
    // Controllers are counted once each, zones per link: a door group with three zones on two
    // controllers shows 2 and 3.
    Json rows = Rows(owner,
                     "SELECT d.DoorGroupID AS id, d.DoorGroupName AS name, d.V8Only AS v8_only,"
                     " (SELECT count(DISTINCT z.ControllerID) FROM DoorGroupsToAccessZones dz"
                     "  JOIN ControllerStdAccesszones z ON z.AccessZoneID = dz.AccessZoneID"
                     "  WHERE dz.DoorGroupID = d.DoorGroupID) AS controllers,"
                     " (SELECT count(*) FROM DoorGroupsToAccessZones dz"
                     "  WHERE dz.DoorGroupID = d.DoorGroupID) AS standard_access_zones"
                     " FROM DoorGroups d ORDER BY d.DoorGroupID");
    for (Json& row : rows) row["v8_only"] = row["v8_only"].get<long>() != 0;
    return rows;
  }
  if (kind == "controllers") {
    return Rows(owner,
                "SELECT c.Controller_ID AS id, c.Controller_Name AS name,"
                " (SELECT count(*) FROM ControllerStdAccesszones z"
                "  WHERE z.ControllerID = c.Controller_ID) AS standard_access_zones,"
                " c.MasterAccessZonePoolSize AS master_access_zone_pool"
                " FROM Controllers c ORDER BY c.Controller_ID");
  }
  Json rows = Json::array();
  // Operators come from the host library and not from SQL here, so their keys are written out by
  // hand; "add" and "delete" stand for add_new and del.
  for (const hostapp::SiteOperator& op : hostapp::ListOperators(owner)) {
    rows.push_back({{"id", op.id},
                    {"name", op.name},
                    {"view", op.rights.view},
                    {"add", op.rights.add_new},
                    {"save", op.rights.save},
                    {"delete", op.rights.del}});
  }
  return rows;
}

void PrintRows(const Json& rows, std::ostream& out) {
  // Must come before the headings are read, because an empty array has no front row.
  if (rows.empty()) {
    out << "(none)\n";
    return;
  }
  TextTable table(1);
  // The headings come from the first row alone while the cells follow each row's own keys, so all
  // rows must have the same keys or the columns no longer match.
  for (const auto& [key, value] : rows.front().items()) table.front().push_back(key);
  for (const Json& row : rows) {
    std::vector<std::string> cells;
    for (const auto& [key, value] : row.items()) cells.push_back(Cell(value));
    table.push_back(std::move(cells));
  }
  PrintTable(table, out, "");
}

// Returns nothing only when the group itself has no row. A group without links still comes back,
// with empty lists and zero counts.
std::optional<Json> ShowGroup(db::Connection& owner, Long id) {
  Json found = Rows(owner,
                    "SELECT MasterDoorGroupID AS id, MasterDoorGroupName AS name, Tag AS tag,"
                    " Alert AS alert FROM MasterDoorGroups WHERE MasterDoorGroupID = ?",
                    {db::Value(id)});
  if (found.empty()) return std::nullopt;
  Json group = found.front();
  group["tag"] = group["tag"].get<long>() != 0;
  group["alert"] = group["alert"].get<long>() != 0;
  // The left join keeps a link whose door group has no row and shows it with an empty name.
  group["door_groups"] = Rows(owner,
                              "SELECT l.DoorGroupID AS id, coalesce(d.DoorGroupName, '') AS name"
                              " FROM MasterDoorGroupsToDoorGroups l"
                              " LEFT JOIN DoorGroups d ON d.DoorGroupID = l.DoorGroupID"
                              " WHERE l.MasterDoorGroupID = ? ORDER BY l.DoorGroupID",
                              {db::Value(id)});
  Json zones = Json::array();
  // The inner join drops a link whose master access zone has no row, while a zone whose controller
  // has no row stays, with an empty controller name.
  db::Recordset rs = owner.Query(
      "SELECT z.ControllerID, coalesce(c.Controller_Name, '') AS Controller_Name,"
      " z.ControllerMasterAccessZoneID, z.MasterAccessZoneIndex, z.SAZ1, z.SAZ2, z.SAZ3, z.SAZ4,"
      " z.SAZ5, z.SAZ6, z.SAZ7, z.SAZ8"
      " FROM MasterDoorGroupsToMAZs l"
      " JOIN ControllerMasterAccessZones z"
      "  ON z.ControllerMasterAccessZoneID = l.ControllerMasterAccessZoneID"
      " LEFT JOIN Controllers c ON c.Controller_ID = z.ControllerID"
      " WHERE l.MasterDoorGroupID = ? ORDER BY z.ControllerID",
      {db::Value(id)});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    Json slots = Json::array();
    for (int s = 1; s <= kZoneSlots; ++s) {
      // The column name is built from the slot number, so the query above must select a SAZ column
      // for each number up to kZoneSlots.
      const Long index = rs["SAZ" + std::to_string(s)].AsLong();
      // A 0 marks an unused slot and is left out: 3, 0, 7 becomes [3,7], so a position in the list
      // is not the slot number.
      if (index != 0) slots.push_back(index);
    }
    zones.push_back({{"controller_id", rs["ControllerID"].AsLong()},
                     {"controller", rs["Controller_Name"].AsString()},
                     {"zone_id", rs["ControllerMasterAccessZoneID"].AsLong()},
                     {"zone_index", rs["MasterAccessZoneIndex"].AsLong()},
                     {"standard_access_zones", slots}});
  }
  group["master_access_zones"] = zones;
  // Counts distinct credentials, so one with several functions at this group counts once.
  group["credentials"] =
      owner
          .Query(
              "SELECT count(DISTINCT CredentialID) AS n FROM UserCredentialFunctions"
              " WHERE MasterDoorGroupID = ?",
              {db::Value(id)})["n"]
          .AsLong();
  // The group is named on the extension's functions and the function group on the extension, hence
  // the join. A function group that reaches this door group through several functions counts once.
  group["function_groups"] =
      owner
          .Query(
              "SELECT count(DISTINCT e.FunctionGroupID) AS n"
              " FROM FunctionGroupExtensionFunctions f JOIN FunctionGroupExtensions e"
              " ON e.FunctiongroupExtensionID = f.FunctiongroupExtensionID"
              " WHERE f.MasterDoorGroupID = ?",
              {db::Value(id)})["n"]
          .AsLong();
  return group;
}

void PrintGroup(const Json& group, std::ostream& out) {
  out << "Master door group " << group["id"].get<long>() << " \""
      << group["name"].get<std::string>() << "\"\n"
      << "  Tag: " << Cell(group["tag"]) << "   Alert: " << Cell(group["alert"]) << "\n"
      << "  credentials: " << group["credentials"].get<long>()
      << "   function groups: " << group["function_groups"].get<long>() << "\n"
      << "\nDoor groups\n";
  // PrintRows writes "(none)" under a heading whose list is empty, so both sections appear for
  // every group.
  PrintRows(group["door_groups"], out);
  out << "\nMaster access zones\n";
  PrintRows(group["master_access_zones"], out);
}

// Passes the controller on to ReadCapacity as it is. An empty array is no error here; Report
// decides whether it means an unknown controller.
Json Capacity(db::Connection& owner, Long controller) {
  Json rows = Json::array();
  for (const database::ControllerCapacity& c : database::ReadCapacity(owner, controller)) {
    Json zones = Json::array();
    for (const database::ZoneFill& zone : c.zones) {
      zones.push_back({{"zone_index", zone.index},
                       {"standard_access_zone_slots_used", zone.slots_used},
                       {"of", kZoneSlots}});
    }
    rows.push_back({{"controller_id", c.id},
                    {"controller", c.name},
                    {"master_access_zones_used", c.zones_used},
                    {"master_access_zone_pool", c.pool},
                    {"zones", zones},
                    {"function_group_indexes_used", c.function_group_indexes_used},
                    {"function_group_indexes", kFunctionGroupIndexes}});
  }
  return rows;
}

// The pool size is read from each row because it belongs to the controller, while the limits for
// function group indexes and zone slots are constants shared by all controllers. A controller
// without zones prints just its two bars.
void PrintCapacity(const Json& rows, std::ostream& out) {
  for (const Json& row : rows) {
    out << row["controller"].get<std::string>() << " (" << row["controller_id"].get<long>() << ")\n"
        << "  master access zones      "
        << Bar(row["master_access_zones_used"].get<long>(),
               row["master_access_zone_pool"].get<long>())
        << "\n"
        << "  function group indexes   "
        << Bar(row["function_group_indexes_used"].get<long>(), kFunctionGroupIndexes) << "\n";
    for (const Json& zone : row["zones"]) {
      out << "    zone " << zone["zone_index"].get<long>() << " standard access zones "
          << zone["standard_access_zone_slots_used"].get<long>() << "/" << kZoneSlots << "\n";
    }
  }
}

}  // namespace mdg::cli
