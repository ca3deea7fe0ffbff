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

// The holder's own locks: ?2 operator, ?3 workstation, ?4 session (NULL for
// none), over the lock table as l.
constexpr std::string_view kSameHolder =
    "l.OperatorName = ?2 AND l.WorkstationName = ?3"
    " AND (l.SessionID IS NULL OR ?4 IS NULL OR l.SessionID = ?4)";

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
};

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
  const std::string from = " FROM FunctionGroupLocks l";
  const std::string order = " ORDER BY l.FunctionGroupID";
  return {
      "Function group",
      "function groups",
      3,
      "SELECT " + columns + from + " WHERE " + holds + order,
      // The holder first: a lock of the caller's own is passed over without
      // the membership test.
      "SELECT " + columns + ", " + std::string(kHolderSessionColumns) + from +
          std::string(kHolderSessionJoin) + " WHERE NOT (" + same + ") AND " + holds + order,
      // A lock already there stays as it is.
      {"INSERT INTO FunctionGroupLocks (FunctionGroupID, OperatorName, WorkstationName,"
       " SessionID) SELECT m.FunctionGroupID, CAST(?2 AS TEXT), CAST(?3 AS TEXT), ?4 FROM (" +
       std::string(kGroupsHeld) + ") m WHERE true ON CONFLICT (FunctionGroupID) DO NOTHING"},
      {"DELETE FROM FunctionGroupLocks AS l WHERE l.SessionID = ?2 AND " + holds},
      {"DELETE FROM FunctionGroupLocks AS l WHERE " + same + " AND " + holds},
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
// with it. They start from the lock rows and test each member through the
// indexes, so with nothing locked they cost nothing.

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

// Where locked credentials come from: the lock rows as l, and the expression
// of the credential each names.
struct CredentialSource {
  std::string_view from;
  std::string_view credential;
};

// The group lock rows joined with the members of their group: SQLite takes
// the tables in the order written after CROSS JOIN, so it starts from the
// few lock rows (the server orders them by its statistics).
constexpr CredentialSource kCredentialSources[] = {
    {" FROM CredentialLocks l", "l.CredentialID"},
    {" FROM MasterDoorGroupCredentialLocks l CROSS JOIN UserCredentialFunctions m",
     "m.CredentialID"},
    {" FROM MasterDoorGroupCredentialLocks l CROSS JOIN FunctionGroupExtensionFunctions lf"
     " CROSS JOIN FunctionGroupExtensions le CROSS JOIN UserCredentialFunctionGroups m",
     "m.CredentialID"},
};
// How the member joins its lock row, per source (empty: the row names it).
constexpr std::string_view kCredentialSourceJoins[] = {
    "",
    "m.MasterDoorGroupID = l.MasterDoorGroupID AND ",
    "lf.MasterDoorGroupID = l.MasterDoorGroupID"
    " AND le.FunctiongroupExtensionID = lf.FunctiongroupExtensionID"
    " AND m.FunctionGroupID = le.FunctionGroupID AND ",
};

// Every source's locked credentials of group ?1, each (credential, holder)
// once, in credential order. `filter` (over l, may be empty) picks the lock
// rows; `session` adds the holder's session columns.
std::string ListCredentials(std::string_view filter, bool session) {
  std::string sql;
  for (std::size_t i = 0; i < std::size(kCredentialSources); ++i) {
    const CredentialSource& source = kCredentialSources[i];
    const std::string id(source.credential);
    if (!sql.empty()) sql += " UNION ";
    sql += "SELECT " + id +
           " AS CredentialID, l.OperatorName AS OperatorName,"
           " l.WorkstationName AS WorkstationName, c.IsTemplate AS IsTemplate";
    if (session) sql += ", " + std::string(kHolderSessionColumns);
    sql += std::string(source.from) + " CROSS JOIN UserCredentials c";
    if (session) sql += std::string(kHolderSessionJoin);
    sql += " WHERE " + std::string(kCredentialSourceJoins[i]) + "c.CredentialID = " + id;
    if (!filter.empty()) sql += " AND " + std::string(filter);
    sql += " AND " + HoldsCredential(id);
  }
  return sql + " ORDER BY CredentialID";
}

// Whether the group lock l covers a credential that the master door group
// ?1 holds.
std::string SharesCredentials() {
  return "(EXISTS (SELECT 1 FROM UserCredentialFunctions m"
         " WHERE m.MasterDoorGroupID = l.MasterDoorGroupID AND " +
         HoldsCredential("m.CredentialID") +
         ") OR EXISTS (SELECT 1 FROM FunctionGroupExtensionFunctions lf"
         " INNER JOIN FunctionGroupExtensions le"
         " ON le.FunctiongroupExtensionID = lf.FunctiongroupExtensionID"
         " INNER JOIN UserCredentialFunctionGroups m ON m.FunctionGroupID = le.FunctionGroupID"
         " WHERE lf.MasterDoorGroupID = l.MasterDoorGroupID AND " +
         HoldsCredential("m.CredentialID") + "))";
}

LockStatements CredentialStatements() {
  const std::string same(kSameHolder), holds = HoldsCredential("l.CredentialID");
  return {
      "Credential",
      "credentials",
      4,
      ListCredentials("", false),
      ListCredentials("NOT (" + same + ")", true),
      // One row for the group, unless the holder has it already.
      {"INSERT INTO MasterDoorGroupCredentialLocks"
       " (MasterDoorGroupID, OperatorName, WorkstationName, SessionID)"
       " SELECT ?1, CAST(?2 AS TEXT), CAST(?3 AS TEXT), ?4 WHERE NOT EXISTS (SELECT 1"
       " FROM MasterDoorGroupCredentialLocks l WHERE l.MasterDoorGroupID = ?1 AND " +
       same + ")"},
      // The holder that has gone no longer needs its locks that cover the
      // group's credentials: its rows of CredentialLocks, and its group locks
      // that share a credential with the group, go whole.
      {"DELETE FROM CredentialLocks AS l WHERE l.SessionID = ?2 AND " + holds,
       "DELETE FROM MasterDoorGroupCredentialLocks AS l WHERE l.SessionID = ?2 AND " +
           SharesCredentials()},
      {"DELETE FROM MasterDoorGroupCredentialLocks AS l WHERE l.MasterDoorGroupID = ?1 AND " + same,
       "DELETE FROM CredentialLocks AS l WHERE " + same + " AND " + holds},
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
    for (const std::string& statement : sql.takeOver) {
      conn.Execute(statement, {db::Value(caller.mdg), db::Value(session)});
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
