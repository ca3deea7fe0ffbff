#include "database/Schema.h"

namespace mdg::database {

// The reference host's own tables. They live in the site database so that
// every workstation on the same site sees the same operators, rights,
// transactions and component locks.
//
// Time stamps are local time as text, "YYYY-MM-DD HH:MM:SS", so they sort.
// Flags are 0/1. Every column the host does not always name has a default.
std::vector<std::string_view> HostTableStatements() {
  return {
      // The operators who may log on to the host.
      "CREATE TABLE IF NOT EXISTS HostOperators ("
      " OperatorID INTEGER NOT NULL PRIMARY KEY,"
      " OperatorName TEXT COLLATE UNICODE_NOCASE NOT NULL UNIQUE)",

      // An operator's rights on one kind of component. The row whose
      // TabCaption is empty holds the rights on the component itself; a row
      // with a caption holds the rights on that tab of the component's dialog
      // (only CanView matters there).
      "CREATE TABLE IF NOT EXISTS HostPermissions ("
      " OperatorID INTEGER NOT NULL REFERENCES HostOperators (OperatorID) ON DELETE CASCADE,"
      " ComponentType INTEGER NOT NULL,"
      " TabCaption TEXT COLLATE UNICODE_NOCASE NOT NULL DEFAULT '',"
      " CanView INTEGER NOT NULL DEFAULT 0,"
      " CanAddNew INTEGER NOT NULL DEFAULT 0,"
      " CanSave INTEGER NOT NULL DEFAULT 0,"
      " CanDelete INTEGER NOT NULL DEFAULT 0,"
      " PRIMARY KEY (OperatorID, ComponentType, TabCaption))",

      // Every error a component reported to the host.
      "CREATE TABLE IF NOT EXISTS HostErrorLog ("
      " LoggedAt TEXT NOT NULL DEFAULT '',"
      " OperatorID INTEGER NOT NULL DEFAULT 0,"
      " OperatorName TEXT COLLATE UNICODE_NOCASE NOT NULL DEFAULT '',"
      " WorkstationName TEXT COLLATE UNICODE_NOCASE NOT NULL DEFAULT '',"
      " ComponentID INTEGER NOT NULL DEFAULT 0,"
      " ErrorNumber INTEGER NOT NULL DEFAULT 0,"
      " Description TEXT NOT NULL DEFAULT '',"
      " Source TEXT NOT NULL DEFAULT '',"
      " Location TEXT NOT NULL DEFAULT '',"
      " LineNumber INTEGER NOT NULL DEFAULT 0)",

      // The operators' audit trail: one "Event" row per change, and "Detail"
      // rows that say what the change was made of.
      "CREATE TABLE IF NOT EXISTS HostAuditLog ("
      " LoggedAt TEXT NOT NULL DEFAULT '',"
      " OperatorID INTEGER NOT NULL DEFAULT 0,"
      " OperatorName TEXT COLLATE UNICODE_NOCASE NOT NULL DEFAULT '',"
      " WorkstationName TEXT COLLATE UNICODE_NOCASE NOT NULL DEFAULT '',"
      " EntryKind TEXT NOT NULL DEFAULT 'Event',"
      " EventNumber INTEGER NOT NULL DEFAULT 0,"
      " ComponentKind TEXT COLLATE UNICODE_NOCASE NOT NULL DEFAULT '',"
      " ComponentID INTEGER NOT NULL DEFAULT 0,"
      " ComponentName TEXT COLLATE UNICODE_NOCASE NOT NULL DEFAULT '',"
      " EventText TEXT NOT NULL DEFAULT '',"
      " SecondText TEXT DEFAULT NULL)",

      // Host transactions. The download service sends the controller
      // commands queued under a transaction once it is closed.
      "CREATE TABLE IF NOT EXISTS HostTransactions ("
      " TransactionID INTEGER NOT NULL PRIMARY KEY,"
      " OpenedAt TEXT NOT NULL DEFAULT '',"
      " OpenedByOperatorID INTEGER NOT NULL DEFAULT 0,"
      " OpenedByOperator TEXT COLLATE UNICODE_NOCASE NOT NULL DEFAULT '',"
      " OpenedOnWorkstation TEXT COLLATE UNICODE_NOCASE NOT NULL DEFAULT '',"
      " Closed INTEGER NOT NULL DEFAULT 0,"
      " ClosedAt TEXT DEFAULT NULL,"
      " ClosedByOperatorID INTEGER DEFAULT NULL,"
      " ClosedByOperator TEXT COLLATE UNICODE_NOCASE DEFAULT NULL,"
      " ClosedOnWorkstation TEXT COLLATE UNICODE_NOCASE DEFAULT NULL)",
      "CREATE INDEX IF NOT EXISTS HostTransactions_Closed"
      " ON HostTransactions (Closed, TransactionID)",

      // Number sequences the host hands out (transaction IDs), so that no ID
      // is ever given twice, even after rows are removed.
      "CREATE TABLE IF NOT EXISTS HostSequences ("
      " SequenceName TEXT COLLATE UNICODE_NOCASE NOT NULL PRIMARY KEY,"
      " LastValue INTEGER NOT NULL DEFAULT 0)",

      // Host client objects logged on to the site: who, where (the
      // workstation's name and the ID of its machine's current boot), which
      // process (its ID and start time in clock ticks since boot, 0 when not
      // known), and until when (seconds since 1970, UTC) its lease runs.
      // The client renews the lease while it runs and removes the row when
      // it ends; a crash leaves the row with a lease that runs out. Locks
      // name the session that took them (database/Sessions.h).
      "CREATE TABLE IF NOT EXISTS HostSessions ("
      " SessionID INTEGER NOT NULL PRIMARY KEY,"
      " OperatorID INTEGER NOT NULL DEFAULT 0,"
      " OperatorName TEXT COLLATE UNICODE_NOCASE NOT NULL DEFAULT '',"
      " WorkstationName TEXT COLLATE UNICODE_NOCASE NOT NULL DEFAULT '',"
      " BootID TEXT NOT NULL DEFAULT '',"
      " ProcessID INTEGER NOT NULL DEFAULT 0,"
      " ProcessStart INTEGER NOT NULL DEFAULT 0,"
      " StartedAt TEXT NOT NULL DEFAULT '',"
      " LeaseExpiresAt INTEGER NOT NULL DEFAULT 0)",
      "CREATE INDEX IF NOT EXISTS HostSessions_Process"
      " ON HostSessions (WorkstationName, ProcessID)",

      // Components open for editing, one holder each: the client object
      // (session) that took the lock. NULL: a holder that named no session.
      "CREATE TABLE IF NOT EXISTS HostComponentLocks ("
      " ComponentType INTEGER NOT NULL,"
      " ComponentID INTEGER NOT NULL,"
      " OperatorID INTEGER NOT NULL DEFAULT 0,"
      " OperatorName TEXT COLLATE UNICODE_NOCASE NOT NULL DEFAULT '',"
      " WorkstationName TEXT COLLATE UNICODE_NOCASE NOT NULL DEFAULT '',"
      " LockedAt TEXT NOT NULL DEFAULT '',"
      " SessionID INTEGER DEFAULT NULL,"
      " PRIMARY KEY (ComponentType, ComponentID))",
  };
}

}  // namespace mdg::database
