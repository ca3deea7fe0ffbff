#include "services/ZoneMatch.h"

#include <string>

#include "services/Context.h"
#include "services/ErrorReport.h"

namespace mdg {

bool CompareSAZs(const Byte (&first)[8], const Byte (&second)[8]) {
  return Guard("MMasterDoorGroup:CompareSAZs", 0, false, [&] {
    // A multiset comparison: each value of one side must pair off with an
    // unpaired equal value of the other side, zeros included, so {3, 3} and
    // {3, 0} differ although both hold a 3.
    bool matchedFirst[8] = {};
    bool matchedSecond[8] = {};
    for (int i = 0; i < 8; ++i) {
      for (int j = 0; j < 8; ++j) {
        if (!matchedSecond[j] && second[j] == first[i]) {
          matchedFirst[i] = true;
          matchedSecond[j] = true;
          break;
        }
      }
    }
    for (int i = 0; i < 8; ++i) {
      if (!matchedFirst[i]) return false;
    }
    for (int j = 0; j < 8; ++j) {
      if (!matchedSecond[j]) return false;
    }
    return true;
  });
}

void ReadSAZs(const db::Recordset& rs, Byte (&saz)[8]) {
  for (int slot = 0; slot < 8; ++slot) {
    saz[slot] = rs.Field("SAZ" + std::to_string(slot + 1)).AsByte();
  }
}

bool FindMatchMasterAccessZone(const MasterAccessZoneEntry& Entry, Long& MasterAccessZoneID,
                               Long& MasterAccessZoneIndex) {
  return Guard("MPublic:FindMatchMasterAccessZone", 0, false, [&] {
    // Only zones already in use count: a free zone with the same content is
    // claimed, not shared. The first match in the database's order wins.
    db::Recordset rs = Db().Query(
        "SELECT * FROM ControllerMasterAccessZones WHERE ControllerID = ? AND Tag = ? AND "
        "Alert = ? AND bUsedByAnyMDG = 1",
        {Entry.ControllerID, Entry.Tag ? 1 : 0, Entry.Alert ? 1 : 0});
    for (; !rs.IsEOF(); rs.MoveNext()) {
      Byte saz[8];
      ReadSAZs(rs, saz);
      if (CompareSAZs(saz, Entry.SAZ)) {
        const Long id = rs.Field("ControllerMasterAccessZoneID").AsLong();
        const Long index = rs.Field("MasterAccessZoneIndex").AsLong();
        MasterAccessZoneID = id;
        MasterAccessZoneIndex = index;
        return true;
      }
    }
    return false;
  });
}

}  // namespace mdg
