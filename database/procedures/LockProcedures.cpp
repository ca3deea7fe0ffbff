// Database locks on the credentials and function groups of a master door
// group.
//
// A lock belongs to one holder: an operator at a workstation. While a change
// to a master door group is written, its credentials and function groups are
// locked in the name of the operator making it, so that no one else changes
// them at the same time.
//
// "Locked by others" means held by another operator, or by the same operator
// at another workstation. The caller tells who it is by two optional
// arguments after the master door group's ID (operator, workstation); locks of
// exactly that holder are left out. Without them every lock is listed: the
// caller cannot be told apart from anyone else.
//
// What belongs to a master door group:
// - its credentials: those holding a function at it directly, and the members
//   of every function group with an extension that holds a function at it;
// - its function groups: those with an extension that holds a function at it.
#include <optional>
#include <string>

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
  std::string_view table;
  std::string_view key;
  // The keys the master door group ?1 holds, each once.
  std::string_view members;
  // The columns the lock lists return, over the lock table as l.
  std::string_view listHead;
};

constexpr LockKind kCredentials{
    "Credential",
    "CredentialLocks",
    "CredentialID",
    R"(SELECT CredentialID FROM UserCredentialFunctions WHERE MasterDoorGroupID = ?1
       UNION
       SELECT g.CredentialID FROM FunctionGroupExtensionFunctions f
       INNER JOIN FunctionGroupExtensions e
         ON e.FunctiongroupExtensionID = f.FunctiongroupExtensionID
       INNER JOIN UserCredentialFunctionGroups g ON g.FunctionGroupID = e.FunctionGroupID
       WHERE f.MasterDoorGroupID = ?1)",
    R"(SELECT l.CredentialID AS CredentialID, l.OperatorName AS OperatorName,
              l.WorkstationName AS WorkstationName, c.IsTemplate AS IsTemplate
       FROM CredentialLocks l INNER JOIN UserCredentials c ON c.CredentialID = l.CredentialID)",
};

constexpr LockKind kFunctionGroups{
    "Function group",
    "FunctionGroupLocks",
    "FunctionGroupID",
    R"(SELECT DISTINCT e.FunctionGroupID FROM FunctionGroupExtensionFunctions f
       INNER JOIN FunctionGroupExtensions e
         ON e.FunctiongroupExtensionID = f.FunctiongroupExtensionID
       WHERE f.MasterDoorGroupID = ?1)",
    R"(SELECT l.FunctionGroupID AS FunctiongroupID, l.OperatorName AS OperatorName,
              l.WorkstationName AS WorkstationName
       FROM FunctionGroupLocks l)",
};

struct Holder {
  std::string operatorName;
  std::string workstation;
};

// The statements of one kind of lock, composed once. The master door group
// is ?1; the holder is ?2 (operator) and ?3 (workstation).
struct LockStatements {
  std::string what;
  std::string listAll;
  std::string listOthers;
  std::string lock;
  std::string unlock;
};

LockStatements Compose(const LockKind& kind) {
  const std::string table(kind.table), key(kind.key), members(kind.members);
  const std::string list = std::string(kind.listHead) + " WHERE l." + key + " IN (" + members + ")";
  const std::string order = " ORDER BY l." + key;
  return {
      std::string(kind.what),
      list + order,
      list + " AND NOT (l.OperatorName = ?2 AND l.WorkstationName = ?3)" + order,
      "INSERT INTO " + table + " (" + key + ", OperatorName, WorkstationName) SELECT m." + key +
          ", CAST(?2 AS TEXT), CAST(?3 AS TEXT) FROM (" + members + ") m WHERE NOT EXISTS" +
          " (SELECT 1 FROM " + table + " l WHERE l." + key + " = m." + key + ")",
      "DELETE FROM " + table + " WHERE OperatorName = ?2 AND WorkstationName = ?3 AND " + key +
          " IN (" + members + ")",
  };
}

db::Args HolderArgs(Long mdg, const Holder& holder) {
  return {db::Value(mdg), db::Value(holder.operatorName), db::Value(holder.workstation)};
}

// The caller's identity for the "are locked" procedures: (ID) alone, or
// (ID, operator, workstation).
std::optional<Holder> OptionalHolder(const db::Args& args, std::string_view procedure) {
  if (args.size() == 1) return std::nullopt;
  RequireArgCount(procedure, args, 3);
  return Holder{TextArg(args, 1), TextArg(args, 2)};
}

// (ID, operator, workstation) of the lock and unlock procedures.
Holder RequiredHolder(const db::Args& args, std::string_view procedure) {
  RequireArgCount(procedure, args, 3);
  return Holder{TextArg(args, 1), TextArg(args, 2)};
}

db::Procedure AreLocked(const LockStatements& sql, std::string_view procedure) {
  return [sql, procedure](db::Connection& conn, const db::Args& args, db::OutputValues&) {
    const std::optional<Holder> holder = OptionalHolder(args, procedure);
    const Long mdg = LongArg(args, 0);
    if (!holder) return conn.Query(sql.listAll, db::Args(1, db::Value(mdg)));
    return conn.Query(sql.listOthers, HolderArgs(mdg, *holder));
  };
}

// Takes every lock of the kind that the master door group holds, in the
// holder's name. A lock the holder already has stays. When another holder
// has one of them, nothing is taken and an error names the lock: the check
// before (the "are locked" procedure) and the locking are two calls, and
// someone may have come in between.
db::Procedure Lock(const LockStatements& sql, std::string_view procedure) {
  return [sql, procedure](db::Connection& conn, const db::Args& args, db::OutputValues&) {
    const Holder holder = RequiredHolder(args, procedure);
    const db::Args bound = HolderArgs(LongArg(args, 0), holder);
    db::Transaction tx(conn);
    auto others = conn.Query(sql.listOthers, bound);
    if (!others.IsEOF()) {
      const db::Row& row = others.Rows().front();
      Raise(err::kDatabaseError, sql.what + " " + row[0].AsString() + " is locked by " +
                                     row[1].AsString() + " at " + row[2].AsString());
    }
    conn.Execute(sql.lock, bound);
    tx.Commit();
    return db::Recordset();
  };
}

// Releases the holder's locks on what the master door group holds; locks of
// other holders stay, whoever asks.
db::Procedure UnLock(const LockStatements& sql, std::string_view procedure) {
  return [sql, procedure](db::Connection& conn, const db::Args& args, db::OutputValues&) {
    const Holder holder = RequiredHolder(args, procedure);
    conn.Execute(sql.unlock, HolderArgs(LongArg(args, 0), holder));
    return db::Recordset();
  };
}

void Add(db::ProcedureCatalog& catalog, std::string_view name,
         db::Procedure (*make)(const LockStatements&, std::string_view), const LockKind& kind) {
  catalog.Register(std::string(name), make(Compose(kind), name));
}

}  // namespace

void RegisterLockProcedures(db::ProcedureCatalog& catalog) {
  Add(catalog, "SL_MDG_AreMasterDoorGroupUserCredentialsLocked", AreLocked, kCredentials);
  Add(catalog, "SL_MDG_AreMasterDoorGroupFGsLocked", AreLocked, kFunctionGroups);
  Add(catalog, "SL_MDG_LockMasterDoorGroupCredentials", Lock, kCredentials);
  Add(catalog, "SL_MDG_LockMasterDoorGroupFGs", Lock, kFunctionGroups);
  Add(catalog, "SL_MDG_UnLockMasterDoorGroupCredentials", UnLock, kCredentials);
  Add(catalog, "SL_MDG_UnLockMasterDoorGroupFGs", UnLock, kFunctionGroups);
}

}  // namespace mdg::database
