/*
 * Runs two read-only queries over TransactionSets and turns each returned row into a finding. The
 * SQL does the comparing and the loops only word the messages, so an empty result adds nothing.
 * Credential commands are judged by the last one, zone commands by who owns the zone.
 */
#include "database/QueueReplay.h"

#include <string>

namespace mdg::database {

namespace {

// The last credential command per (controller, credential): transaction IDs
// grow with time, and one transaction holds one command kind per controller.
constexpr const char* kCredentialsNotHeld =
    "WITH ranked AS ("
    " SELECT ControllerID, DeviceID, DeviceType, ROW_NUMBER() OVER ("
    "  PARTITION BY ControllerID, DeviceID ORDER BY TranID DESC) AS n"
    " FROM TransactionSets"
    " WHERE DeviceType IN ('ADD_CREDENTIAL', 'REZONE_CREDENTIAL', 'DELETE_CREDENTIAL'))"
    " SELECT r.ControllerID, r.DeviceID, r.DeviceType FROM ranked r"
    " WHERE r.n = 1 AND r.DeviceType <> 'DELETE_CREDENTIAL'"
    " AND NOT EXISTS (SELECT 1 FROM PanelCredentialZones p"
    "  WHERE p.ControllerID = r.ControllerID AND p.CredentialID = r.DeviceID)"
    " AND NOT EXISTS (SELECT 1 FROM PanelFunctionGroupCredentials f"
    "  WHERE f.ControllerID = r.ControllerID AND f.CredentialID = r.DeviceID)"
    " ORDER BY r.ControllerID, r.DeviceID";

// The left join keeps commands whose zone has no row; they need the IS NULL test because a
// comparison with NULL is not true. Grouping reports a zone queued several times for one
// controller once.
constexpr const char* kZonesElsewhere =
    "SELECT t.ControllerID, t.DeviceID, z.ControllerID FROM TransactionSets t"
    " LEFT JOIN ControllerMasterAccessZones z ON z.ControllerMasterAccessZoneID = t.DeviceID"
    " WHERE t.DeviceType = 'MASTER_ACCESS_ZONE'"
    " AND (z.ControllerID IS NULL OR z.ControllerID <> t.ControllerID)"
    " GROUP BY t.ControllerID, t.DeviceID, z.ControllerID"
    " ORDER BY t.ControllerID, t.DeviceID";

}  // namespace

std::vector<SiteFinding> ReplayQueuedCommands(db::Connection& conn) {
  std::vector<SiteFinding> findings;
  // With ADD_CREDENTIAL in transaction 10 and DELETE_CREDENTIAL in 12, the delete ranks first and
  // gives no finding; in the opposite order the add is checked against both panel tables.
  const db::Recordset held = conn.Query(kCredentialsNotHeld);
  for (const db::Row& r : held.Rows()) {
    findings.push_back({"queue-credential-not-held",
                        "the last command for credential " + r[1].AsString() + " on controller " +
                            r[0].AsString() + " is " + r[2].AsString() +
                            ", but no group stores the credential there"});
  }
  const db::Recordset zones = conn.Query(kZonesElsewhere);
  for (const db::Row& r : zones.Rows()) {
    // Position tells the two ControllerID columns apart: r[0] is the command's controller, r[2]
    // the zone's owner.
    const std::string owner =
        r[2].IsNull() ? std::string("does not exist") : "belongs to controller " + r[2].AsString();
    findings.push_back({"queue-zone-elsewhere", "a zone command for controller " + r[0].AsString() +
                                                    " names zone " + r[1].AsString() + ", which " +
                                                    owner});
  }
  return findings;
}

}  // namespace mdg::database
