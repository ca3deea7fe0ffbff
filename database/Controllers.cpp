/*
 * Keeps a controller's rows in ControllerMasterAccessZones in step with the pool size stored on
 * the controller. Adding a controller inserts its row and then takes the same resize path that
 * later changes use. A resize first looks for busy zones, then deletes, fills gaps and stores the
 * size, all in one transaction that a raised error leaves uncommitted.
 */
#include "database/Controllers.h"

#include "platform/db/Transaction.h"
#include "platform/errors/Error.h"

namespace mdg::database {

namespace {

// Indexes 1..255 as rows; the pool statements pick the ones they need. Keys
// are assigned after the highest existing one, so the statement needs no
// vendor's auto-numbering.
constexpr std::string_view kAddMissingZones = R"(
INSERT INTO ControllerMasterAccessZones
  (ControllerMasterAccessZoneID, ControllerID, MasterAccessZoneIndex)
WITH RECURSIVE pool(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM pool WHERE i < 255)
SELECT (SELECT COALESCE(MAX(ControllerMasterAccessZoneID), 0) FROM ControllerMasterAccessZones)
         + ROW_NUMBER() OVER (ORDER BY i),
       ?1, i
FROM pool
WHERE i <= ?2
  AND NOT EXISTS (SELECT 1 FROM ControllerMasterAccessZones z
                  WHERE z.ControllerID = ?1 AND z.MasterAccessZoneIndex = pool.i))";

// A zone counts as busy by its flag or by a link row, so either one alone blocks a shrink.
constexpr std::string_view kCountBusyBeyond = R"(
SELECT COUNT(*) AS n FROM ControllerMasterAccessZones z
WHERE z.ControllerID = ?1 AND z.MasterAccessZoneIndex > ?2
  AND (z.bUsedByAnyMDG <> 0
       OR EXISTS (SELECT 1 FROM MasterDoorGroupsToMAZs l
                  WHERE l.ControllerMasterAccessZoneID = z.ControllerMasterAccessZoneID)))";

constexpr std::string_view kRemoveBeyond =
    "DELETE FROM ControllerMasterAccessZones WHERE ControllerID = ?1 AND MasterAccessZoneIndex > "
    "?2";

constexpr std::string_view kSetPoolSize =
    "UPDATE Controllers SET MasterAccessZonePoolSize = ?2 WHERE Controller_ID = ?1";

}  // namespace

void AddController(db::Connection& conn, const ControllerRow& c) {
  db::Transaction tx(conn);
  conn.Execute(
      "INSERT INTO Controllers (Controller_ID, Controller_Name, PortAddr, XAddr, DTAddr,"
      " MasterAccessZonePoolSize) VALUES (?, ?, ?, ?, ?, ?)",
      {db::Value(c.id), db::Value(c.name), db::Value(c.portAddr),
       c.xAddr ? db::Value(*c.xAddr) : db::Value(), db::Value(c.dtAddr),
       db::Value(c.masterAccessZonePool)});
  // The controller row must exist by now: the resize updates it and raises an error unless exactly
  // one row changes.
  SetMasterAccessZonePool(conn, c.id, c.masterAccessZonePool);
  tx.Commit();
}

void SetMasterAccessZonePool(db::Connection& conn, long controllerId, int size) {
  // The upper bound matches the 255 indexes kAddMissingZones can generate; a larger size would be
  // stored without all its rows.
  if (size < 0 || size > 255) {
    Raise(err::kDatabaseError,
          "A controller offers 0 to 255 master access zones, not " + std::to_string(size));
  }
  db::Transaction tx(conn);
  const db::Args args{db::Value(controllerId), db::Value(size)};
  auto busy = conn.Query(kCountBusyBeyond, args);
  if (busy.Field("n").AsLong() != 0) {
    Raise(err::kDatabaseError, "Controller " + std::to_string(controllerId) +
                                   " uses master access zones above index " + std::to_string(size) +
                                   "; its pool cannot shrink");
  }
  conn.Execute(kRemoveBeyond, args);
  // Growing from 2 to 4 zones when the table's highest key is 10 adds indexes 3 and 4 with keys 11
  // and 12.
  conn.Execute(kAddMissingZones, args);
  if (conn.Execute(kSetPoolSize, args) != 1) {
    Raise(err::kDatabaseError, "There is no controller " + std::to_string(controllerId));
  }
  tx.Commit();
}

}  // namespace mdg::database
