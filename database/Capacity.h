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
  Long zone_id = 0;  // ControllerMasterAccessZoneID
  Long index = 0;    // MasterAccessZoneIndex
  Long slots_used = 0;
};

struct ControllerCapacity {
  Long id = 0;
  std::string name;
  Long zones_used = 0;
  Long pool = 0;
  std::vector<ZoneFill> zones;  // the zones in use, by index
  Long function_group_indexes_used = 0;

  // The larger share of its zone pool or of its function group indexes
  // taken, 0 to 1.
  double Fullness() const;
};

// Every controller (only this one, when controller is not 0), the fullest
// first, ties by ID. Runs on any connection that may read the site.
std::vector<ControllerCapacity> ReadCapacity(db::Connection& conn, Long controller = 0);

}  // namespace mdg::database
