// mdg import: loads a site's controllers, their standard access zones, door
// groups, credentials and functions from one JSON file, so a real site can
// be filled without SQL:
//
//   {
//     "controllers": [{"id": 40, "name": "Annex Ground", "pool": 64,
//                      "zones": [{"id": 900, "index": 1, "name": "Annex Door"}]}],
//     "door_groups": [{"id": 60, "name": "Annex", "v8_only": false, "zones": [900]}],
//     "credentials": [{"id": 5000, "description": "Card 5000", "template": false,
//                      "activated": true}],
//     "functions":   [{"index": 1, "name": "Unlock", "category": "Access"}]
//   }
//
// Every part is optional; "pool" defaults to 64, "v8_only" and "template" to
// false, "activated" to true, "name"/"category" of a zone or function to "".
// IDs are the site's own, so door groups name their zones by ID. The whole
// file is written in one transaction: a record that does not fit (a missing
// field, an ID or name the site holds already, a zone no controller has)
// leaves the site as it was. A controller comes with its pool of free
// master access zones. Credentials are imported without functions at
// any master door group: assigning them is the host's credential work,
// which queues their downloads.
#pragma once

#include <string>

#include "Transcript.h"
#include "platform/db/Connection.h"

namespace mdg::cli {

// How many of each kind were written. Raises RefusedError naming the record
// that does not fit; nothing is written then.
Json ImportSite(db::Connection& owner, const Json& site);

}  // namespace mdg::cli
