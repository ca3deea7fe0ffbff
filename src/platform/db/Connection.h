// One connection to the site database: the component's stand-in for an ADO
// connection, over SQLite or PostgreSQL (the connection string chooses;
// ConnectionString.h). What differs between the two is in their drivers
// (Driver.h); everything below holds for both.
//
// It executes statements, reads rows and calls the database's procedures by
// name, always with bound parameters: no value is ever spliced into SQL text.
// A connection opened for the component (not as the database owner) refuses
// every statement until it has entered the application role with the right
// password. On a server the application role is a login role of the site
// (ServerLogin.h): such a connection logs in only when it enters the role.
//
// Opening sets the busy timeout before anything is read, so an open waits for
// another workstation's write like any statement does. An SQLite file the
// owner creates is readable by its owner only (0600), from its first byte;
// SQLite gives the journal and WAL files the database file's mode.
//
// Transactions that know when they were lost
// ------------------------------------------
// The Transaction guards (Transaction.h) keep their state here. While a
// guard is open:
// - When the database leaves the transaction by itself (SQLite does so on a
//   full disk, an I/O error, an interrupt or running out of memory, and
//   anything that makes the connection fall back to autocommit counts the
//   same), the connection rolls back whatever is left of it and from then on
//   refuses every statement, procedure call and nested guard with the error
//   kTransactionLostMessage, until the outermost guard is gone. Nothing runs
//   in autocommit by accident, and the outermost Commit() fails.
// - In a write transaction (the outermost guard is a writer), any error
//   raised by a statement or a procedure call, and any nested guard that an
//   error leaves, marks the transaction failed, even when the caller catches
//   the error and goes on. The outermost guard's Commit() then refuses to
//   commit and raises an error naming the first failure; its destructor
//   rolls back.
//   Code that catches errors itself (an error boundary) marks the
//   transaction failed with FailTransaction() so the same holds for errors
//   that never passed through the connection.
// An operation thus fails as a whole: its outermost Commit() either keeps
// everything or raises, and TransactionFailed() tells at any moment whether
// it still can succeed. Reads outside a write transaction are not affected.
//
// A Connection is used by one thread at a time. It is not copyable.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/Driver.h"
#include "platform/db/FaultHook.h"
#include "platform/db/ProcedureCatalog.h"
#include "platform/db/Recordset.h"

namespace mdg::db {

enum class CursorLocation { kServer = 2, kClient = 3 };

// Counters for benchmarks: every statement the layer runs, and procedure calls.
struct Stats {
  std::uint64_t statements = 0;
  std::uint64_t calls = 0;
  // Rows that Execute's INSERT, UPDATE and DELETE statements changed (the
  // procedures' own included; not rows a cascade or trigger changed).
  std::uint64_t rows_written = 0;
};

// The description of the error every statement raises once the database has
// ended the transaction of an open guard.
inline constexpr std::string_view kTransactionLostMessage =
    "The database ended the transaction: nothing of this operation was saved";

struct OpenOptions {
  // The database owner: creates the file when missing and needs no role.
  bool owner = false;
  // Procedures for Call(); nullptr takes the one installed for the process.
  std::shared_ptr<const ProcedureCatalog> catalog;
};

// The catalog every new connection receives unless OpenOptions names another.
// The site database's library installs it at start-up.
void InstallProcedureCatalog(std::shared_ptr<const ProcedureCatalog> catalog);
std::shared_ptr<const ProcedureCatalog> InstalledProcedureCatalog();

class Connection {
 public:
  // Opens "sqlite:PATH" (or a bare path), or a PostgreSQL server
  // ("postgresql://..." or a libpq keyword string). Raises an error for a
  // malformed string or a database that cannot be opened.
  static std::unique_ptr<Connection> Open(std::string_view connection_string,
                                          OpenOptions options = {});
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs a statement whose rows are not needed; returns the rows affected.
  long Execute(std::string_view sql, const Args& params = {});
  // Runs a query and returns all of its rows.
  Recordset Query(std::string_view sql, const Args& params = {});
  // Runs a query and hands each row to `each` as it is read, holding one row
  // at a time, so a query of millions of rows costs the memory of one.
  // Returns the rows handed over. It counts, meets the fault hook and fails
  // as Query does, except that an error may come after some rows were
  // handed over. While the rows are being handed over the connection runs
  // nothing else: any statement, call or guard on it raises an error (read
  // what the rows need into memory first, or use another connection). An
  // exception thrown by `each` abandons the query and passes on.
  long ForEachRow(std::string_view sql, const Args& params, const RowCallback& each);
  // Calls a database procedure by name (ignoring case).
  Recordset Call(std::string_view procedure, const Args& args = {});
  Recordset Call(std::string_view procedure, const Args& args, OutputValues& outputs);

  // Enters the named application role. Raises an error when the role does
  // not exist or the password is wrong; the password appears in no message.
  // The slow proof of the password runs once per process and stored hash:
  // further connections with the same password skip it (a wrong password
  // never does).
  void EnterApplicationRole(std::string_view role, std::string_view password);
  bool InApplicationRole() const { return role_entered_; }
  // On a server: the SCRAM verifier of a login role's password, made on this
  // side, so that a statement setting the password never holds it.
  std::string PasswordVerifier(std::string_view role, std::string_view password);

  // Seconds a statement waits for a lock held by another connection; 0 waits
  // without limit.
  int CommandTimeout() const { return command_timeout_; }
  void SetCommandTimeout(int seconds);
  int ConnectionTimeout() const { return connection_timeout_; }
  void SetConnectionTimeout(int seconds) { connection_timeout_ = seconds; }
  CursorLocation GetCursorLocation() const { return cursor_location_; }
  void SetCursorLocation(CursorLocation location) { cursor_location_ = location; }

  bool InTransaction() const;

  // --- The open guards' transaction (see above) ---
  // Guards open on this connection (0: none).
  int GuardDepth() const { return guard_.depth; }
  // True from the moment the database ended the open guards' transaction by
  // itself until the outermost guard is gone.
  bool TransactionLost() const { return guard_.depth > 0 && guard_.lost; }
  // True when the open write transaction can no longer be committed: it was
  // lost, or an error was raised inside it.
  bool TransactionFailed() const {
    return guard_.depth > 0 && (guard_.lost || !guard_.failure.empty());
  }
  // The first failure's description; empty while none.
  const std::string& TransactionFailure() const { return guard_.failure; }
  // Marks the open write transaction failed (the first reason is kept). Does
  // nothing without an open write guard.
  void FailTransaction(std::string_view reason);

  // --- Faults for tests (FaultHook.h) ---
  // The hook asked before every statement; nullptr for none.
  void SetFaultHook(std::shared_ptr<FaultHook> hook) { fault_hook_ = std::move(hook); }
  // Lets the database file grow by at most `bytes` more (rounded down to
  // whole pages) on this connection: a write beyond it fails as on a full
  // disk. A negative value lifts the limit. SQLite only.
  void LimitGrowth(std::int64_t bytes);

  // --- Session locks (Driver.h): kept by a database server for this
  // connection until it releases them or ends. Each call is a statement
  // like any other (access, the fault hook, the counters). ---
  // False on SQLite, which has none; the others then raise.
  bool HasSessionLocks() const { return driver_->HasSessionLocks(); }
  // Takes lock `key` (0..2147483647); false when another connection has it.
  bool TakeSessionLock(std::int64_t key);
  void ReleaseSessionLock(std::int64_t key);
  // Whether any connection, this one included, holds lock `key`.
  bool SessionLockHeld(std::int64_t key);

  std::int64_t LastInsertRowId() const;
  const Stats& stats() const { return stats_; }
  void ResetStats() { stats_ = {}; }
  const std::string& connection_string() const { return connection_string_; }
  // The database file's path, or the server's "database@host".
  const std::string& path() const { return path_; }
  Backend backend() const { return driver_->backend(); }
  // Whether a write transaction keeps every other connection from writing
  // until it ends (Driver.h).
  bool WritersExcludeOthers() const { return driver_->WritersExcludeOthers(); }

  void SetProcedureCatalog(std::shared_ptr<const ProcedureCatalog> catalog) {
    catalog_ = std::move(catalog);
  }

 private:
  friend class Transaction;
  struct GuardState {
    int depth = 0;
    bool write = false;
    bool lost = false;
    std::string failure;
  };
  // The guards' side (Transaction.h). BeginGuard returns true when the new
  // guard is nested (a savepoint). EndGuard rolls back what the guard began;
  // `by_error` when an exception is leaving it. It never throws.
  bool BeginGuard(bool write);
  void CommitGuard(bool nested);
  void EndGuard(bool nested, bool by_error) noexcept;

  // Every statement and call runs through here: access, a lost transaction,
  // the fault hook, and afterwards what the database did to the transaction.
  template <class Body>
  auto Run(StatementKind kind, std::string_view text, Body&& body);
  void BeforeStatement(StatementKind kind, std::string_view text);
  void AfterStatement();
  void NoteError(const std::exception_ptr& error) noexcept;
  // Rolls back what is left of the transaction and raises the lost error.
  [[noreturn]] void LoseTransaction(std::string_view cause);
  void RollbackQuietly() noexcept;

  Connection(std::unique_ptr<Driver> driver, std::string connection_string, bool owner,
             std::shared_ptr<const ProcedureCatalog> catalog);
  void RequireAccess() const;
  void LogInAs(std::string_view role, std::string_view password, std::string_view failed);
  // Raises the run-time error of a driver's error; one that ends a
  // transaction, or leaves none open, ends the open guards' transaction.
  [[noreturn]] void RaiseDbError(const DriverError& error);
  // Runs a statement through the driver, raising its errors as run-time errors.
  long Step(std::string_view sql, const Args& params, Recordset* rows = nullptr);
  void Control(std::string_view sql);

  std::unique_ptr<Driver> driver_;
  std::string connection_string_;
  std::string path_;
  bool owner_;
  bool role_entered_ = false;
  int command_timeout_ = 30;
  int connection_timeout_ = 15;
  CursorLocation cursor_location_ = CursorLocation::kServer;
  std::shared_ptr<const ProcedureCatalog> catalog_;
  Stats stats_;
  GuardState guard_;
  std::shared_ptr<FaultHook> fault_hook_;
  // True while ForEachRow hands over rows.
  bool reading_rows_ = false;
};

}  // namespace mdg::db
