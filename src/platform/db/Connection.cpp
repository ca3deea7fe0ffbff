/*
 * Runs SQL statements, catalog procedures and session locks on a driver and turns driver errors
 * into raised ones. These calls go through Run, which checks access and transaction state
 * beforehand, checks the transaction again afterwards and notes the first error in guard_. The
 * guard methods share that state: BeginGuard opens a transaction or savepoint, CommitGuard refuses
 * once a write guard has a noted failure, and EndGuard rolls back. A connection opened without the
 * owner option must enter the application role first; on PostgreSQL that replaces the driver, on
 * SQLite it checks a stored password hash.
 */
#include "platform/db/Connection.h"

#include <sodium.h>

#include <algorithm>
#include <array>
#include <map>
#include <mutex>

#include "platform/db/ConnectionString.h"
#include "platform/db/ServerLogin.h"
#include "platform/errors/Error.h"

namespace mdg::db {

namespace {

std::mutex g_catalog_mutex;
// The slot is created on first use, so a catalog can be installed during static initialization.
// Callers hold g_catalog_mutex.
std::shared_ptr<const ProcedureCatalog>& CatalogSlot() {
  static std::shared_ptr<const ProcedureCatalog> slot;
  return slot;
}

// Guards nest strictly, and a savepoint name refers to the innermost one of
// that name, so one name serves every level.
constexpr std::string_view kSavepoint = "SAVEPOINT mdg_savepoint";
constexpr std::string_view kReleaseSavepoint = "RELEASE SAVEPOINT mdg_savepoint";
// ROLLBACK TO undoes the work but leaves the savepoint in place; the RELEASE removes it, so that
// the name refers to the enclosing level again.
constexpr const char* kRollbackToSavepoint =
    "ROLLBACK TO SAVEPOINT mdg_savepoint; RELEASE SAVEPOINT mdg_savepoint";
constexpr std::string_view kInjectedFull = "database or disk is full (injected fault)";

// The role passwords this process has already proven against a stored hash.
// Proving one costs a slow, memory-hard hash on purpose (so that guessing
// stays slow); a process that opens several connections to one site pays it
// once. Only a password that matched before is let through here: a wrong one
// still takes the whole cost. The cache keeps no password, only a keyed
// digest under a key drawn for this process, next to the stored hash it
// matched (a changed password is a new hash, and is proven again).
class ProvenRoles {
 public:
  // An unknown hash returns before any digest is computed. The lock covers Digest as well, since
  // that may still have to draw the key.
  bool Proven(const std::string& hash, std::string_view password) {
    std::lock_guard lock(mutex_);
    auto it = proven_.find(hash);
    return it != proven_.end() &&
           sodium_memcmp(it->second.data(), Digest(password).data(), it->second.size()) == 0;
  }
  void Remember(const std::string& hash, std::string_view password) {
    std::lock_guard lock(mutex_);
    proven_[hash] = Digest(password);
  }

 private:
  using Bytes = std::array<unsigned char, crypto_generichash_BYTES>;
  // Requires mutex_ to be held. The key is drawn on first use rather than at construction, by
  // which time EnterApplicationRole has started libsodium.
  Bytes Digest(std::string_view password) {
    if (!keyed_) {
      crypto_generichash_keygen(key_.data());
      keyed_ = true;
    }
    Bytes out{};
    crypto_generichash(out.data(), out.size(),
                       reinterpret_cast<const unsigned char*>(password.data()), password.size(),
                       key_.data(), key_.size());
    return out;
  }
  std::mutex mutex_;
  bool keyed_ = false;
  std::array<unsigned char, crypto_generichash_KEYBYTES> key_{};
  std::map<std::string, Bytes> proven_;
};

ProvenRoles& Proven() {
  static ProvenRoles proven;
  return proven;
}

}  // namespace

void InstallProcedureCatalog(std::shared_ptr<const ProcedureCatalog> catalog) {
  std::lock_guard lock(g_catalog_mutex);
  CatalogSlot() = std::move(catalog);
}

// Returns a shared owner, so a caller's catalog stays alive when another one is installed.
std::shared_ptr<const ProcedureCatalog> InstalledProcedureCatalog() {
  std::lock_guard lock(g_catalog_mutex);
  return CatalogSlot();
}

namespace {

// A component connection to a server before it has logged in as the
// application role: it has no session yet, and every statement is refused.
class NotLoggedIn final : public Driver {
 public:
  explicit NotLoggedIn(std::string location) : location_(std::move(location)) {}
  Backend backend() const override { return Backend::kPostgres; }
  std::string Location() const override { return location_; }
  long Run(std::string_view, const Args&, Recordset*) override { Refuse(); }
  long ForEachRow(std::string_view, const Args&, const RowCallback&) override { Refuse(); }
  void Begin(bool) override { Refuse(); }
  void Control(std::string_view) override { Refuse(); }
  void ControlQuietly(const char*) noexcept override {}
  // Must answer rather than refuse: LogInAs asks this before it replaces the driver, and
  // RollbackQuietly asks it too.
  bool InTransaction() const override { return false; }
  // Accepted and dropped, because Open sets the timeout on every new connection; LogInAs sets it
  // again on the real session.
  void SetCommandTimeout(int) override {}
  std::int64_t LastInsertRowId() const override { Refuse(); }
  void LimitGrowth(std::int64_t) override { Refuse(); }
  bool WritersExcludeOthers() const override { return false; }
  bool HasSessionLocks() const override { return true; }
  bool TakeSessionLock(std::int64_t) override { Refuse(); }
  void ReleaseSessionLock(std::int64_t) override { Refuse(); }
  bool SessionLockHeld(std::int64_t) override { Refuse(); }

 private:
  [[noreturn]] static void Refuse() {
    throw DriverError{"The connection has not logged in to the server", false, false};
  }
  std::string location_;
};

}  // namespace

std::unique_ptr<Connection> Connection::Open(std::string_view connection_string,
                                             OpenOptions options) {
  const ConnectionTarget target = ParseConnectionString(connection_string);
  std::unique_ptr<Driver> driver;
  if (target.backend == Backend::kSqlite) {
    driver = OpenSqliteDriver(target.target, options.owner);
  } else if (options.owner) {
    driver = OpenPostgresDriver(target.target, 15);
  } else {
    // A component connection logs in as the site's application role, whose
    // password it is given only when it enters the role.
    const ServerAddress address = ParseServerAddress(target.target);
    driver = std::make_unique<NotLoggedIn>(address.database + "@" + address.host);
  }
  auto catalog = options.catalog ? options.catalog : InstalledProcedureCatalog();
  std::unique_ptr<Connection> conn(new Connection(std::move(driver), std::string(connection_string),
                                                  options.owner, std::move(catalog)));
  // Hands the connection's initial timeout to the driver, which has not been told of it yet.
  conn->SetCommandTimeout(conn->command_timeout_);
  return conn;
}

// path_ is read from driver_, not from the parameter, which has been moved from by then; driver_
// must therefore stay declared before path_.
Connection::Connection(std::unique_ptr<Driver> driver, std::string connection_string, bool owner,
                       std::shared_ptr<const ProcedureCatalog> catalog)
    : driver_(std::move(driver)),
      connection_string_(std::move(connection_string)),
      path_(driver_->Location()),
      owner_(owner),
      catalog_(std::move(catalog)) {}

Connection::~Connection() = default;

void Connection::SetCommandTimeout(int seconds) {
  command_timeout_ = seconds;
  try {
    driver_->SetCommandTimeout(seconds);
  } catch (const DriverError& e) {
    RaiseDbError(e);
  }
}

bool Connection::InTransaction() const {
  return driver_->InTransaction();
}

std::int64_t Connection::LastInsertRowId() const {
  return driver_->LastInsertRowId();
}

void Connection::RequireAccess() const {
  if (!owner_ && !role_entered_) {
    Raise(err::kDatabaseError,
          "The connection has not entered the application role; the statement was refused");
  }
}

// Keeps the first reason only, and only inside a write guard. An empty reason gets a text, because
// an empty failure means that nothing has failed.
void Connection::FailTransaction(std::string_view reason) {
  if (guard_.depth > 0 && guard_.write && guard_.failure.empty()) {
    guard_.failure = reason.empty() ? "Unknown error" : std::string(reason);
  }
}

void Connection::LimitGrowth(std::int64_t bytes) {
  driver_->LimitGrowth(bytes);
}

void Connection::RollbackQuietly() noexcept {
  if (driver_->InTransaction()) driver_->ControlQuietly("ROLLBACK");
}

// Called with a guard open. Rolls back what is left, then marks the guards lost, so that later
// statements are refused until the outermost guard ends instead of running outside any
// transaction.
void Connection::LoseTransaction(std::string_view cause) {
  RollbackQuietly();
  guard_.lost = true;
  Raise(err::kDatabaseError,
        std::string(kTransactionLostMessage) + " (" + std::string(cause) + ")");
}

void Connection::RaiseDbError(const DriverError& error) {
  // A lost transaction takes precedence over a busy error. When the outermost BEGIN fails, depth
  // is still 0, so this is skipped and a busy database is reported as kLockUnavailable.
  if (guard_.depth > 0 && (error.ends_transaction || !driver_->InTransaction())) {
    LoseTransaction(error.message);
  }
  Raise(error.busy ? err::kLockUnavailable : err::kDatabaseError, error.message);
}

long Connection::Step(std::string_view sql, const Args& params, Recordset* rows) {
  try {
    return driver_->Run(sql, params, rows);
  } catch (const DriverError& e) {
    RaiseDbError(e);
  }
}

void Connection::Control(std::string_view sql) {
  try {
    driver_->Control(sql);
  } catch (const DriverError& e) {
    RaiseDbError(e);
  }
}

void Connection::BeforeStatement(StatementKind kind, std::string_view text) {
  RequireAccess();
  // Set while ForEachRow runs, so a row callback that sends a statement on the same connection
  // ends up here.
  if (reading_rows_) {
    Raise(err::kDatabaseError,
          "The connection is still reading a query's rows: no other statement can run on it "
          "until the query ends");
  }
  if (guard_.depth > 0) {
    if (guard_.lost) Raise(err::kDatabaseError, std::string(kTransactionLostMessage));
    // Catches a transaction that ended between statements; without this the next one would run,
    // and be saved, on its own.
    if (!driver_->InTransaction()) LoseTransaction("the transaction was no longer open");
  }
  // Counted after the checks, so refused statements are left out, but before the fault hook, so
  // injected failures are included.
  ++(kind == StatementKind::kCall ? stats_.calls : stats_.statements);
  if (!fault_hook_) return;
  switch (fault_hook_->Before(kind, text)) {
    case Fault::kNone:
      return;
    case Fault::kError:
      Raise(err::kDatabaseError, "The statement failed: injected fault");
    case Fault::kLostTransaction:
      // LoseTransaction raises, so the two lines after it run only when no guard is open.
      if (guard_.depth > 0) LoseTransaction(kInjectedFull);
      RollbackQuietly();
      Raise(err::kDatabaseError, "The statement failed: " + std::string(kInjectedFull));
  }
}

void Connection::AfterStatement() {
  // A statement that succeeded may still have ended the transaction (a
  // ROLLBACK or COMMIT sent as text): the guards' work is then gone.
  if (guard_.depth > 0 && !guard_.lost && !driver_->InTransaction()) {
    LoseTransaction("the transaction was ended by a statement");
  }
}

// Lets CommitGuard refuse even if the caller swallows the error. It is noexcept, so a failure
// while describing the error must be caught here too.
void Connection::NoteError(const std::exception_ptr& error) noexcept {
  if (guard_.depth == 0 || !guard_.write || !guard_.failure.empty()) return;
  try {
    FailTransaction(CurrentErrorInfo(error).description);
  } catch (...) {
    guard_.failure = "Unknown error";
  }
}

template <class Body>
auto Connection::Run(StatementKind kind, std::string_view text, Body&& body) {
  try {
    BeforeStatement(kind, text);
    auto result = body();
    AfterStatement();
    return result;
  } catch (...) {
    NoteError(std::current_exception());
    throw;
  }
}

long Connection::Execute(std::string_view sql, const Args& params) {
  const long changed = Run(StatementKind::kExecute, sql, [&] { return Step(sql, params); });
  // Reached only on success; a driver result of 0 or below adds nothing.
  if (changed > 0) stats_.rows_written += static_cast<std::uint64_t>(changed);
  if (fault_hook_) fault_hook_->Executed(std::max(changed, 0L));
  return changed;
}

Recordset Connection::Query(std::string_view sql, const Args& params) {
  return Run(StatementKind::kQuery, sql, [&] {
    Recordset rows;
    Step(sql, params, &rows);
    return rows;
  });
}

long Connection::ForEachRow(std::string_view sql, const Args& params, const RowCallback& each) {
  return Run(StatementKind::kQuery, sql, [&] {
    // The destructor clears the flag when the callback or the driver throws as well; otherwise the
    // connection would refuse every later statement.
    struct Reading {
      bool& flag;
      explicit Reading(bool& f) : flag(f) { flag = true; }
      ~Reading() { flag = false; }
    } reading(reading_rows_);
    try {
      return driver_->ForEachRow(sql, params, each);
    } catch (const DriverError& e) {
      RaiseDbError(e);
    }
  });
}

Recordset Connection::Call(std::string_view procedure, const Args& args) {
  OutputValues ignored;
  return Call(procedure, args, ignored);
}

Recordset Connection::Call(std::string_view procedure, const Args& args, OutputValues& outputs) {
  return Run(StatementKind::kCall, procedure, [&] {
    const Procedure* p = catalog_ ? catalog_->Find(procedure) : nullptr;
    if (p == nullptr) {
      Raise(err::kDatabaseError,
            "Could not find stored procedure '" + std::string(procedure) + "'.");
    }
    // The procedure gets this connection, so statements it sends through Execute or Query pass
    // through Run again and are checked and counted on their own.
    return (*p)(*this, args, outputs);
  });
}

bool Connection::TakeSessionLock(std::int64_t key) {
  return Run(StatementKind::kQuery, "take session lock", [&] {
    try {
      return driver_->TakeSessionLock(key);
    } catch (const DriverError& e) {
      RaiseDbError(e);
    }
  });
}

void Connection::ReleaseSessionLock(std::int64_t key) {
  Run(StatementKind::kExecute, "release session lock", [&] {
    try {
      driver_->ReleaseSessionLock(key);
    } catch (const DriverError& e) {
      RaiseDbError(e);
    }
    return 0;
  });
}

bool Connection::SessionLockHeld(std::int64_t key) {
  return Run(StatementKind::kQuery, "session lock held", [&] {
    try {
      return driver_->SessionLockHeld(key);
    } catch (const DriverError& e) {
      RaiseDbError(e);
    }
  });
}

// --- The guards' side ----------------------------------------------------------

bool Connection::BeginGuard(bool write) {
  // Also true for a transaction begun without a guard. The first guard then takes a savepoint at
  // depth 1, and the result tells CommitGuard to release it instead of sending COMMIT.
  const bool nested = guard_.depth > 0 || InTransaction();
  const std::string_view sql = nested ? kSavepoint : write ? "BEGIN IMMEDIATE" : "BEGIN";
  return Run(StatementKind::kTransactionControl, sql, [&] {
    if (nested) {
      Control(sql);
    } else {
      try {
        driver_->Begin(write);
      } catch (const DriverError& e) {
        RaiseDbError(e);
      }
    }
    // Raised only once the statement has succeeded, so a failed begin leaves no guard to end. The
    // outermost guard alone decides whether this is a write; an inner guard's argument is not
    // stored.
    if (guard_.depth++ == 0) {
      guard_.write = write;
      guard_.lost = false;
      guard_.failure.clear();
    }
    return nested;
  });
}

void Connection::CommitGuard(bool nested) {
  // An inner guard only releases its savepoint, even after a noted failure; the outermost commit
  // is where that failure stops the work.
  if (nested && guard_.depth > 1) {
    Run(StatementKind::kTransactionControl, kReleaseSavepoint, [&] {
      Control(kReleaseSavepoint);
      --guard_.depth;
      return 0;
    });
    return;
  }
  // The outermost guard: nothing is committed once anything failed.
  const std::string_view sql = nested ? kReleaseSavepoint : "COMMIT";
  Run(StatementKind::kTransactionControl, sql, [&] {
    // Raising here leaves depth as it is, so EndGuard still has a transaction or savepoint to roll
    // back.
    if (guard_.write && !guard_.failure.empty()) {
      Raise(err::kDatabaseError,
            "The operation failed and was rolled back: nothing of it was saved. First error: " +
                guard_.failure);
    }
    Control(sql);
    // Reset inside the body, so that AfterStatement finds depth 0 and does not take the finished
    // COMMIT for a lost transaction.
    guard_ = GuardState{};
    return 0;
  });
}

void Connection::EndGuard(bool nested, bool by_error) noexcept {
  // After the outermost commit the state is already reset, and there is nothing to undo.
  if (guard_.depth == 0) return;
  if (nested && guard_.depth > 1) {
    if (!guard_.lost && driver_->InTransaction()) driver_->ControlQuietly(kRollbackToSavepoint);
    // Without an error only this guard's part is undone and the outer guard may still commit; with
    // one, a write guard's whole transaction is barred from committing.
    if (by_error && guard_.write && guard_.failure.empty()) {
      guard_.failure = "A part of the operation was rolled back by an error";
    }
    --guard_.depth;
    return;
  }
  if (nested) {
    // The first guard inside a transaction begun without one: undo its part.
    if (!guard_.lost && driver_->InTransaction()) driver_->ControlQuietly(kRollbackToSavepoint);
  } else {
    RollbackQuietly();
  }
  guard_ = GuardState{};
}

// Goes straight to the driver without Run, so it needs no entered role, is not counted and does
// not mark an open guard as failed.
std::string Connection::PasswordVerifier(std::string_view role, std::string_view password) {
  try {
    return driver_->PasswordVerifier(role, password);
  } catch (const DriverError& e) {
    RaiseDbError(e);
  }
}

// On SQLite the password is checked against the hash stored in ApplicationRoles; on PostgreSQL the
// server checks it at login.
void Connection::EnterApplicationRole(std::string_view role, std::string_view password) {
  static constexpr std::string_view kFailed =
      "Application role activation failed: the role does not exist or the password is wrong";
  if (backend() == Backend::kPostgres) {
    LogInAs(role, password, "Application role activation failed");
    return;
  }
  if (sodium_init() < 0) Raise(err::kDatabaseError, "The cipher library cannot start");
  Recordset rows;
  // Query would refuse here, because the role is not entered yet; Step skips that check, so the
  // statement is counted by hand.
  ++stats_.statements;
  Step("SELECT PasswordHash FROM ApplicationRoles WHERE RoleName = ?", Args{Value(role)}, &rows);
  std::string hash;
  if (!rows.IsEOF() && rows.Field("PasswordHash").IsText()) {
    hash = rows.Field("PasswordHash").text();
  }
  // A missing role, a value that is not text and an empty hash all give the same message as a
  // wrong password. Each also withdraws access gained by an earlier entry.
  if (hash.empty()) {
    role_entered_ = false;
    Raise(err::kDatabaseError, std::string(kFailed));
  }
  // The first entry in a process runs the slow verification and remembers the result; a later one
  // with the same hash and password skips it.
  if (!Proven().Proven(hash, password)) {
    if (crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) != 0) {
      role_entered_ = false;
      Raise(err::kDatabaseError, std::string(kFailed));
    }
    Proven().Remember(hash, password);
  }
  role_entered_ = true;
}

// On a server the application role is a login role of the site's own
// (ServerLogin.h): entering it is logging in as it, on a new session that
// replaces the connection's first one.
void Connection::LogInAs(std::string_view role, std::string_view password,
                         std::string_view failed) {
  // The new login replaces the session, and an open transaction would go with the old one.
  if (guard_.depth > 0 || driver_->InTransaction()) {
    Raise(err::kDatabaseError, "The application role cannot be entered inside a transaction");
  }
  // Cleared before the attempt: if the login fails, the old driver stays but RequireAccess refuses
  // statements on a connection without the owner option.
  role_entered_ = false;
  const std::string conninfo = ParseConnectionString(connection_string_).target;
  // The login name depends on the database as well as the role, so the address is parsed out of
  // the kept connection string.
  const std::string login = ServerLoginRole(role, ParseServerAddress(conninfo).database);
  const ServerLogin credentials{login, password};
  ++stats_.statements;
  try {
    driver_ = OpenPostgresDriver(conninfo, connection_timeout_, &credentials);
  } catch (const VbError& e) {
    // The server's text (a wrong password, a missing database) names the
    // role, never the password.
    Raise(err::kDatabaseError, std::string(failed) + ": " + e.description());
  }
  path_ = driver_->Location();
  role_entered_ = true;
  // The new session has not seen the timeout set on the connection earlier.
  SetCommandTimeout(command_timeout_);
}

}  // namespace mdg::db
