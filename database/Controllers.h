// Adding controllers to a site, with their pools of master access zones.
//
// A controller offers a fixed pool of N master access zones (its
// MasterAccessZonePoolSize); each is a ControllerMasterAccessZones row with
// MasterAccessZoneIndex 1..N, free until a master door group claims it.
// Anything that adds a controller (loaders, the demo site, test fixtures)
// goes through AddController, so that no controller ever lacks its pool.
//
// The functions run on the calling connection, inside its transaction when
// one is open (as a savepoint), else in their own.
#pragma once

#include <optional>
#include <string>

#include "platform/db/Connection.h"

namespace mdg::database {

struct ControllerRow {
  long id = 0;
  std::string name;
  long portAddr = 0;
  std::optional<long> xAddr{};  // no extended address: NULL
  long dtAddr = 0;
  int masterAccessZonePool = 64;  // N: zone indexes 1..N, at most 255
};

// Inserts the controller and its N free master access zones.
// REQUIRES: no controller with that ID exists.
void AddController(db::Connection& conn, const ControllerRow& controller);

// Grows or shrinks a controller's pool to `size` zones (0..255). Shrinking
// removes only free zones; it raises an error, and changes nothing, when a
// zone that would go is in use or linked to a master door group.
void SetMasterAccessZonePool(db::Connection& conn, long controllerId, int size);

}  // namespace mdg::database
