// Sessions of the programs that hold locks on a site, and whether a lock's
// holder is still there.
//
// A host client object registers a session when it logs on (HostSessions:
// operator, workstation, process and a lease) and renews the lease while it
// runs; the session row goes when the client object does. A lock names the
// session that took it, so a lock whose holder has gone stops blocking:
//
// - the lock names no session: its holder is not known (a program that
//   registered none); it is held until it is released, as locks always were;
// - the session's row is gone: the client object ended without releasing it;
// - the session runs on the machine that asks (the same workstation name and
//   the same boot of the same machine, so that two machines that report one
//   name are still told apart): its process is looked at directly (the
//   process ID and the time it started, so that a reused process ID is not
//   taken for the holder);
// - anywhere else: its lease must not have run out;
// - and on a database server, the connection that registered the session
//   must still be open: that connection holds a session lock keyed by the
//   session's ID (Connection::TakeSessionLock), which the server itself
//   releases when the connection ends, so a holder that crashed or lost its
//   network stops blocking at once, not only once its lease runs out (the
//   lease still covers a connection the server has not yet seen end).
//
// Leases are compared with the asking workstation's clock: the workstations'
// clocks must agree to within the lease less the renewal interval.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/db/Connection.h"
#include "platform/errors/Convert.h"

namespace mdg::database {

// A running process: its ID, when it started, as the system counts it (0
// when the system does not say), and the boot of the machine it runs on (a
// random ID the system draws at each start; empty when it does not say).
struct ProcessIdentity {
  long long id = 0;
  long long start = 0;
  std::string boot;
};
ProcessIdentity ThisProcess();

// Seconds since 1970 (UTC): the unit of leases.
long long NowSeconds();

// What a lock row tells of its holder's session.
struct HolderSession {
  std::optional<Long> session_id;  // the session the lock names; none: unknown
  bool found = false;              // its row is still in HostSessions
  std::string workstation;
  std::string boot;
  long long process_id = 0;
  long long process_start = 0;
  long long lease_expires = 0;  // seconds since 1970
};

enum class Liveness { kLive, kSessionClosed, kProcessEnded, kLeaseExpired, kConnectionEnded };

// Whether the holder is still there, asked from asking_workstation at now,
// by the session's row alone.
Liveness JudgeHolder(const HolderSession& holder, std::string_view asking_workstation,
                     long long now);
// The same, and on a database server also whether the session's
// connection is still open (asked on conn).
Liveness JudgeHolder(db::Connection& conn, const HolderSession& holder,
                     std::string_view asking_workstation, long long now);
// "its session was closed", "its process has ended", ...: for audit entries.
std::string Describe(Liveness liveness);

// The columns a query over a lock table (as l) reads of its holder's session,
// with HostSessions joined as s: "l.SessionID AS HolderSessionID, ...".
// The LEFT JOIN to add after the lock table: kHolderSessionJoin.
inline constexpr std::string_view kHolderSessionColumns =
    "l.SessionID AS HolderSessionID, s.SessionID AS FoundSessionID,"
    " s.WorkstationName AS SessionWorkstation, s.BootID AS SessionBootID,"
    " s.ProcessID AS SessionProcessID,"
    " s.ProcessStart AS SessionProcessStart, s.LeaseExpiresAt AS SessionLeaseExpiresAt";
inline constexpr std::string_view kHolderSessionJoin =
    " LEFT JOIN HostSessions s ON s.SessionID = l.SessionID";
// Reads those columns of the current row.
HolderSession ReadHolderSession(const db::Recordset& rs);

// Gives a site created before sessions existed the HostSessions table and
// the SessionID column of its lock tables. Changes nothing on a site that
// has them. REQUIRES: an owner connection.
void UpgradeForSessions(db::Connection& owner);

// Registers a session of this process for the operator at the workstation,
// with a lease of lease_seconds; returns its ID (never handed out twice).
// Also drops sessions whose lease ran out more than a day ago. On a
// database server, `owner` then holds the session's lock: the session lives
// as long as that connection (keep it open until CloseSession).
Long OpenSession(db::Connection& owner, Long operator_id, const std::string& operator_name,
                 const std::string& workstation, int lease_seconds);
// Extends the session's lease to lease_seconds from now. Returns false when
// the session's row is gone.
bool RenewSession(db::Connection& owner, Long session_id, int lease_seconds);
// Removes the session's row and, on a server, releases its lock (on the
// connection that opened it).
void CloseSession(db::Connection& owner, Long session_id);

// The newest session this process registered for the operator at the
// workstation, if any. The database runs in the caller's process, so the
// caller's session is known from the names it passes.
std::optional<Long> CallerSession(db::Connection& conn, const std::string& operator_name,
                                  const std::string& workstation);

// One audit trail entry saying that a lock was taken over from a holder
// that had gone. Written on conn, inside the caller's transaction.
struct Takeover {
  std::string operator_name;  // who took it over
  std::string workstation;
  std::string component_kind;  // "Master Door Group", "Component"
  Long component_id = 0;
  std::string text;
};
void AuditTakeover(db::Connection& conn, const Takeover& takeover);

}  // namespace mdg::database
