/*
 * Reads a site in one read transaction and reports where its rows contradict one another or where
 * unfinished work is left, changing nothing. CheckSiteInvariants loads the master access zones
 * once and hands that map to the two zone checks, which compare in memory; the other checks let
 * SQL pick out or count the offending rows. The checks append a code and a message to one shared
 * Findings, so results come in the order of the checks. FindingsText turns the finished list into
 * printable lines.
 */
#include "database/SiteInvariants.h"

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <string_view>

#include "platform/db/Transaction.h"

namespace mdg::database {

namespace {

using Slots = std::array<long long, 8>;

// A master access zone's row, with links counting the MasterDoorGroupsToMAZs rows that name it.
// The id is its key in the table, while index is its number on the controller. The slots are SAZ1
// to SAZ8 in order, and 0 stands for an unfilled one.
struct Zone {
  long long id = 0;
  long long controller = 0;
  long long index = 0;
  Slots slots{};
  long long tag = 0;
  long long alert = 0;
  long long used = 0;
  long long links = 0;
};

// The tag and alert must equal those of the zones linked to the group; the name serves the
// messages alone.
struct Group {
  std::string name;
  long long tag = 0;
  long long alert = 0;
};

// Collects findings in the order they are made. Take moves the list out, so it is called once,
// after the last check.
class Findings {
 public:
  void Add(std::string_view code, std::string message) {
    list_.push_back({std::string(code), std::move(message)});
  }
  std::vector<SiteFinding> Take() { return std::move(list_); }

 private:
  std::vector<SiteFinding> list_;
};

std::string Str(long long n) {
  return std::to_string(n);
}

std::string Join(const std::vector<long long>& values) {
  std::string out;
  for (long long v : values) out += (out.empty() ? "" : ",") + Str(v);
  // The values 3 and 5 give "3,5". No values give "nothing", so that the message around them still
  // reads as a sentence.
  return out.empty() ? "nothing" : out;
}

std::string Join(const Slots& slots) {
  // All eight slots are shown, unfilled ones too, as in "3,5,0,0,0,0,0,0".
  return Join(std::vector<long long>(slots.begin(), slots.end()));
}

std::string GroupText(long long id, const std::map<long long, Group>& groups) {
  auto it = groups.find(id);
  // A group that is not in the map is shown by its number alone.
  return "group " + Str(id) + (it == groups.end() ? "" : " (" + it->second.name + ")");
}

std::string ZoneText(const Zone& z) {
  return "zone " + Str(z.id) + " (controller " + Str(z.controller) + ", index " + Str(z.index) +
         ")";
}

std::map<long long, Zone> ReadZones(db::Connection& conn) {
  std::map<long long, Zone> zones;
  // The subquery counts link rows whether or not their group exists, so a link to a missing group
  // still makes the zone count as linked. CheckGroupZones leaves such a link out, and
  // CheckReferences reports it.
  auto rs = conn.Query(
      "SELECT z.ControllerMasterAccessZoneID, z.ControllerID, z.MasterAccessZoneIndex,"
      " z.SAZ1, z.SAZ2, z.SAZ3, z.SAZ4, z.SAZ5, z.SAZ6, z.SAZ7, z.SAZ8, z.Tag, z.Alert,"
      " z.bUsedByAnyMDG, (SELECT COUNT(*) FROM MasterDoorGroupsToMAZs l"
      "  WHERE l.ControllerMasterAccessZoneID = z.ControllerMasterAccessZoneID) AS Links"
      " FROM ControllerMasterAccessZones z");
  for (const db::Row& r : rs.Rows()) {
    Zone z;
    z.id = r[0].AsLong();
    z.controller = r[1].AsLong();
    z.index = r[2].AsLong();
    // Columns are read by position: the slots take 3 to 10, so Tag is 11, and a column added to
    // the SELECT before them shifts the numbers below.
    for (std::size_t i = 0; i < 8; ++i) z.slots[i] = r[3 + i].AsLong();
    z.tag = r[11].AsLong();
    z.alert = r[12].AsLong();
    z.used = r[13].AsLong();
    z.links = r[14].AsLong();
    zones.emplace(z.id, z);
  }
  return zones;
}

void CheckZoneUse(const std::map<long long, Zone>& zones, Findings& out) {
  for (const auto& [id, z] : zones) {
    const bool empty =
        std::all_of(z.slots.begin(), z.slots.end(), [](long long s) { return s == 0; });
    // The branches exclude one another, so a zone gives at most one finding here. An unlinked zone
    // that is marked in use is reported for its mark and not for its contents as well.
    if (z.links > 0 && z.used == 0) {
      out.Add("zone-linked-free",
              ZoneText(z) + " is linked to " + Str(z.links) + " group(s) but not marked in use");
    } else if (z.links == 0 && z.used != 0) {
      out.Add("zone-unlinked-used", ZoneText(z) + " is marked in use but linked to no group");
    } else if (z.links == 0 && (!empty || z.tag != 0 || z.alert != 0)) {
      out.Add("zone-unlinked-content", ZoneText(z) + " is free but holds slots " + Join(z.slots) +
                                           ", Tag " + Str(z.tag) + ", Alert " + Str(z.alert));
    }
  }
}

// Each group's zones against what its door groups need, controller by
// controller.
void CheckGroupZones(db::Connection& conn, const std::map<long long, Zone>& zones, Findings& out) {
  std::map<long long, Group> groups;
  const db::Recordset group_rows =
      conn.Query("SELECT MasterDoorGroupID, MasterDoorGroupName, Tag, Alert FROM MasterDoorGroups");
  for (const db::Row& r : group_rows.Rows()) {
    groups[r[0].AsLong()] = Group{r[1].AsString(), r[2].AsLong(), r[3].AsLong()};
  }
  // (group, controller) -> the standard access zone indexes needed, ascending.
  std::map<std::pair<long long, long long>, std::vector<long long>> needed;
  // The order by AccessZoneIndex matters, because the lists are later compared with the slots
  // position by position. Equal rows are not merged: an index reached through two door groups is
  // listed twice.
  const db::Recordset need_rows = conn.Query(
      "SELECT m.MasterDoorGroupID, z.ControllerID, z.AccessZoneIndex"
      " FROM MasterDoorGroupsToDoorGroups m"
      " JOIN MasterDoorGroups g ON g.MasterDoorGroupID = m.MasterDoorGroupID"
      " JOIN DoorGroupsToAccessZones d ON d.DoorGroupID = m.DoorGroupID"
      " JOIN ControllerStdAccesszones z ON z.AccessZoneID = d.AccessZoneID"
      " ORDER BY m.MasterDoorGroupID, z.ControllerID, z.AccessZoneIndex");
  for (const db::Row& r : need_rows.Rows()) {
    needed[{r[0].AsLong(), r[1].AsLong()}].push_back(r[2].AsLong());
  }
  // (group, controller) -> linked zones.
  std::map<std::pair<long long, long long>, std::vector<const Zone*>> linked;
  const db::Recordset link_rows = conn.Query(
      "SELECT l.MasterDoorGroupID, l.ControllerMasterAccessZoneID"
      " FROM MasterDoorGroupsToMAZs l"
      " JOIN MasterDoorGroups g ON g.MasterDoorGroupID = l.MasterDoorGroupID");
  for (const db::Row& r : link_rows.Rows()) {
    auto z = zones.find(r[1].AsLong());
    if (z == zones.end()) continue;  // an orphan row, reported with the others
    // The stored pointers refer into the caller's map, which stays unchanged while this check
    // runs.
    linked[{r[0].AsLong(), z->second.controller}].push_back(&z->second);
  }
  // Gathers the pairs of both maps, so that a group with needs but no zone, or a zone but no
  // needs, is visited too. The map's order sorts the findings by group and then controller.
  std::map<std::pair<long long, long long>, bool> keys;
  for (const auto& [key, v] : needed) keys[key] = true;
  for (const auto& [key, v] : linked) keys[key] = true;
  for (const auto& [key, unused] : keys) {
    const auto [group_id, controller] = key;
    const std::string where = GroupText(group_id, groups) + " on controller " + Str(controller);
    const auto n = needed.find(key);
    const auto l = linked.find(key);
    // A pair without linked zones can only have come from needed, so n is valid here. In the same
    // way l is valid in the next branch, where n is missing.
    if (l == linked.end()) {
      out.Add("zone-missing", where + " has no zone, but its door groups need " + Join(n->second));
      continue;
    }
    if (n == needed.end()) {
      for (const Zone* z : l->second) {
        out.Add("zone-not-needed",
                where + " holds " + ZoneText(*z) + ", but its door groups have no zone there");
      }
      continue;
    }
    // The loop goes on after this finding, so the surplus zones are still compared one by one
    // below.
    if (l->second.size() > 1) {
      out.Add("zone-twice",
              where + " is linked to " + Str(static_cast<long long>(l->second.size())) + " zones");
    }
    // Needed indexes 2, 5 and 9 give the slots 2,5,9,0,0,0,0,0. At most eight are copied, as many
    // as the array holds.
    Slots expected{};
    std::copy_n(n->second.begin(), std::min<std::size_t>(n->second.size(), 8), expected.begin());
    // Both queries behind the keys join MasterDoorGroups, so the group is in the map as long as
    // they read the same rows as the first query.
    const Group& g = groups.at(group_id);
    for (const Zone* z : l->second) {
      // More than eight needed indexes cannot fit in one zone, so that is a finding even when the
      // first eight match the slots.
      if (n->second.size() > 8 || z->slots != expected) {
        out.Add("zone-content", where + ": " + ZoneText(*z) + " holds " + Join(z->slots) +
                                    ", but its door groups need " + Join(n->second));
      }
      if (z->tag != g.tag || z->alert != g.alert) {
        out.Add("zone-flags", where + ": " + ZoneText(*z) + " has Tag " + Str(z->tag) + ", Alert " +
                                  Str(z->alert) + ", the group Tag " + Str(g.tag) + ", Alert " +
                                  Str(g.alert));
      }
    }
  }
}

// One finding per row of a query whose columns make up the message's values.
void AddRows(db::Connection& conn, std::string_view code, std::string_view sql,
             const std::function<std::string(const db::Row&)>& message, Findings& out) {
  // The query must select offending rows only, since each row becomes a finding; no rows means
  // nothing to report.
  const db::Recordset rows = conn.Query(sql);
  for (const db::Row& r : rows.Rows()) out.Add(code, message(r));
}

void CheckStoredCredentials(db::Connection& conn, Findings& out) {
  // A stored zone index is right when some zone linked to the same group lies on the same
  // controller under that index. Rows are counted by group and controller, so a thousand stale
  // credentials of one group on one controller make a single finding.
  AddRows(
      conn, "credential-zone-stale",
      "SELECT p.MasterDoorGroupID, p.ControllerID, COUNT(*) FROM PanelCredentialZones p"
      " WHERE NOT EXISTS (SELECT 1 FROM MasterDoorGroupsToMAZs l"
      "  JOIN ControllerMasterAccessZones z"
      "   ON z.ControllerMasterAccessZoneID = l.ControllerMasterAccessZoneID"
      "  WHERE l.MasterDoorGroupID = p.MasterDoorGroupID AND z.ControllerID = p.ControllerID"
      "   AND z.MasterAccessZoneIndex = p.MasterAccessZoneIndex)"
      " GROUP BY p.MasterDoorGroupID, p.ControllerID"
      " ORDER BY p.MasterDoorGroupID, p.ControllerID",
      [](const db::Row& r) {
        return r[2].AsString() + " credential(s) of group " + r[0].AsString() +
               " are stored on controller " + r[1].AsString() +
               " with a zone index the group does not have there";
      },
      out);
}

void CheckQueue(db::Connection& conn, Findings& out) {
  // Whatever is left in the staging table is reported, with one finding for each pair of
  // workstation and operator however many commands they staged.
  AddRows(
      conn, "staged-rows",
      "SELECT WorkstationName, OperatorID, COUNT(*) FROM MDGTempTransactionSets"
      " GROUP BY WorkstationName, OperatorID ORDER BY WorkstationName, OperatorID",
      [](const db::Row& r) {
        return r[2].AsString() + " staged command(s) of operator " + r[1].AsString() +
               " at workstation \"" + r[0].AsString() + "\" are left";
      },
      out);
  AddRows(
      conn, "host-transaction-open",
      "SELECT TransactionID, OpenedOnWorkstation FROM HostTransactions WHERE Closed = 0"
      " ORDER BY TransactionID",
      [](const db::Row& r) {
        return "host transaction " + r[0].AsString() + " (opened at \"" + r[1].AsString() +
               "\") is not closed";
      },
      out);
  // The opposite direction of the check above: here the queued commands exist and the host
  // transaction they name does not. Commands with the same TranID are counted into one finding.
  AddRows(
      conn, "host-transaction-unknown",
      "SELECT t.TranID, COUNT(*) FROM TransactionSets t WHERE NOT EXISTS"
      " (SELECT 1 FROM HostTransactions h WHERE h.TransactionID = t.TranID)"
      " GROUP BY t.TranID ORDER BY t.TranID",
      [](const db::Row& r) {
        return r[1].AsString() + " queued command(s) name host transaction " + r[0].AsString() +
               ", which does not exist";
      },
      out);
}

void CheckFunctionGroupIndexes(db::Connection& conn, Findings& out) {
  AddRows(
      conn, "fg-index-range",
      "SELECT FunctionGroupID, ControllerID, FunctionGroupIndex FROM FunctionGroupIDtoFGIndex"
      " WHERE FunctionGroupIndex < 0 OR FunctionGroupIndex > 255"
      " ORDER BY ControllerID, FunctionGroupID",
      [](const db::Row& r) {
        return "function group " + r[0].AsString() + " has index " + r[2].AsString() +
               " on controller " + r[1].AsString() + " (not 1..255)";
      },
      out);
  // Grouping by controller and index finds different groups on one number: groups 4 and 7 both at
  // index 3 on controller 1 give a count of 2. Index 0 is left out, so groups that have 0 in
  // common are not reported.
  AddRows(
      conn, "fg-index-shared",
      "SELECT ControllerID, FunctionGroupIndex, COUNT(*) FROM FunctionGroupIDtoFGIndex"
      " WHERE FunctionGroupIndex <> 0 GROUP BY ControllerID, FunctionGroupIndex"
      " HAVING COUNT(*) > 1 ORDER BY ControllerID, FunctionGroupIndex",
      [](const db::Row& r) {
        return r[2].AsString() + " function groups share index " + r[1].AsString() +
               " on controller " + r[0].AsString();
      },
      out);
  // Grouping by group and controller finds one group with several indexes, such as group 4 at both
  // 3 and 6 on controller 1. Two rows alike in group, controller and index show up under this code
  // and the one above.
  AddRows(
      conn, "fg-index-twice",
      "SELECT FunctionGroupID, ControllerID, COUNT(*) FROM FunctionGroupIDtoFGIndex"
      " WHERE FunctionGroupIndex <> 0 GROUP BY FunctionGroupID, ControllerID"
      " HAVING COUNT(*) > 1 ORDER BY ControllerID, FunctionGroupID",
      [](const db::Row& r) {
        return "function group " + r[0].AsString() + " has " + r[2].AsString() +
               " indexes on controller " + r[1].AsString();
      },
      out);
}

// Rows that name another row: the table, its column, and the table and key
// column the value must be found in. A site loaded without the foreign keys
// switched on can hold such rows.
struct Reference {
  // The parent's key column is named separately because it can differ from the child's:
  // ControllerID is looked up as Controller_ID in Controllers.
  std::string_view table, column, parent, key;
};
constexpr Reference kReferences[] = {
    {"MasterDoorGroupsToMAZs", "MasterDoorGroupID", "MasterDoorGroups", "MasterDoorGroupID"},
    {"MasterDoorGroupsToMAZs", "ControllerMasterAccessZoneID", "ControllerMasterAccessZones",
     "ControllerMasterAccessZoneID"},
    {"MasterDoorGroupsToDoorGroups", "MasterDoorGroupID", "MasterDoorGroups", "MasterDoorGroupID"},
    {"DoorGroupsToAccessZones", "DoorGroupID", "DoorGroups", "DoorGroupID"},
    {"DoorGroupsToAccessZones", "AccessZoneID", "ControllerStdAccesszones", "AccessZoneID"},
    {"ControllerStdAccesszones", "ControllerID", "Controllers", "Controller_ID"},
    {"ControllerMasterAccessZones", "ControllerID", "Controllers", "Controller_ID"},
    {"UserCredentialFunctions", "CredentialID", "UserCredentials", "CredentialID"},
    {"UserCredentialFunctions", "MasterDoorGroupID", "MasterDoorGroups", "MasterDoorGroupID"},
    {"UserCredentialFunctionGroups", "CredentialID", "UserCredentials", "CredentialID"},
    {"UserCredentialFunctionGroups", "FunctionGroupID", "FunctionGroups", "FunctionGroupID"},
    {"FunctionGroupExtensions", "FunctionGroupID", "FunctionGroups", "FunctionGroupID"},
    {"FunctionGroupExtensionFunctions", "FunctiongroupExtensionID", "FunctionGroupExtensions",
     "FunctiongroupExtensionID"},
    {"FunctionGroupExtensionFunctions", "MasterDoorGroupID", "MasterDoorGroups",
     "MasterDoorGroupID"},
    {"FunctionGroupIDtoFGIndex", "FunctionGroupID", "FunctionGroups", "FunctionGroupID"},
    {"FunctionGroupIDtoFGIndex", "ControllerID", "Controllers", "Controller_ID"},
    {"PanelCredentialZones", "ControllerID", "Controllers", "Controller_ID"},
    {"PanelCredentialZones", "MasterDoorGroupID", "MasterDoorGroups", "MasterDoorGroupID"},
    {"PanelCredentialZones", "CredentialID", "UserCredentials", "CredentialID"},
    {"PanelFunctionGroupCredentials", "ControllerID", "Controllers", "Controller_ID"},
    {"PanelFunctionGroupCredentials", "MasterDoorGroupID", "MasterDoorGroups", "MasterDoorGroupID"},
    {"PanelFunctionGroupCredentials", "CredentialID", "UserCredentials", "CredentialID"},
    {"PanelFunctionGroupExtensionZones", "FunctiongroupExtensionFunctionID",
     "FunctionGroupExtensionFunctions", "FunctiongroupExtensionFunctionID"},
    {"PanelFunctionGroupExtensionZones", "ControllerID", "Controllers", "Controller_ID"},
};

void CheckReferences(db::Connection& conn, Findings& out) {
  for (const Reference& ref : kReferences) {
    // The names are this file's constants, never input.
    const std::string sql = "SELECT COUNT(*) FROM " + std::string(ref.table) + " c" +
                            " WHERE NOT EXISTS (SELECT 1 FROM " + std::string(ref.parent) +
                            " p WHERE p." + std::string(ref.key) + " = c." +
                            std::string(ref.column) + ")";
    // COUNT(*) without GROUP BY gives exactly one row even on an empty table, so front() has a row
    // to return. A null in the column would be counted as well, since null equals no key.
    const long long n = conn.Query(sql).Rows().front()[0].AsLong();
    if (n > 0) {
      out.Add("orphan-row", std::string(ref.table) + ": " + Str(n) + " row(s) name a " +
                                std::string(ref.column) + " that " + std::string(ref.parent) +
                                " does not hold");
    }
  }
}

void CheckLocks(db::Connection& conn, Findings& out) {
  // Lock rows are simply counted, without asking whether their holders are still there, so a lock
  // in active use is reported too.
  for (std::string_view table :
       {"CredentialLocks", "MasterDoorGroupCredentialLocks", "FunctionGroupLocks"}) {
    const long long n =
        conn.Query("SELECT COUNT(*) FROM " + std::string(table)).Rows().front()[0].AsLong();
    if (n > 0) out.Add("locks-left", Str(n) + " lock(s) held in " + std::string(table));
  }
}

}  // namespace

std::vector<SiteFinding> CheckSiteInvariants(db::Connection& conn) {
  Findings out;
  // The checks compare rows read by separate queries. Read outside one transaction, a link added
  // between two of them could appear as a contradiction that the site never held.
  db::Transaction snapshot(conn, db::Transaction::Mode::kRead);
  const std::map<long long, Zone> zones = ReadZones(conn);
  CheckZoneUse(zones, out);
  CheckGroupZones(conn, zones, out);
  CheckStoredCredentials(conn, out);
  CheckQueue(conn, out);
  CheckFunctionGroupIndexes(conn, out);
  CheckReferences(conn, out);
  CheckLocks(conn, out);
  snapshot.Commit();
  return out.Take();
}

std::string FindingsText(const std::vector<SiteFinding>& findings) {
  std::string text;
  // A finding becomes one line, its code, a colon and its message; an empty list gives an empty
  // text.
  for (const SiteFinding& f : findings) text += f.code + ": " + f.message + "\n";
  return text;
}

}  // namespace mdg::database
