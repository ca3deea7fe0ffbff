/*
 * Reports how full controllers are. ReadCapacity selects the controllers, then for each one reads
 * its zones in use and counts its function group indexes, and finally sorts by Fullness.
 * SlotsUsedSql supplies the part of the zone query that counts filled slots.
 */
#include "database/Capacity.h"

#include <algorithm>
#include <string>

namespace mdg::database {

namespace {

// How many of a master access zone's slots hold a standard access zone, in
// SQL both databases take: a server's comparison is a truth value, not a
// number to add.
std::string SlotsUsedSql() {
  // Joins the terms for SAZ1 to SAZ8 with plus signs, each worth 1 or 0; a NULL slot counts 0, as
  // NULL <> 0 isn't true.
  std::string sql;
  for (int slot = 1; slot <= kZoneSlots; ++slot) {
    if (slot > 1) sql += " + ";
    sql += "CASE WHEN SAZ" + std::to_string(slot) + " <> 0 THEN 1 ELSE 0 END";
  }
  return sql;
}

}  // namespace

double ControllerCapacity::Fullness() const {
  // A pool of 0 gives a share of 0 rather than a division by zero. 30 zones of a pool of 120 and
  // 51 indexes of 255 give 0.25 and 0.2, so the result is 0.25.
  const double zone_share = pool <= 0 ? 0 : static_cast<double>(zones_used) / pool;
  return std::max(zone_share,
                  static_cast<double>(function_group_indexes_used) / kFunctionGroupIndexes);
}

std::vector<ControllerCapacity> ReadCapacity(db::Connection& conn, Long controller) {
  std::vector<ControllerCapacity> rows;
  // A zone counts as used when it is flagged or when a group is linked to it, so one linked while
  // marked free is included.
  const std::string zones_sql =
      "SELECT ControllerMasterAccessZoneID AS zone_id, MasterAccessZoneIndex AS zone_index, " +
      SlotsUsedSql() +
      " AS slots FROM ControllerMasterAccessZones m WHERE ControllerID = ?"
      " AND (bUsedByAnyMDG <> 0 OR EXISTS (SELECT 1 FROM MasterDoorGroupsToMAZs l"
      "  WHERE l.ControllerMasterAccessZoneID = m.ControllerMasterAccessZoneID))"
      " ORDER BY MasterAccessZoneIndex";
  // A controller of 0 turns the filter off, which is why it is bound twice.
  db::Recordset rs = conn.Query(
      "SELECT Controller_ID, Controller_Name, MasterAccessZonePoolSize FROM Controllers"
      " WHERE ? = 0 OR Controller_ID = ? ORDER BY Controller_ID",
      {db::Value(controller), db::Value(controller)});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    ControllerCapacity row;
    row.id = rs["Controller_ID"].AsLong();
    row.name = rs["Controller_Name"].AsString();
    row.pool = rs["MasterAccessZonePoolSize"].AsLong();
    db::Recordset z = conn.Query(zones_sql, {db::Value(row.id)});
    for (; !z.IsEOF(); z.MoveNext()) {
      row.zones.push_back({z["zone_id"].AsLong(), z["zone_index"].AsLong(), z["slots"].AsLong()});
    }
    // At most one zone per index, 255 of them.
    row.zones_used = static_cast<Long>(row.zones.size());
    row.function_group_indexes_used = conn.Query(
                                              "SELECT count(*) AS n FROM FunctionGroupIDtoFGIndex"
                                              " WHERE ControllerID = ? AND FunctionGroupIndex <> 0",
                                              {db::Value(row.id)})["n"]
                                          .AsLong();
    rows.push_back(std::move(row));
  }
  // Stable, so equally full controllers keep the ID order of the query.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.Fullness() > b.Fullness(); });
  return rows;
}

}  // namespace mdg::database
