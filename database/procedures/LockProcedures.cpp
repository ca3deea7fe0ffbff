// Database locks on the credentials and function groups of a master door
// group.
//
// A lock belongs to one holder: an operator at a workstation, in a session
// (database/Sessions.h). While a change to a master door group is written,
// its credentials and function groups are locked in the name of the operator
// making it, so that no one else changes them at the same time.
//
// The caller tells who it is by two optional arguments after the master door
// group's ID (operator, workstation). The database runs in the caller's
// process, so the caller's session is the newest one that this process
// registered for that operator at that workstation; a caller that registered
// none has no session. Without the names every lock is listed: the caller
// cannot be told apart from anyone else.
//
// "Locked by others" means held by another operator, by the same operator at
// another workstation, or by another session of the same operator at the
// same workstation (another process) - unless the lock or the caller names no
// session, in which case the names decide, as they always did. A lock whose
// holder has gone (see Sessions.h) is not held by anyone: it is not listed,
// and locking takes it over, with an entry in the host's audit trail.
//
// What belongs to a master door group:
// - its credentials: those holding a function at it directly, and the members
//   of every function group with an extension that holds a function at it;
// - its function groups: those with an extension that holds a function at it.
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "database/Sessions.h"
#include "database/procedures/CheckProcedures.h"
#include "database/procedures/ProcedureSupport.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/errors/Error.h"

namespace mdg::database {

namespace {

// The holder's own locks: ?2 operator, ?3 workstation, ?4 session (NULL for
// none), over the lock table as l. The cast gives a NULL session its type:
// a server cannot tell the type of a bare NULL value, refuses the statement
// once, and the driver has to send it again with the NULL typed.
constexpr std::string_view kSameHolder =
    "l.OperatorName = ?2 AND l.WorkstationName = ?3"
    " AND (l.SessionID IS NULL OR CAST(?4 AS BIGINT) IS NULL OR l.SessionID = ?4)";

// The statements of one kind of lock. The master door group is ?1; the
// holder is ?2 (operator), ?3 (workstation) and ?4 (its session, NULL for
// none).
struct LockStatements {
  std::string what;  // for messages
  std::string plural;
  std::size_t columns;  // the lists' columns; the holder's session follows
  std::string listAll;
  std::string listOthers;
  std::vector<std::string> lock;
  std::vector<std::string> takeOver;  // ?1 the group, ?2 the session that has gone
  std::vector<std::string> unlock;
  // Credentials only: the group locks (all of them; those of other
  // holders, with their session), and the credentials that group ?2's lock
  // covers and group ?1 holds.
  std::string groupLocksAll;
  std::string groupLocksOthers;
  std::string sharedCredentials;
};

// The two lists of a kind of lock: every lock of the group, and other
// holders' locks with their session. The holder is tested first: a lock of
// the caller's own is passed over without the membership test `holds`.
std::pair<std::string, std::string> Lists(const std::string& columns, const std::string& from,
                                          const std::string& holds, const std::string& order) {
  return {"SELECT " + columns + from + " WHERE " + holds + order,
          "SELECT " + columns + ", " + std::string(kHolderSessionColumns) + from +
              std::string(kHolderSessionJoin) + " WHERE NOT (" + std::string(kSameHolder) +
              ") AND " + holds + order};
}

// --- Function groups: a row per function group -------------------------------

// The function groups the master door group ?1 holds, each once: what
// locking takes.
constexpr std::string_view kGroupsHeld =
    R"(SELECT DISTINCT e.FunctionGroupID FROM FunctionGroupExtensionFunctions f
       INNER JOIN FunctionGroupExtensions e
         ON e.FunctiongroupExtensionID = f.FunctiongroupExtensionID
       WHERE f.MasterDoorGroupID = ?1)";

// Whether the master door group ?1 holds the lock l's function group. The
// lists start from the lock table, which holds only what is being saved, so
// a check with nothing locked costs nothing.
constexpr std::string_view kHoldsGroup =
    R"(EXISTS (SELECT 1 FROM FunctionGroupExtensions e
              INNER JOIN FunctionGroupExtensionFunctions f
                ON f.FunctiongroupExtensionID = e.FunctiongroupExtensionID
              WHERE e.FunctionGroupID = l.FunctionGroupID AND f.MasterDoorGroupID = ?1))";

constexpr std::string_view kGroupColumns =
    "l.FunctionGroupID AS FunctiongroupID, l.OperatorName AS OperatorName,"
    " l.WorkstationName AS WorkstationName";

LockStatements FunctionGroupStatements() {
  const std::string holds(kHoldsGroup), same(kSameHolder), columns(kGroupColumns);
  auto [all, others] =
      Lists(columns, " FROM FunctionGroupLocks l", holds, " ORDER BY l.FunctionGroupID");
  return {
      "Function group",
      "function groups",
      3,
      std::move(all),
      std::move(others),
      // A lock already there stays as it is.
      {"INSERT INTO FunctionGroupLocks (FunctionGroupID, OperatorName, WorkstationName,"
       " SessionID) SELECT m.FunctionGroupID, CAST(?2 AS TEXT), CAST(?3 AS TEXT), ?4 FROM (" +
       std::string(kGroupsHeld) + ") m WHERE true ON CONFLICT (FunctionGroupID) DO NOTHING"},
      {"DELETE FROM FunctionGroupLocks AS l WHERE l.SessionID = ?2 AND " + holds},
      {"DELETE FROM FunctionGroupLocks AS l WHERE " + same + " AND " + holds},
      {},
      {},
      {},
  };
}

// --- Credentials: a row per master door group --------------------------------
//
// A holder locks a group's credentials with one row that names the group
// (MasterDoorGroupCredentialLocks): it covers every credential the group
// holds, directly or through a function group, so that taking and releasing
// it does not grow with the credentials. A row of CredentialLocks locks one
// credential; those are still honoured and released.
//
// The lists name each credential of the group ?1 that a lock covers: the
// rows of CredentialLocks, and the members that another group's lock shares
// with it, each credential once per holder. They start from the lock rows
// and test each credential a lock covers through the indexes, so with
// nothing locked they cost nothing.

// Whether the master door group ?1 holds credential `id` (an expression).
std::string HoldsCredential(std::string_view id) {
  const std::string x(id);
  return "(EXISTS (SELECT 1 FROM UserCredentialFunctions u"
         " WHERE u.CredentialID = " +
         x +
         " AND u.MasterDoorGroupID = ?1)"
         " OR EXISTS (SELECT 1 FROM UserCredentialFunctionGroups g"
         " INNER JOIN FunctionGroupExtensions e ON e.FunctionGroupID = g.FunctionGroupID"
         " INNER JOIN FunctionGroupExtensionFunctions f"
         " ON f.FunctiongroupExtensionID = e.FunctiongroupExtensionID"
         " WHERE g.CredentialID = " +
         x + " AND f.MasterDoorGroupID = ?1))";
}

// The columns of a credential lock list, over the lock row as l and the
// credential as c.
constexpr std::string_view kCredentialColumns =
    "c.CredentialID AS CredentialID, l.OperatorName AS OperatorName,"
    " l.WorkstationName AS WorkstationName, c.IsTemplate AS IsTemplate";

LockStatements CredentialStatements() {
  const std::string same(kSameHolder), holds = HoldsCredential("l.CredentialID");
  const std::string columns(kCredentialColumns);
  auto [all, others] = Lists(
      columns,
      " FROM CredentialLocks l INNER JOIN UserCredentials c ON c.CredentialID = l.CredentialID",
      holds, " ORDER BY l.CredentialID");
  const std::string groupLocks =
      "SELECT l.MasterDoorGroupID AS LockedGroupID, l.OperatorName AS OperatorName,"
      " l.WorkstationName AS WorkstationName";
  return {
      "Credential",
      "credentials",
      4,
      std::move(all),
      std::move(others),
      // One row for the group, unless the holder has it already.
      {"INSERT INTO MasterDoorGroupCredentialLocks"
       " (MasterDoorGroupID, OperatorName, WorkstationName, SessionID)"
       " SELECT ?1, CAST(?2 AS TEXT), CAST(?3 AS TEXT), ?4 WHERE NOT EXISTS (SELECT 1"
       " FROM MasterDoorGroupCredentialLocks l WHERE l.MasterDoorGroupID = ?1 AND " +
       same + ")"},
      // The group locks of a holder that has gone go by their group
      // (TakeOver); its rows of CredentialLocks by the group's credentials.
      {"DELETE FROM CredentialLocks AS l WHERE l.SessionID = ?2 AND " + holds},
      {"DELETE FROM MasterDoorGroupCredentialLocks AS l WHERE l.MasterDoorGroupID = ?1 AND " + same,
       "DELETE FROM CredentialLocks AS l WHERE " + same + " AND " + holds},
      groupLocks + " FROM MasterDoorGroupCredentialLocks l ORDER BY l.MasterDoorGroupID",
      groupLocks + ", " + std::string(kHolderSessionColumns) +
          " FROM MasterDoorGroupCredentialLocks l" + std::string(kHolderSessionJoin) +
          " WHERE NOT (" + same + ") ORDER BY l.MasterDoorGroupID",
      // One statement per lock, with the locked group as a value: the server
      // then looks its members up by the group's index, whatever it planned
      // for a join of every lock with every member.
      "SELECT c.CredentialID AS CredentialID, c.IsTemplate AS IsTemplate FROM ("
      "SELECT CredentialID FROM UserCredentialFunctions WHERE MasterDoorGroupID = ?2"
      " UNION SELECT g.CredentialID FROM FunctionGroupExtensionFunctions f"
      " INNER JOIN FunctionGroupExtensions e"
      " ON e.FunctiongroupExtensionID = f.FunctiongroupExtensionID"
      " INNER JOIN UserCredentialFunctionGroups g ON g.FunctionGroupID = e.FunctionGroupID"
      " WHERE f.MasterDoorGroupID = ?2) m"
      " INNER JOIN UserCredentials c ON c.CredentialID = m.CredentialID WHERE " +
          HoldsCredential("m.CredentialID") + " ORDER BY c.CredentialID",
  };
}

struct Holder {
  std::string operatorName;
  std::string workstation;
};

// The caller: (ID, operator, workstation), and its session when this
// process registered one.
struct Caller {
  Long mdg;
  Holder holder;
  std::optional<Long> session;

  db::Args Bound() const {
    return {db::Value(mdg), db::Value(holder.operatorName), db::Value(holder.workstation),
            session ? db::Value(*session) : db::Value()};
  }
};

Caller RequiredCaller(db::Connection& conn, const db::Args& args, std::string_view procedure) {
  RequireArgCount(procedure, args, 3);
  Holder holder{TextArg(args, 1), TextArg(args, 2)};
  const Long mdg = LongArg(args, 0);
  std::optional<Long> session = CallerSession(conn, holder.operatorName, holder.workstation);
  return {mdg, std::move(holder), session};
}

// Other holders' locks of the group, with whether each holder is still
// there (judged from the caller's workstation). Each session is judged once.
struct OthersLock {
  db::Row row;  // the list's columns
  std::optional<Long> session;
  Liveness liveness;
  std::optional<Long> lockedGroup;  // the group lock that covers it
};

struct OthersLocks {
  std::vector<std::string> columns;  // the list's columns
  std::vector<OthersLock> locks;
};

// A credential list's rows in credential order, each (row, session) once: a
// credential may be covered by a row of its own and by group locks.
// A credential list row's (credential, operator, workstation).
std::tuple<Long, std::string, std::string> CredentialKey(const db::Row& row) {
  return {row[0].AsLong(), row[1].AsString(), row[2].AsString()};
}

template <typename Lock, typename RowOf>
void SortByCredential(std::vector<Lock>& locks, RowOf row_of) {
  std::stable_sort(locks.begin(), locks.end(), [&](const Lock& a, const Lock& b) {
    return CredentialKey(row_of(a)) < CredentialKey(row_of(b));
  });
}

// Appends, for each group lock in `locks` (a recordset of groupLocksAll or
// groupLocksOthers), the credentials it covers that group `mdg` holds:
// add(the lock's recordset at its row, the locked group, the credential row).
template <typename Add>
void ForEachSharedCredential(db::Connection& conn, const LockStatements& sql, Long mdg,
                             db::Recordset& locks, Add add) {
  for (; !locks.IsEOF(); locks.MoveNext()) {
    const Long group = locks["LockedGroupID"].AsLong();
    for (db::Recordset shared =
             conn.Query(sql.sharedCredentials, {db::Value(mdg), db::Value(group)});
         !shared.IsEOF(); shared.MoveNext()) {
      add(locks, group,
          db::Row{shared["CredentialID"], locks["OperatorName"], locks["WorkstationName"],
                  shared["IsTemplate"]});
    }
  }
}

OthersLocks ListOthers(db::Connection& conn, const LockStatements& sql, const Caller& caller) {
  const long long now = NowSeconds();
  std::map<Long, Liveness> judged;
  const auto judge = [&](const HolderSession& holder) {
    if (!holder.session_id) return Liveness::kLive;
    auto it = judged.find(*holder.session_id);
    if (it == judged.end()) {
      it = judged
               .emplace(*holder.session_id,
                        JudgeHolder(conn, holder, caller.holder.workstation, now))
               .first;
    }
    return it->second;
  };
  auto rs = conn.Query(sql.listOthers, caller.Bound());
  OthersLocks others;
  others.columns.assign(rs.Columns().begin(),
                        rs.Columns().begin() + static_cast<long>(sql.columns));
  for (std::size_t i = 0; !rs.IsEOF(); rs.MoveNext(), ++i) {
    const HolderSession holder = ReadHolderSession(rs);
    const db::Row& all = rs.Rows()[i];
    others.locks.push_back({db::Row(all.begin(), all.begin() + static_cast<long>(sql.columns)),
                            holder.session_id, judge(holder), std::nullopt});
  }
  if (sql.groupLocksOthers.empty()) return others;

  db::Recordset locks = conn.Query(sql.groupLocksOthers, caller.Bound());
  ForEachSharedCredential(
      conn, sql, caller.mdg, locks, [&](const db::Recordset& lock, Long group, db::Row row) {
        const HolderSession holder = ReadHolderSession(lock);
        others.locks.push_back({std::move(row), holder.session_id, judge(holder), group});
      });
  SortByCredential(others.locks, [](const OthersLock& l) -> const db::Row& { return l.row; });
  const auto same = [](const OthersLock& a, const OthersLock& b) {
    return a.session == b.session && CredentialKey(a.row) == CredentialKey(b.row);
  };
  // Duplicates are next to each other unless a holder has locks in two
  // sessions; those rows differ in the session and are both kept.
  std::vector<OthersLock> unique;
  for (OthersLock& lock : others.locks) {
    if (unique.empty() || !same(unique.back(), lock)) unique.push_back(std::move(lock));
  }
  others.locks = std::move(unique);
  return others;
}

// Every lock on the group's credentials or function groups, whoever holds
// it.
db::Recordset ListAll(db::Connection& conn, const LockStatements& sql, Long mdg) {
  db::Recordset rs = conn.Query(sql.listAll, db::Args(1, db::Value(mdg)));
  if (sql.groupLocksAll.empty()) return rs;
  std::vector<db::Row> rows = rs.Rows();
  db::Recordset locks = conn.Query(sql.groupLocksAll);
  ForEachSharedCredential(conn, sql, mdg, locks, [&](const db::Recordset&, Long, db::Row row) {
    rows.push_back(std::move(row));
  });
  SortByCredential(rows, [](const db::Row& r) -> const db::Row& { return r; });
  rows.erase(std::unique(rows.begin(), rows.end(),
                         [](const db::Row& a, const db::Row& b) {
                           return CredentialKey(a) == CredentialKey(b);
                         }),
             rows.end());
  return db::Recordset(rs.Columns(), std::move(rows));
}

db::Procedure AreLocked(const LockStatements& sql, std::string_view procedure) {
  return [sql, procedure](db::Connection& conn, const db::Args& args, db::OutputValues&) {
    if (args.size() == 1) return ListAll(conn, sql, LongArg(args, 0));
    OthersLocks others = ListOthers(conn, sql, RequiredCaller(conn, args, procedure));
    std::vector<db::Row> rows;
    for (OthersLock& lock : others.locks) {
      if (lock.liveness == Liveness::kLive) rows.push_back(std::move(lock.row));
    }
    return db::Recordset(std::move(others.columns), std::move(rows));
  };
}

// "100, 101, 102" - at most the first ten, then how many more.
std::string FirstIds(const std::vector<std::string>& ids) {
  constexpr std::size_t kShown = 10;
  std::string text;
  for (std::size_t i = 0; i < ids.size() && i < kShown; ++i) text += (i ? ", " : "") + ids[i];
  if (ids.size() > kShown) text += " and " + std::to_string(ids.size() - kShown) + " more";
  return text;
}

// Takes over the group's locks of the holders that have gone, one audit
// entry per holder.
void TakeOver(db::Connection& conn, const LockStatements& sql, const Caller& caller,
              const std::vector<OthersLock>& gone) {
  struct Lost {
    std::string operatorName, workstation;
    Liveness liveness;
    std::vector<std::string> ids;
    std::set<Long> groups;  // its group locks among them
  };
  std::map<Long, Lost> bySession;
  for (const OthersLock& lock : gone) {
    Lost& lost = bySession[*lock.session];
    lost.operatorName = lock.row[1].AsString();
    lost.workstation = lock.row[2].AsString();
    lost.liveness = lock.liveness;
    lost.ids.push_back(lock.row[0].AsString());
    if (lock.lockedGroup) lost.groups.insert(*lock.lockedGroup);
  }
  for (const auto& [session, lost] : bySession) {
    for (const std::string& statement : sql.takeOver) {
      conn.Execute(statement, {db::Value(caller.mdg), db::Value(session)});
    }
    // The holder's group locks that cover the group's credentials go whole.
    for (Long group : lost.groups) {
      conn.Execute(
          "DELETE FROM MasterDoorGroupCredentialLocks WHERE MasterDoorGroupID = ? AND SessionID = "
          "?",
          {db::Value(group), db::Value(session)});
    }
    AuditTakeover(
        conn,
        {caller.holder.operatorName, caller.holder.workstation, "Master Door Group", caller.mdg,
         "Took over the locks on " + sql.plural + " " + FirstIds(lost.ids) +
             " of master door group " + std::to_string(caller.mdg) + " from " + lost.operatorName +
             " at " + lost.workstation + ": " + Describe(lost.liveness)});
  }
}

// Takes every lock of the kind that the master door group holds, in the
// holder's name and session. A lock the holder already has stays; a lock
// whose holder has gone is taken over. When another holder that is still
// there has one of them, nothing is taken and an error (kLockUnavailable)
// names the lock: the check before (the "are locked" procedure) and the
// locking are two calls, and someone may have come in between.
db::Procedure Lock(const LockStatements& sql, std::string_view procedure) {
  return [sql, procedure](db::Connection& conn, const db::Args& args, db::OutputValues&) {
    db::Transaction tx(conn);
    const Caller caller = RequiredCaller(conn, args, procedure);
    std::vector<OthersLock> gone;
    OthersLocks others = ListOthers(conn, sql, caller);
    for (OthersLock& lock : others.locks) {
      if (lock.liveness == Liveness::kLive) {
        Raise(err::kLockUnavailable, sql.what + " " + lock.row[0].AsString() + " is locked by " +
                                         lock.row[1].AsString() + " at " + lock.row[2].AsString());
      }
      gone.push_back(std::move(lock));
    }
    TakeOver(conn, sql, caller, gone);
    for (const std::string& statement : sql.lock) conn.Execute(statement, caller.Bound());
    tx.Commit();
    return db::Recordset();
  };
}

// Releases the holder's locks on what the master door group holds; locks of
// other holders stay, whoever asks.
db::Procedure UnLock(const LockStatements& sql, std::string_view procedure) {
  return [sql, procedure](db::Connection& conn, const db::Args& args, db::OutputValues&) {
    const db::Args bound = RequiredCaller(conn, args, procedure).Bound();
    for (const std::string& statement : sql.unlock) conn.Execute(statement, bound);
    return db::Recordset();
  };
}

void Add(db::ProcedureCatalog& catalog, std::string_view name,
         db::Procedure (*make)(const LockStatements&, std::string_view),
         const LockStatements& statements) {
  catalog.Register(std::string(name), make(statements, name));
}

}  // namespace

void RegisterLockProcedures(db::ProcedureCatalog& catalog) {
  const LockStatements credentials = CredentialStatements();
  const LockStatements groups = FunctionGroupStatements();
  Add(catalog, "SL_MDG_AreMasterDoorGroupUserCredentialsLocked", AreLocked, credentials);
  Add(catalog, "SL_MDG_AreMasterDoorGroupFGsLocked", AreLocked, groups);
  Add(catalog, "SL_MDG_LockMasterDoorGroupCredentials", Lock, credentials);
  Add(catalog, "SL_MDG_LockMasterDoorGroupFGs", Lock, groups);
  Add(catalog, "SL_MDG_UnLockMasterDoorGroupCredentials", UnLock, credentials);
  Add(catalog, "SL_MDG_UnLockMasterDoorGroupFGs", UnLock, groups);
}

}  // namespace mdg::database
