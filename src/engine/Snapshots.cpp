// Before/after snapshots of one master door group: its door groups, the
// master access zones it holds now and the ones it needs after a change.
//
// The Empty flags are what readers trust: a build that finds nothing sets its
// flag and leaves the array's old contents alone; a build that reads rows
// resizes the array to exactly what it builds.
#include <string>
#include <vector>

#include "engine/MMasterDoorGroup.h"
#include "platform/db/Placeholders.h"
#include "platform/errors/Error.h"
#include "services/Context.h"
#include "services/ErrorReport.h"
#include "services/Logging.h"

namespace mdg {

namespace {

// "SAZ1=3, SAZ2=5, SAZ3=0, ..., SAZ8=0"
std::string SazLine(const MasterAccessZoneEntry& e) {
  std::string line;
  for (int slot = 0; slot < 8; ++slot) {
    if (slot > 0) line += ", ";
    line += "SAZ" + std::to_string(slot + 1) + "=" + std::to_string(e.SAZ[slot]);
  }
  return line;
}

// The door group IDs of a list "12,7,30" as bound values. The list is built
// from member IDs, never typed; anything but decimal IDs is refused rather
// than sent to the database.
db::Args DoorGroupIDs(const std::string& list) {
  db::Args ids;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    const std::string item =
        Trim(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (item.empty() || item.find_first_not_of("0123456789") != std::string::npos) {
      Raise(5, "Invalid door group ID list: '" + list + "'");
    }
    ids.emplace_back(CLng(NumberFromText(item)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return ids;
}

// The standard access zones of the listed door groups, grouped by controller
// and in zone index order within a controller.
db::Recordset ZonesOfDoorGroups(const std::string& list) {
  const db::Args ids = DoorGroupIDs(list);
  const std::string placeholders = db::Placeholders(ids.size());
  return Db().Query(
      "SELECT ControllerID, ControllerStdAccesszones.AccessZoneID, AccessZoneIndex, DoorGroupID "
      "FROM DoorGroupsToAccessZones INNER JOIN ControllerStdAccesszones ON "
      "DoorGroupsToAccessZones.AccessZoneID = ControllerStdAccesszones.AccessZoneID "
      "WHERE DoorGroupID IN (" +
          placeholders + ") ORDER BY ControllerID, ControllerStdAccesszones.AccessZoneIndex",
      ids);
}

}  // namespace

void BuildBeforeMDGDoorGroupList() {
  ComponentState& s = State();
  GuardVoid("MMasterDoorGroup:BuildBeforeMDGDoorGroupList", EditedMasterDoorGroupID(), [&] {
    // A new group has no stored members yet.
    if (s.NewMDG) {
      s.BeforeDGListEmpty = true;
      return;
    }
    db::Recordset rs =
        Db().Call("SL_MDG_FetchDoorGroupDetailsByMDG", {Component().MasterDoorGroupID()});
    if (rs.IsEOF()) {
      s.BeforeDGListEmpty = true;
      return;
    }
    for (Long n = 0; !rs.IsEOF(); rs.MoveNext(), ++n) {
      s.BeforeMDGDoorGroups.ReDimPreserve(n);
      s.BeforeMDGDoorGroups[n].DoorGroupID = rs.Field("DoorGroupID").AsLong();
      s.BeforeMDGDoorGroups[n].DoorGroupName = rs.Field("DoorGroupName").AsString();
    }
    s.BeforeDGListEmpty = false;
  });
}

bool BuildBeforeMasterAccessZone(Long MasterDoorGroupID) {
  ComponentState& s = State();
  return Guard("MMasterDoorGroup:BuildBeforeMasterAccessZone", MasterDoorGroupID, false, [&] {
    db::Recordset rs = Db().Call("SL_MDG_FetchMasterDoorGroupMAZs", {MasterDoorGroupID});
    if (rs.IsEOF()) {
      s.BeforeMAZEmpty = true;
      WriteToLogFile("BuildBeforeMasterAccessZone: No doors groups contained");
      return true;
    }
    for (Long n = 0; !rs.IsEOF(); rs.MoveNext(), ++n) {
      s.BeforeMasterAccessZone.ReDimPreserve(n);
      MasterAccessZoneEntry& e = s.BeforeMasterAccessZone[n];
      e.ControllerID = rs.Field("ControllerID").AsLong();
      e.MasterAccessZoneID = rs.Field("ControllerMasterAccessZoneID").AsLong();
      e.MasterAccessZoneIndex = rs.Field("MasterAccessZoneIndex").AsByte();
      e.Tag = rs.Field("Tag").AsBool();
      e.Alert = rs.Field("Alert").AsBool();
      ReadSAZs(rs, e.SAZ);
      const std::string element =
          "BuildBeforeMasterAccessZone: g_BeforeMasterAccessZone(" + std::to_string(n) + ").";
      WriteToLogFile(element + "ControllerID = " + std::to_string(e.ControllerID));
      WriteToLogFile(element +
                     "MasterAccessZoneIndex = " + std::to_string(e.MasterAccessZoneIndex));
      WriteToLogFile(SazLine(e));
    }
    s.BeforeMAZEmpty = false;
    return true;
  });
}

bool BuildAfterMasterAccessZone(bool UseDoorGroupList, const std::string& DoorGroupIDList, bool Tag,
                                bool Alert, Long MasterDoorGroupID) {
  ComponentState& s = State();
  return Guard("MMasterDoorGroup:BuildAfterMasterAccessZone", MasterDoorGroupID, false, [&] {
    if (s.AfterDGListEmpty) {
      s.AfterMAZEmpty = true;
      WriteToLogFile("BuildAfterMasterAccessZone: No doors groups contained");
      return true;
    }
    db::Recordset rs;
    if (UseDoorGroupList) {
      rs = ZonesOfDoorGroups(DoorGroupIDList);
    } else {
      rs = Db().Call("SL_MDG_FetchSAZusedbyMDG", {MasterDoorGroupID});
      db::Recordset group = Db().Call("SL_MDG_FetchMasterDoorGroup", {MasterDoorGroupID});
      Tag = false;
      Alert = false;
      if (!group.IsEOF()) {
        Tag = group.Field("Tag").AsBool();
        Alert = group.Field("Alert").AsBool();
      }
    }
    if (rs.IsEOF()) {
      s.AfterMAZEmpty = true;
      WriteToLogFile("BuildAfterMasterAccessZone: No Accesszone contained");
      return true;
    }

    // One entry per controller; each row takes the next slot, so a zone
    // index listed twice for a controller fills two slots.
    Long previousController = 0;  // no controller has ID 0
    Long count = 0;
    int slot = 0;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      const Long controller = rs.Field("ControllerID").AsLong();
      if (controller != previousController) {
        slot = 0;
        s.AfterMasterAccessZone.ReDimPreserve(count);
        MasterAccessZoneEntry fresh;
        fresh.ControllerID = controller;
        fresh.Tag = Tag;
        fresh.Alert = Alert;
        s.AfterMasterAccessZone[count] = fresh;
        ++count;
        previousController = controller;
      }
      // A master access zone holds at most eight standard access zones.
      if (slot >= 8) Raise(err::kSubscriptOutOfRange);
      s.AfterMasterAccessZone[count - 1].SAZ[slot] = rs.Field("AccessZoneIndex").AsByte();
      ++slot;
    }
    s.AfterMAZEmpty = false;
    for (Long n = 0; n <= s.AfterMasterAccessZone.UBound(); ++n) {
      const MasterAccessZoneEntry& e = s.AfterMasterAccessZone[n];
      WriteToLogFile("BuildAfterMasterAccessZone: g_AfterMasterAccessZone(" + std::to_string(n) +
                     ").ControllerID = " + std::to_string(e.ControllerID));
      WriteToLogFile(SazLine(e));
    }
    return true;
  });
}

}  // namespace mdg
