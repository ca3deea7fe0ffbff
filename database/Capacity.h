// How full each controller is: master access zones used of its pool, the
// standard access zone slots used in each zone in use, and function group
// indexes used. Read by the command line's capacity report and the admin
// window's controllers view alike.
#pragma once

#include <string>
#include <vector>

#include "platform/db/Connection.h"

namespace mdg::database {

inline constexpr int kZoneSlots = 8;               // standard access zones per master access zone
inline constexpr int kFunctionGroupIndexes = 255;  // per controller

struct ZoneFill {
  long zone_id = 0;  // ControllerMasterAccessZoneID
  long index = 0;    // MasterAccessZoneIndex
  long slots_used = 0;
};

struct ControllerCapacity {
  long id = 0;
  std::string name;
  long zones_used = 0;
  long pool = 0;
  std::vector<ZoneFill> zones;  // the zones in use, by index
  long function_group_indexes_used = 0;

  // The larger share of its zone pool or of its function group indexes
  // taken, 0 to 1.
  double Fullness() const;
};

// Every controller (only this one, when controller is not 0), the fullest
// first, ties by ID. Runs on any connection that may read the site.
std::vector<ControllerCapacity> ReadCapacity(db::Connection& conn, long controller = 0);

}  // namespace mdg::database
