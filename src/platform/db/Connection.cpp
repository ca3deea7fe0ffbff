#include "platform/db/Connection.h"

#include <fcntl.h>
#include <sodium.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <mutex>
#include <unordered_map>

#include "platform/errors/Error.h"

namespace mdg::db {

namespace {

std::mutex g_catalog_mutex;
std::shared_ptr<const ProcedureCatalog>& CatalogSlot() {
  static std::shared_ptr<const ProcedureCatalog> slot;
  return slot;
}

constexpr std::string_view kSqlitePrefix = "sqlite:";
constexpr std::size_t kMaxCachedStatements = 256;
// Guards nest strictly, and a savepoint name refers to the innermost one of
// that name, so one name serves every level (and keeps one cached statement).
constexpr std::string_view kSavepoint = "SAVEPOINT mdg_savepoint";
constexpr std::string_view kReleaseSavepoint = "RELEASE mdg_savepoint";
constexpr const char* kRollbackToSavepoint = "ROLLBACK TO mdg_savepoint; RELEASE mdg_savepoint";
constexpr std::string_view kInjectedFull = "database or disk is full (injected fault)";

// Creates a missing database file readable and writable by its owner only,
// before SQLite creates it with the process's default mode. SQLite gives its
// journal, WAL and shared-memory files the database file's mode, so they
// follow. Returns true when this call created the file.
bool CreateOwnerOnlyFile(const std::string& path) {
  if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;  // there already, or SQLite reports why it cannot be made
  ::close(fd);
  return true;
}

// Result codes after which SQLite may have rolled back the whole transaction
// (and may not say so): the connection then treats the transaction as lost.
bool EndsTransaction(int rc) {
  switch (rc & 0xff) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_INTERRUPT:
    case SQLITE_NOMEM:
      return true;
    default:
      return false;
  }
}

long long PragmaValue(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  long long value = 0;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    value = sqlite3_column_int64(stmt, 0);
  }
  sqlite3_finalize(stmt);
  return value;
}

void BindAll(sqlite3* db, sqlite3_stmt* stmt, const Args& params) {
  const int expected = sqlite3_bind_parameter_count(stmt);
  if (expected != static_cast<int>(params.size())) {
    Raise(err::kDatabaseError, "Wrong number of parameters: the statement takes " +
                                   std::to_string(expected) + ", " + std::to_string(params.size()) +
                                   " given");
  }
  for (int i = 0; i < expected; ++i) {
    const Value& v = params[static_cast<std::size_t>(i)];
    int rc;
    if (v.IsNull()) {
      rc = sqlite3_bind_null(stmt, i + 1);
    } else if (v.IsInteger()) {
      rc = sqlite3_bind_int64(stmt, i + 1, v.integer());
    } else if (v.IsReal()) {
      rc = sqlite3_bind_double(stmt, i + 1, v.real());
    } else {
      rc = sqlite3_bind_text(stmt, i + 1, v.text().data(), static_cast<int>(v.text().size()),
                             SQLITE_TRANSIENT);
    }
    if (rc != SQLITE_OK) Raise(err::kDatabaseError, sqlite3_errmsg(db));
  }
}

Value ReadColumn(sqlite3_stmt* stmt, int i) {
  switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
      return Value(static_cast<long long>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
      return Value(sqlite3_column_double(stmt, i));
    case SQLITE_NULL:
      return Value();
    default: {
      const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
      return Value(
          std::string(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
    }
  }
}

}  // namespace

void InstallProcedureCatalog(std::shared_ptr<const ProcedureCatalog> catalog) {
  std::lock_guard lock(g_catalog_mutex);
  CatalogSlot() = std::move(catalog);
}

std::shared_ptr<const ProcedureCatalog> InstalledProcedureCatalog() {
  std::lock_guard lock(g_catalog_mutex);
  return CatalogSlot();
}

struct Connection::Statement {
  sqlite3_stmt* stmt = nullptr;
};

struct Connection::Cache {
  std::unordered_map<std::string, Statement> statements;
};

std::unique_ptr<Connection> Connection::Open(std::string_view connection_string,
                                             OpenOptions options) {
  if (connection_string.substr(0, kSqlitePrefix.size()) != kSqlitePrefix ||
      connection_string.size() == kSqlitePrefix.size()) {
    Raise(err::kDatabaseError,
          "The connection string is not valid: expected \"sqlite:\" followed by a file path");
  }
  std::string path(connection_string.substr(kSqlitePrefix.size()));
  const bool created = options.owner && CreateOwnerOnlyFile(path);
  sqlite3* handle = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (options.owner) flags |= SQLITE_OPEN_CREATE;
  const int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    sqlite3_close_v2(handle);
    if (created) std::remove(path.c_str());
    Raise(err::kDatabaseError, "Cannot open the database \"" + path + "\": " + msg);
  }
  sqlite3_extended_result_codes(handle, 1);
  auto catalog = options.catalog ? options.catalog : InstalledProcedureCatalog();
  std::unique_ptr<Connection> conn(new Connection(
      handle, std::string(connection_string), std::move(path), options.owner, std::move(catalog)));
  // Wait for another workstation's write before the first read, as every
  // statement does: reading the schema needs the shared lock.
  conn->SetCommandTimeout(30);
  // A file that is not a database only shows itself on the first read.
  char* errmsg = nullptr;
  if (sqlite3_exec(handle, "PRAGMA foreign_keys = ON; SELECT count(*) FROM sqlite_master;", nullptr,
                   nullptr, &errmsg) != SQLITE_OK) {
    std::string msg = errmsg ? errmsg : "unknown error";
    sqlite3_free(errmsg);
    Raise(err::kDatabaseError, "Cannot open the database \"" + conn->path_ + "\": " + msg);
  }
  return conn;
}

Connection::Connection(sqlite3* handle, std::string connection_string, std::string path, bool owner,
                       std::shared_ptr<const ProcedureCatalog> catalog)
    : db_(handle),
      connection_string_(std::move(connection_string)),
      path_(std::move(path)),
      owner_(owner),
      catalog_(std::move(catalog)),
      cache_(std::make_unique<Cache>()) {}

Connection::~Connection() {
  for (auto& [sql, s] : cache_->statements) sqlite3_finalize(s.stmt);
  sqlite3_close_v2(db_);
}

void Connection::SetCommandTimeout(int seconds) {
  command_timeout_ = seconds;
  const long long ms = seconds <= 0 ? INT_MAX : static_cast<long long>(seconds) * 1000;
  sqlite3_busy_timeout(db_, ms > INT_MAX ? INT_MAX : static_cast<int>(ms));
}

bool Connection::InTransaction() const {
  return sqlite3_get_autocommit(db_) == 0;
}

std::int64_t Connection::LastInsertRowId() const {
  return sqlite3_last_insert_rowid(db_);
}

void Connection::RequireAccess() const {
  if (!owner_ && !role_entered_) {
    Raise(err::kDatabaseError,
          "The connection has not entered the application role; the statement was refused");
  }
}

void Connection::FailTransaction(std::string_view reason) {
  if (guard_.depth > 0 && guard_.write && guard_.failure.empty()) {
    guard_.failure = reason.empty() ? "Unknown error" : std::string(reason);
  }
}

void Connection::LimitGrowth(std::int64_t bytes) {
  long long limit = 4294967294LL;  // SQLite caps it at its own largest
  if (bytes >= 0) {
    const long long page_size = PragmaValue(db_, "PRAGMA page_size");
    limit = PragmaValue(db_, "PRAGMA page_count") + (page_size > 0 ? bytes / page_size : 0);
  }
  const std::string sql = "PRAGMA max_page_count = " + std::to_string(limit);
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    Raise(err::kDatabaseError,
          std::string("Cannot limit the database's size: ") + sqlite3_errmsg(db_));
  }
}

void Connection::RollbackQuietly() noexcept {
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

void Connection::LoseTransaction(std::string_view cause) {
  RollbackQuietly();
  guard_.lost = true;
  Raise(err::kDatabaseError,
        std::string(kTransactionLostMessage) + " (" + std::string(cause) + ")");
}

void Connection::RaiseDbError(std::string_view what, int rc) {
  const std::string msg = sqlite3_errmsg(db_);
  if (guard_.depth > 0 && (EndsTransaction(rc) || sqlite3_get_autocommit(db_))) {
    LoseTransaction(msg);
  }
  // Waiting for another connection's lock ran out: the caller may try again.
  const int primary = rc & 0xff;
  const bool busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
  Raise(busy ? err::kLockUnavailable : err::kDatabaseError,
        std::string(what) + ": " + msg + (busy ? " (another connection is writing to it)" : ""));
}

void Connection::BeforeStatement(StatementKind kind, std::string_view text) {
  RequireAccess();
  if (guard_.depth > 0) {
    if (guard_.lost) Raise(err::kDatabaseError, std::string(kTransactionLostMessage));
    if (sqlite3_get_autocommit(db_)) LoseTransaction("the transaction was no longer open");
  }
  ++(kind == StatementKind::kCall ? stats_.calls : stats_.statements);
  if (!fault_hook_) return;
  switch (fault_hook_->Before(kind, text)) {
    case Fault::kNone:
      return;
    case Fault::kError:
      Raise(err::kDatabaseError, "The statement failed: injected fault");
    case Fault::kLostTransaction:
      if (guard_.depth > 0) LoseTransaction(kInjectedFull);
      RollbackQuietly();
      Raise(err::kDatabaseError, "The statement failed: " + std::string(kInjectedFull));
  }
}

void Connection::AfterStatement() {
  // A statement that succeeded may still have ended the transaction (a
  // ROLLBACK or COMMIT sent as text): the guards' work is then gone.
  if (guard_.depth > 0 && !guard_.lost && sqlite3_get_autocommit(db_)) {
    LoseTransaction("the transaction was ended by a statement");
  }
}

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

Connection::Statement& Connection::Prepare(std::string_view sql) {
  auto it = cache_->statements.find(std::string(sql));
  if (it != cache_->statements.end()) {
    sqlite3_reset(it->second.stmt);
    sqlite3_clear_bindings(it->second.stmt);
    return it->second;
  }
  // Statements with expanded ID lists differ by their number of placeholders;
  // keep the cache bounded. Every statement runs to its end before the call
  // returns, so none is in use here.
  if (cache_->statements.size() >= kMaxCachedStatements) {
    for (auto& [text, cached] : cache_->statements) sqlite3_finalize(cached.stmt);
    cache_->statements.clear();
  }
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                    SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
  if (rc != SQLITE_OK) RaiseDbError("Cannot prepare the statement", rc);
  if (stmt == nullptr) Raise(err::kDatabaseError, "The statement is empty");
  // One statement per call: trailing text other than blanks and ';' is refused,
  // so a value can never smuggle in a second statement.
  for (const char* p = tail; p && p < sql.data() + sql.size(); ++p) {
    if (*p != ' ' && *p != '\n' && *p != '\t' && *p != '\r' && *p != ';') {
      sqlite3_finalize(stmt);
      Raise(err::kDatabaseError, "Only one statement may be run at a time");
    }
  }
  return cache_->statements.emplace(std::string(sql), Statement{stmt}).first->second;
}

long Connection::Step(std::string_view sql, const Args& params) {
  Statement& s = Prepare(sql);
  BindAll(db_, s.stmt, params);
  int rc;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
  }
  const int changes = sqlite3_changes(db_);
  sqlite3_reset(s.stmt);
  if (rc != SQLITE_DONE) RaiseDbError("The statement failed", rc);
  return sqlite3_stmt_readonly(s.stmt) ? -1 : changes;
}

long Connection::Execute(std::string_view sql, const Args& params) {
  return Run(StatementKind::kExecute, sql, [&] { return Step(sql, params); });
}

Recordset Connection::Query(std::string_view sql, const Args& params) {
  return Run(StatementKind::kQuery, sql, [&] {
    Statement& s = Prepare(sql);
    BindAll(db_, s.stmt, params);
    const int n = sqlite3_column_count(s.stmt);
    std::vector<std::string> columns;
    columns.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) columns.emplace_back(sqlite3_column_name(s.stmt, i));
    std::vector<Row> rows;
    int rc;
    while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
      Row row;
      row.reserve(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) row.push_back(ReadColumn(s.stmt, i));
      rows.push_back(std::move(row));
    }
    sqlite3_reset(s.stmt);
    if (rc != SQLITE_DONE) RaiseDbError("The query failed", rc);
    return Recordset(std::move(columns), std::move(rows));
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
    return (*p)(*this, args, outputs);
  });
}

// --- The guards' side ----------------------------------------------------------

bool Connection::BeginGuard(bool write) {
  const bool nested = guard_.depth > 0 || InTransaction();
  const std::string_view sql = nested ? kSavepoint : write ? "BEGIN IMMEDIATE" : "BEGIN";
  return Run(StatementKind::kTransactionControl, sql, [&] {
    Step(sql, {});
    if (guard_.depth++ == 0) {
      guard_.write = write;
      guard_.lost = false;
      guard_.failure.clear();
    }
    return nested;
  });
}

void Connection::CommitGuard(bool nested) {
  if (nested && guard_.depth > 1) {
    Run(StatementKind::kTransactionControl, kReleaseSavepoint, [&] {
      Step(kReleaseSavepoint, {});
      --guard_.depth;
      return 0;
    });
    return;
  }
  // The outermost guard: nothing is committed once anything failed.
  const std::string_view sql = nested ? kReleaseSavepoint : "COMMIT";
  Run(StatementKind::kTransactionControl, sql, [&] {
    if (guard_.write && !guard_.failure.empty()) {
      Raise(err::kDatabaseError,
            "The operation failed and was rolled back: nothing of it was saved. First error: " +
                guard_.failure);
    }
    Step(sql, {});
    guard_ = GuardState{};
    return 0;
  });
}

void Connection::EndGuard(bool nested, bool by_error) noexcept {
  if (guard_.depth == 0) return;
  if (nested && guard_.depth > 1) {
    if (!guard_.lost && !sqlite3_get_autocommit(db_)) {
      sqlite3_exec(db_, kRollbackToSavepoint, nullptr, nullptr, nullptr);
    }
    if (by_error && guard_.write && guard_.failure.empty()) {
      guard_.failure = "A part of the operation was rolled back by an error";
    }
    --guard_.depth;
    return;
  }
  if (nested) {
    // The first guard inside a transaction begun without one: undo its part.
    if (!guard_.lost && !sqlite3_get_autocommit(db_)) {
      sqlite3_exec(db_, kRollbackToSavepoint, nullptr, nullptr, nullptr);
    }
  } else {
    RollbackQuietly();
  }
  guard_ = GuardState{};
}

void Connection::EnterApplicationRole(std::string_view role, std::string_view password) {
  static constexpr std::string_view kFailed =
      "Application role activation failed: the role does not exist or the password is wrong";
  if (sodium_init() < 0) Raise(err::kDatabaseError, "The cipher library cannot start");
  Statement& s = Prepare("SELECT PasswordHash FROM ApplicationRoles WHERE RoleName = ?");
  BindAll(db_, s.stmt, Args{Value(role)});
  ++stats_.statements;
  std::string hash;
  int rc = sqlite3_step(s.stmt);
  if (rc == SQLITE_ROW && sqlite3_column_type(s.stmt, 0) == SQLITE_TEXT) {
    hash = reinterpret_cast<const char*>(sqlite3_column_text(s.stmt, 0));
  }
  sqlite3_reset(s.stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) RaiseDbError("Cannot read the application roles", rc);
  if (hash.empty() ||
      crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) != 0) {
    role_entered_ = false;
    Raise(err::kDatabaseError, std::string(kFailed));
  }
  role_entered_ = true;
}

}  // namespace mdg::db
