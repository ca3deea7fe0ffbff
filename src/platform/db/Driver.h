// What differs between the databases a Connection can open, behind one
// interface: SQLite (embedded, one file) and PostgreSQL (a shared server).
//
// The Connection keeps everything the two share: access to the application
// role, the guards' transaction rules, the fault hook and the statement
// counters. A driver only runs statements and says what the database did to
// the transaction. Its errors are DriverError; the connection turns them into
// the run-time errors callers see, deciding from `busy` and
// `ends_transaction`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/ProcedureCatalog.h"
#include "platform/db/Recordset.h"

namespace mdg::db {

// The prepared statements a driver keeps for reuse; past this it forgets
// them all and prepares again.
inline constexpr std::size_t kMaxCachedStatements = 256;

enum class Backend { kSqlite, kPostgres };

struct DriverError {
  std::string message;
  // Waiting for another connection ran out (or lost a deadlock): the caller
  // may try again.
  bool busy = false;
  // The database may have rolled back the whole open transaction.
  bool ends_transaction = false;
};

class Driver {
 public:
  virtual ~Driver() = default;
  virtual Backend backend() const = 0;
  // What to show for the database: the file's path, or the server's database.
  virtual std::string Location() const = 0;

  // Runs one statement with `?` (or `?N`) placeholders and bound values to
  // its end; fills `rows` when given. Returns the rows a data change
  // affected, -1 for a query. Inside a transaction, a failed statement
  // leaves the transaction as it was before the statement, as on SQLite.
  virtual long Run(std::string_view sql, const Args& params, Recordset* rows) = 0;
  // Runs a query and hands each row to `each` as the database delivers it,
  // holding one row at a time; returns the rows handed over. An error may
  // come after some rows were handed over. When `each` throws, the query is
  // abandoned (the connection is ready for the next statement) and the
  // exception passes on. Inside a transaction, a failure leaves the
  // transaction as it was, as Run does.
  virtual long ForEachRow(std::string_view sql, const Args& params, const RowCallback& each) = 0;
  // Begins the outermost transaction; a writer takes the site's write lock
  // at once, so two writers never both decide and then find they cannot
  // write.
  virtual void Begin(bool write) = 0;
  // Runs a transaction-control statement without values (COMMIT, SAVEPOINT,
  // RELEASE).
  virtual void Control(std::string_view sql) = 0;
  // Runs cleanup statements (rollbacks), ignoring what fails.
  virtual void ControlQuietly(const char* sql) noexcept = 0;
  virtual bool InTransaction() const = 0;

  // Seconds a statement may wait; 0 waits without limit.
  virtual void SetCommandTimeout(int seconds) = 0;
  virtual std::int64_t LastInsertRowId() const = 0;
  // Lets the database grow by at most `bytes` more; negative lifts it.
  virtual void LimitGrowth(std::int64_t bytes) = 0;
  // The server's SCRAM verifier of a login role's password, made on this
  // side, so that the clear password is never sent in a statement.
  virtual std::string PasswordVerifier(std::string_view /*role*/, std::string_view /*password*/) {
    throw DriverError{"This database has no login roles", false, false};
  }

  // Whether a write transaction keeps every other connection from writing
  // until it ends (SQLite: one writer per file). What such a transaction
  // reads then changes only by its own statements.
  virtual bool WritersExcludeOthers() const = 0;

  // Session locks: locks, named by a number, that the database server keeps
  // for a connection until the connection releases them or ends, however it
  // ends. SQLite runs in its callers' processes and has none (false).
  virtual bool HasSessionLocks() const = 0;
  // Takes one for this connection; false when another connection has it.
  virtual bool TakeSessionLock(std::int64_t key) = 0;
  virtual void ReleaseSessionLock(std::int64_t key) = 0;
  // Whether any connection, this one included, has it.
  virtual bool SessionLockHeld(std::int64_t key) = 0;
};

// Who a server connection logs in as, instead of the connection string's user.
struct ServerLogin {
  std::string_view user;
  std::string_view password;
};

// Opens an SQLite file; `owner` creates it (readable by its owner only).
std::unique_ptr<Driver> OpenSqliteDriver(const std::string& path, bool owner);
// Connects to a PostgreSQL server (a libpq URI or keyword string), as the
// string's user or, when given, as `login` (its password passed apart from
// the string).
std::unique_ptr<Driver> OpenPostgresDriver(const std::string& conninfo, int connect_timeout,
                                           const ServerLogin* login = nullptr);

}  // namespace mdg::db
