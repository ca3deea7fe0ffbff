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
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "database/Sessions.h"
#include "database/procedures/CheckProcedures.h"
#include "database/procedures/ProcedureSupport.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "platform/errors/Error.h"

namespace mdg::database {

namespace {

// One kind of lock: its table, its key and what a master door group (?1)
// holds of that kind.
struct LockKind {
  std::string_view what;  // for messages
  std::string_view plural;
  std::string_view table;
  std::string_view key;
  // The keys the master door group ?1 holds, each once: what locking
  // takes.
  std::string_view members;
  // Whether the master door group ?1 holds the lock l's key: what the lists,
  // the unlock and the takeover ask of each lock. They start from the lock
  // table, which holds only what is being saved, so a check with nothing
  // locked costs nothing however many credentials the group holds.
  std::string_view holds;
  // The columns the lock lists return, over the lock table as l, and where
  // they come from.
  std::string_view listColumns;
  std::string_view listFrom;
};

constexpr LockKind kCredentials{
    "Credential",
    "credentials",
    "CredentialLocks",
    "CredentialID",
    R"(SELECT CredentialID FROM UserCredentialFunctions WHERE MasterDoorGroupID = ?1
       UNION
       SELECT g.CredentialID FROM FunctionGroupExtensionFunctions f
       INNER JOIN FunctionGroupExtensions e
         ON e.FunctiongroupExtensionID = f.FunctiongroupExtensionID
       INNER JOIN UserCredentialFunctionGroups g ON g.FunctionGroupID = e.FunctionGroupID
       WHERE f.MasterDoorGroupID = ?1)",
    R"((EXISTS (SELECT 1 FROM UserCredentialFunctions u
               WHERE u.CredentialID = l.CredentialID AND u.MasterDoorGroupID = ?1)
        OR EXISTS (SELECT 1 FROM UserCredentialFunctionGroups g
                   INNER JOIN FunctionGroupExtensions e ON e.FunctionGroupID = g.FunctionGroupID
                   INNER JOIN FunctionGroupExtensionFunctions f
                     ON f.FunctiongroupExtensionID = e.FunctiongroupExtensionID
                   WHERE g.CredentialID = l.CredentialID AND f.MasterDoorGroupID = ?1)))",
    R"(l.CredentialID AS CredentialID, l.OperatorName AS OperatorName,
       l.WorkstationName AS WorkstationName, c.IsTemplate AS IsTemplate)",
    " FROM CredentialLocks l INNER JOIN UserCredentials c ON c.CredentialID = l.CredentialID",
};

constexpr LockKind kFunctionGroups{
    "Function group",
    "function groups",
    "FunctionGroupLocks",
    "FunctionGroupID",
    R"(SELECT DISTINCT e.FunctionGroupID FROM FunctionGroupExtensionFunctions f
       INNER JOIN FunctionGroupExtensions e
         ON e.FunctiongroupExtensionID = f.FunctiongroupExtensionID
       WHERE f.MasterDoorGroupID = ?1)",
    R"(EXISTS (SELECT 1 FROM FunctionGroupExtensions e
              INNER JOIN FunctionGroupExtensionFunctions f
                ON f.FunctiongroupExtensionID = e.FunctiongroupExtensionID
              WHERE e.FunctionGroupID = l.FunctionGroupID AND f.MasterDoorGroupID = ?1))",
    R"(l.FunctionGroupID AS FunctiongroupID, l.OperatorName AS OperatorName,
       l.WorkstationName AS WorkstationName)",
    " FROM FunctionGroupLocks l",
};

// The number of columns the lock lists return; the holder's session columns
// follow them in listOthers.
constexpr std::size_t kCredentialColumns = 4;
constexpr std::size_t kFunctionGroupColumns = 3;

struct Holder {
  std::string operatorName;
  std::string workstation;
};

// The statements of one kind of lock, composed once. The master door group
// is ?1; the holder is ?2 (operator), ?3 (workstation) and ?4 (its session,
// NULL for none).
struct LockStatements {
  std::string what;
  std::string plural;
  std::size_t columns;
  std::string listAll;
  std::string listOthers;
  std::string lock;
  std::string takeOver;  // ?1 the group, ?2 the session that has gone
  std::string unlock;
};

LockStatements Compose(const LockKind& kind, std::size_t columns) {
  const std::string table(kind.table), key(kind.key), members(kind.members), holds(kind.holds);
  const std::string inGroup = " WHERE " + holds;
  const std::string order = " ORDER BY l." + key;
  const std::string sameHolder =
      "l.OperatorName = ?2 AND l.WorkstationName = ?3"
      " AND (l.SessionID IS NULL OR ?4 IS NULL OR l.SessionID = ?4)";
  return {
      std::string(kind.what),
      std::string(kind.plural),
      columns,
      "SELECT " + std::string(kind.listColumns) + std::string(kind.listFrom) + inGroup + order,
      // The holder first: a lock of the caller's own is passed over without
      // the membership test.
      "SELECT " + std::string(kind.listColumns) + ", " + std::string(kHolderSessionColumns) +
          std::string(kind.listFrom) + std::string(kHolderSessionJoin) + " WHERE NOT (" +
          sameHolder + ") AND " + holds + order,
      // A lock already there stays as it is. The conflict clause rather
      // than NOT EXISTS over the same table: a server plans that for the
      // lock table's usual size (empty) as a scan per member row, which
      // reads every row the statement has inserted so far.
      "INSERT INTO " + table + " (" + key +
          ", OperatorName, WorkstationName, SessionID) SELECT m." + key +
          ", CAST(?2 AS TEXT), CAST(?3 AS TEXT), ?4 FROM (" + members + ") m WHERE true" +
          " ON CONFLICT (" + key + ") DO NOTHING",
      "DELETE FROM " + table + " AS l WHERE l.SessionID = ?2 AND " + holds,
      // From the group's members, by the lock table's key: the holder may
      // hold the locks of many groups at once (a door group change locks
      // every group it reaches), and reading all of them for each group it
      // releases grows with the square of the groups.
      "DELETE FROM " + table + " AS l WHERE " + sameHolder + " AND l." + key + " IN (" + members +
          ")",
  };
}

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
};

struct OthersLocks {
  std::vector<std::string> columns;  // the list's columns
  std::vector<OthersLock> locks;
};

OthersLocks ListOthers(db::Connection& conn, const LockStatements& sql, const Caller& caller) {
  auto rs = conn.Query(sql.listOthers, caller.Bound());
  const long long now = NowSeconds();
  std::map<Long, Liveness> judged;
  OthersLocks others;
  others.columns.assign(rs.Columns().begin(),
                        rs.Columns().begin() + static_cast<long>(sql.columns));
  for (std::size_t i = 0; !rs.IsEOF(); rs.MoveNext(), ++i) {
    const HolderSession holder = ReadHolderSession(rs);
    Liveness liveness = Liveness::kLive;
    if (holder.session_id) {
      auto it = judged.find(*holder.session_id);
      if (it == judged.end()) {
        it = judged
                 .emplace(*holder.session_id,
                          JudgeHolder(conn, holder, caller.holder.workstation, now))
                 .first;
      }
      liveness = it->second;
    }
    const db::Row& all = rs.Rows()[i];
    others.locks.push_back({db::Row(all.begin(), all.begin() + static_cast<long>(sql.columns)),
                            holder.session_id, liveness});
  }
  return others;
}

db::Procedure AreLocked(const LockStatements& sql, std::string_view procedure) {
  return [sql, procedure](db::Connection& conn, const db::Args& args, db::OutputValues&) {
    if (args.size() == 1) return conn.Query(sql.listAll, db::Args(1, db::Value(LongArg(args, 0))));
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
  };
  std::map<Long, Lost> bySession;
  for (const OthersLock& lock : gone) {
    Lost& lost = bySession[*lock.session];
    lost.operatorName = lock.row[1].AsString();
    lost.workstation = lock.row[2].AsString();
    lost.liveness = lock.liveness;
    lost.ids.push_back(lock.row[0].AsString());
  }
  for (const auto& [session, lost] : bySession) {
    conn.Execute(sql.takeOver, {db::Value(caller.mdg), db::Value(session)});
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
    conn.Execute(sql.lock, caller.Bound());
    tx.Commit();
    return db::Recordset();
  };
}

// Releases the holder's locks on what the master door group holds; locks of
// other holders stay, whoever asks.
db::Procedure UnLock(const LockStatements& sql, std::string_view procedure) {
  return [sql, procedure](db::Connection& conn, const db::Args& args, db::OutputValues&) {
    conn.Execute(sql.unlock, RequiredCaller(conn, args, procedure).Bound());
    return db::Recordset();
  };
}

void Add(db::ProcedureCatalog& catalog, std::string_view name,
         db::Procedure (*make)(const LockStatements&, std::string_view), const LockKind& kind,
         std::size_t columns) {
  catalog.Register(std::string(name), make(Compose(kind, columns), name));
}

}  // namespace

void RegisterLockProcedures(db::ProcedureCatalog& catalog) {
  Add(catalog, "SL_MDG_AreMasterDoorGroupUserCredentialsLocked", AreLocked, kCredentials,
      kCredentialColumns);
  Add(catalog, "SL_MDG_AreMasterDoorGroupFGsLocked", AreLocked, kFunctionGroups,
      kFunctionGroupColumns);
  Add(catalog, "SL_MDG_LockMasterDoorGroupCredentials", Lock, kCredentials, kCredentialColumns);
  Add(catalog, "SL_MDG_LockMasterDoorGroupFGs", Lock, kFunctionGroups, kFunctionGroupColumns);
  Add(catalog, "SL_MDG_UnLockMasterDoorGroupCredentials", UnLock, kCredentials, kCredentialColumns);
  Add(catalog, "SL_MDG_UnLockMasterDoorGroupFGs", UnLock, kFunctionGroups, kFunctionGroupColumns);
}

}  // namespace mdg::database
