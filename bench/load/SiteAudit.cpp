/*
 * Audits the site's database once the load has ended. AuditSite merges the invariant checker's
 * findings with the queue replay's, tallies them by code, and counts the codes in the two sets as
 * double claims or lost links. Two queries then add conditions of their own straight to those
 * totals, not to the tally by code. Example lines are collected along the way for printing, and
 * two plain row counts complete the result.
 */
#include "SiteAudit.h"

#include <set>
#include <utility>

#include "database/QueueReplay.h"
#include "database/SiteInvariants.h"

namespace mdg::load {

namespace {

// Reads the first column of the first row, so the statement must return a row even when nothing
// matches, as COUNT(*) without GROUP BY does.
long Count(db::Connection& conn, std::string_view sql) {
  return static_cast<long>(conn.Query(sql).Rows().front()[0].AsLong());
}

// Zones shared by two groups whose door groups need other standard access
// zones there (as a multiset: a door in two door groups fills two slots),
// or whose flags differ.
constexpr std::string_view kZonesClaimedTwice = R"(
WITH need AS (
  SELECT m.MasterDoorGroupID AS g, z.ControllerID AS c, z.AccessZoneIndex AS a, COUNT(*) AS k
  FROM MasterDoorGroupsToDoorGroups m
  JOIN DoorGroupsToAccessZones d ON d.DoorGroupID = m.DoorGroupID
  JOIN ControllerStdAccesszones z ON z.AccessZoneID = d.AccessZoneID
  GROUP BY m.MasterDoorGroupID, z.ControllerID, z.AccessZoneIndex),
pair AS (
  SELECT l1.ControllerMasterAccessZoneID AS zone, z.ControllerID AS c,
         l1.MasterDoorGroupID AS g1, l2.MasterDoorGroupID AS g2
  FROM MasterDoorGroupsToMAZs l1
  JOIN MasterDoorGroupsToMAZs l2
    ON l2.ControllerMasterAccessZoneID = l1.ControllerMasterAccessZoneID
   AND l2.MasterDoorGroupID > l1.MasterDoorGroupID
  JOIN ControllerMasterAccessZones z
    ON z.ControllerMasterAccessZoneID = l1.ControllerMasterAccessZoneID)
SELECT COUNT(DISTINCT p.zone) FROM pair p
JOIN MasterDoorGroups a ON a.MasterDoorGroupID = p.g1
JOIN MasterDoorGroups b ON b.MasterDoorGroupID = p.g2
WHERE a.Tag <> b.Tag OR a.Alert <> b.Alert
   OR EXISTS (SELECT 1 FROM need x WHERE x.g = p.g1 AND x.c = p.c
              AND NOT EXISTS (SELECT 1 FROM need y WHERE y.g = p.g2 AND y.c = p.c
                              AND y.a = x.a AND y.k = x.k))
   OR EXISTS (SELECT 1 FROM need y WHERE y.g = p.g2 AND y.c = p.c
              AND NOT EXISTS (SELECT 1 FROM need x WHERE x.g = p.g1 AND x.c = p.c
                              AND x.a = y.a AND x.k = y.k)))";

// Queued commands for a credential or a controller that is gone (the
// replay judges the zone commands).
constexpr std::string_view kQueuedForNothing = R"(
SELECT COUNT(*) FROM TransactionSets t
WHERE (t.DeviceType IN ('ADD_CREDENTIAL', 'DELETE_CREDENTIAL', 'REZONE_CREDENTIAL')
       AND NOT EXISTS (SELECT 1 FROM UserCredentials u WHERE u.CredentialID = t.DeviceID))
   OR NOT EXISTS (SELECT 1 FROM Controllers k WHERE k.Controller_ID = t.ControllerID))";

// A code in neither set still counts in findings, which is enough for main to return 1.
const std::set<std::string> kClaimedTwiceCodes = {"zone-twice", "fg-index-shared",
                                                  "fg-index-twice"};
// Codes are compared as exact text: one spelled differently by the checker would drop out of
// lost_links and stay in findings.
const std::set<std::string> kLostLinkCodes = {"orphan-row",
                                              "credential-zone-stale",
                                              "zone-unlinked-used",
                                              "zone-linked-free",
                                              "zone-missing",
                                              "host-transaction-unknown",
                                              "queue-credential-not-held",
                                              "queue-zone-elsewhere"};

}  // namespace

SiteAudit AuditSite(db::Connection& conn) {
  SiteAudit audit;
  std::vector<database::SiteFinding> found = database::CheckSiteInvariants(conn);
  for (database::SiteFinding& f : database::ReplayQueuedCommands(conn)) {
    found.push_back(std::move(f));
  }
  for (const database::SiteFinding& f : found) {
    ++audit.findings[f.code];
    if (kClaimedTwiceCodes.count(f.code) != 0) ++audit.double_claims;
    if (kLostLinkCodes.count(f.code) != 0) ++audit.lost_links;
    // Ten findings fill the list; the two query lines below are added past that limit, so it holds
    // at most twelve.
    if (audit.examples.size() < 10) audit.examples.push_back(f.code + ": " + f.message);
  }
  // DISTINCT counts a zone once however many pairs of groups clash on it: three groups at odds on
  // one zone make three pairs but add 1. Needs are compared with their counts, so a zone index
  // needed twice by one group and once by the other is a clash.
  if (const long zones = Count(conn, kZonesClaimedTwice); zones > 0) {
    audit.double_claims += zones;
    audit.examples.push_back(std::to_string(zones) +
                             " zone(s) shared by groups that need different contents or flags");
  }
  // A queued row whose credential and controller are both gone adds 1, as one WHERE joins the two
  // tests with OR.
  if (const long queued = Count(conn, kQueuedForNothing); queued > 0) {
    audit.lost_links += queued;
    audit.examples.push_back(std::to_string(queued) +
                             " queued command(s) for a zone, credential or controller that is "
                             "not there");
  }
  audit.queued = Count(conn, "SELECT COUNT(*) FROM TransactionSets");
  audit.stored_credential_zones = Count(conn, "SELECT COUNT(*) FROM PanelCredentialZones");
  return audit;
}

}  // namespace mdg::load
