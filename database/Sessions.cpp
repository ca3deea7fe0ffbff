/*
 * Keeps the HostSessions rows that identify the holders of locks, and judges from such a row
 * whether a holder is still there. OpenSession stamps a row with this process's ID, start time and
 * boot, RenewSession moves its lease forward, and CallerSession finds it again by the same stamp.
 * ReadHolderSession turns a lock query's joined row into the HolderSession that JudgeHolder tests.
 * An older site needs UpgradeForSessions first, since the rest relies on the table and columns it
 * adds.
 */
#include "database/Sessions.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <fstream>
#include <sstream>
#include <vector>

#include "database/Schema.h"
#include "database/SchemaVersion.h"
#include "database/Sequences.h"
#include "platform/db/Transaction.h"
#include "platform/errors/Error.h"
#include "platform/util/LocalTime.h"
#include "platform/util/NameCompare.h"

namespace mdg::database {

namespace {

constexpr long long kForgetAfterSeconds = 24 * 60 * 60;

// The start time of a process in clock ticks since boot (the 22nd field of
// /proc/<pid>/stat), or 0 when it cannot be read.
long long StartOf(long long pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!in || !std::getline(in, line)) return 0;
  // The command name (field 2) is in parentheses and may hold blanks.
  const auto close = line.rfind(')');
  if (close == std::string::npos) return 0;
  // What follows the last parenthesis starts at field 3, so the count does too: in "12 (a b) S 1"
  // S is field 3 and 1 is field 4.
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  for (int n = 3; n <= 22 && fields >> field; ++n) {
    if (n == 22) return std::stoll(field);
  }
  return 0;
}

// Null reads as 0, which ProcessRuns takes as an unknown start time. Integers are passed on
// unchanged, and other values go by way of a double.
long long Int64(const db::Value& v) {
  if (v.IsNull()) return 0;
  return v.IsInteger() ? static_cast<long long>(v.integer()) : static_cast<long long>(v.AsDouble());
}

std::string BootId() {
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string id;
  if (in) std::getline(in, id);
  return id;
}

bool ProcessRuns(long long pid, long long start) {
  if (pid <= 0) return false;
  // Signal 0 sends nothing and just tests whether the process exists. EPERM means that it exists
  // but may not be signalled by this user, so it counts as running.
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
  // A process ID is used again once its process has ended.
  const long long now_start = StartOf(pid);
  // A start time unknown on either side cannot disprove the match, so the process counts as
  // running. A recorded 5000 against 9000 now means the ID was used again, and the holder is gone.
  return start == 0 || now_start == 0 || now_start == start;
}

}  // namespace

ProcessIdentity ThisProcess() {
  const long long pid = ::getpid();
  // The boot ID cannot change while this process lives, so it is read once.
  static const std::string boot = BootId();
  return {pid, StartOf(pid), boot};
}

long long NowSeconds() {
  return static_cast<long long>(std::time(nullptr));
}

Liveness JudgeHolder(const HolderSession& holder, std::string_view asking_workstation,
                     long long now) {
  if (!holder.session_id) return Liveness::kLive;
  // Without a row the remaining fields hold just their defaults, so this test must come before
  // they are compared.
  if (!holder.found) return Liveness::kSessionClosed;
  const std::string& boot = ThisProcess().boot;
  // On the same boot the process decides, even when its lease has run out. An unreadable boot ID
  // never counts as a match: the process ID might belong to another machine, so the lease decides
  // instead.
  if (util::SameName(holder.workstation, asking_workstation) && !boot.empty() &&
      holder.boot == boot) {
    return ProcessRuns(holder.process_id, holder.process_start) ? Liveness::kLive
                                                                : Liveness::kProcessEnded;
  }
  // A lease that ends exactly now has run out: with lease_expires 1000 and now 1000 the answer is
  // kLeaseExpired.
  return holder.lease_expires > now ? Liveness::kLive : Liveness::kLeaseExpired;
}

Liveness JudgeHolder(db::Connection& conn, const HolderSession& holder,
                     std::string_view asking_workstation, long long now) {
  const Liveness liveness = JudgeHolder(holder, asking_workstation, now);
  // The server is asked only about a holder the row shows as live, so its answer can end a
  // holder's claim but never revive one. A lock that names no session has no key to ask about.
  if (liveness != Liveness::kLive || !holder.session_id || !conn.HasSessionLocks()) {
    return liveness;
  }
  return conn.SessionLockHeld(*holder.session_id) ? Liveness::kLive : Liveness::kConnectionEnded;
}

std::string Describe(Liveness liveness) {
  switch (liveness) {
    case Liveness::kLive:
      return "its holder is still there";
    case Liveness::kSessionClosed:
      return "its holder's session was closed without releasing it";
    case Liveness::kProcessEnded:
      return "its holder's process has ended";
    case Liveness::kLeaseExpired:
      return "its holder's lease has run out";
    case Liveness::kConnectionEnded:
      return "its holder's connection to the database server has ended";
  }
  return "";
}

HolderSession ReadHolderSession(const db::Recordset& rs) {
  HolderSession h;
  // Two IDs are read to tell two cases apart. A lock that names no session leaves session_id
  // unset; a lock whose session row is gone sets it, but the left join then gives a null
  // FoundSessionID.
  const db::Value& named = rs["HolderSessionID"];
  if (!named.IsNull()) h.session_id = named.AsLong();
  h.found = !rs["FoundSessionID"].IsNull();
  if (h.found) {
    h.workstation = rs["SessionWorkstation"].AsString();
    h.boot = rs["SessionBootID"].AsString();
    h.process_id = Int64(rs["SessionProcessID"]);
    h.process_start = Int64(rs["SessionProcessStart"]);
    h.lease_expires = Int64(rs["SessionLeaseExpiresAt"]);
  }
  return h;
}

void UpgradeForSessions(db::Connection& owner) {
  // The catalog is read rather than the tables tried: a failed statement
  // would fail the transaction of an upgrade that calls this.
  const bool no_table = !HasTable(owner, "HostSessions");
  const bool no_boot = !no_table && !HasColumn(owner, "HostSessions", "BootID");
  std::vector<const char*> lock_tables;
  for (const char* table : {"CredentialLocks", "FunctionGroupLocks", "HostComponentLocks"}) {
    if (!HasColumn(owner, table, "SessionID")) lock_tables.push_back(table);
  }
  if (!no_table && !no_boot && lock_tables.empty()) return;
  db::Transaction tx(owner);
  for (std::string_view sql : HostTableStatements()) {
    // Statements are picked by their text, so whichever of the host table statements mention
    // HostSessions are run, in their listed order.
    if (no_table && sql.find("HostSessions") != std::string_view::npos) owner.Execute(sql);
  }
  if (no_boot) {
    // Rows already in the table need a value for a NOT NULL column, hence the default.
    owner.Execute("ALTER TABLE HostSessions ADD COLUMN BootID TEXT NOT NULL DEFAULT ''");
  }
  for (const char* table : lock_tables) {
    // Locks already held get a null session, which JudgeHolder treats as live, so they block until
    // they are released.
    owner.Execute(std::string("ALTER TABLE ") + table +
                  " ADD COLUMN SessionID INTEGER DEFAULT NULL");
  }
  tx.Commit();
}

Long OpenSession(db::Connection& owner, Long operator_id, const std::string& operator_name,
                 const std::string& workstation, int lease_seconds) {
  const ProcessIdentity self = ThisProcess();
  const long long now = NowSeconds();
  db::Transaction tx(owner);
  // The number is taken in the transaction that inserts the row, so a failed insert rolls both
  // back.
  const Long id = NextInSequence(owner, Sequence::kHostSessions);
  // A lapsed session keeps its row for a day, so a holder that renews late within that time still
  // finds it.
  owner.Execute("DELETE FROM HostSessions WHERE LeaseExpiresAt < ?",
                {db::Value(now - kForgetAfterSeconds)});
  owner.Execute(
      "INSERT INTO HostSessions (SessionID, OperatorID, OperatorName, WorkstationName,"
      " BootID, ProcessID, ProcessStart, StartedAt, LeaseExpiresAt)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {db::Value(id), db::Value(operator_id), db::Value(operator_name), db::Value(workstation),
       db::Value(self.boot), db::Value(self.id), db::Value(self.start),
       db::Value(util::LocalTimestamp()), db::Value(now + lease_seconds)});
  tx.Commit();
  // Until this connection holds the lock the session counts as gone on a
  // server, which costs nothing: it holds no lock of its own yet.
  if (owner.HasSessionLocks()) {
    bool taken = false;
    try {
      taken = owner.TakeSessionLock(id);
    } catch (...) {
      // The row is already committed, so no rollback removes it; it has to be deleted here or it
      // would outlast the failed call.
      CloseSession(owner, id);
      throw;
    }
    if (!taken) {
      CloseSession(owner, id);
      Raise(err::kDatabaseError,
            "Host session " + std::to_string(id) + " is held by another connection");
    }
  }
  return id;
}

bool RenewSession(db::Connection& owner, Long session_id, int lease_seconds) {
  // The count of changed rows is the answer: 0 means the row was closed or swept. The old lease is
  // not looked at, so one that has run out can be extended.
  return owner.Execute("UPDATE HostSessions SET LeaseExpiresAt = ? WHERE SessionID = ?",
                       {db::Value(NowSeconds() + lease_seconds), db::Value(session_id)}) > 0;
}

void CloseSession(db::Connection& owner, Long session_id) {
  owner.Execute("DELETE FROM HostSessions WHERE SessionID = ?", {db::Value(session_id)});
  if (owner.HasSessionLocks()) owner.ReleaseSessionLock(session_id);
}

std::optional<Long> CallerSession(db::Connection& conn, const std::string& operator_name,
                                  const std::string& workstation) {
  const ProcessIdentity self = ThisProcess();
  // The start time and boot keep a row left by an earlier process with the same ID from matching.
  // Session numbers ascend, so the highest one is the newest.
  auto rs = conn.Query(
      "SELECT SessionID FROM HostSessions WHERE WorkstationName = ? AND OperatorName = ?"
      " AND BootID = ? AND ProcessID = ? AND ProcessStart = ? ORDER BY SessionID DESC LIMIT 1",
      {db::Value(workstation), db::Value(operator_name), db::Value(self.boot), db::Value(self.id),
       db::Value(self.start)});
  if (rs.IsEOF()) return std::nullopt;
  return rs["SessionID"].AsLong();
}

void AuditTakeover(db::Connection& conn, const Takeover& t) {
  // The operator's ID is looked up within the insert, and an unknown name is stored with ID 0, so
  // the entry is written either way.
  conn.Execute(
      "INSERT INTO HostAuditLog (LoggedAt, OperatorID, OperatorName, WorkstationName, EntryKind,"
      " ComponentKind, ComponentID, EventText)"
      " SELECT ?, COALESCE((SELECT OperatorID FROM HostOperators WHERE OperatorName = ?), 0),"
      " ?, ?, 'Lock', ?, ?, ?",
      {db::Value(util::LocalTimestamp()), db::Value(t.operator_name), db::Value(t.operator_name),
       db::Value(t.workstation), db::Value(t.component_kind), db::Value(t.component_id),
       db::Value(t.text)});
}

}  // namespace mdg::database
