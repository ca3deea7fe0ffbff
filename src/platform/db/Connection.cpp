#include "platform/db/Connection.h"

#include <sodium.h>
#include <sqlite3.h>

#include <climits>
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
  sqlite3* handle = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (options.owner) flags |= SQLITE_OPEN_CREATE;
  const int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    sqlite3_close_v2(handle);
    Raise(err::kDatabaseError, "Cannot open the database \"" + path + "\": " + msg);
  }
  sqlite3_extended_result_codes(handle, 1);
  auto catalog = options.catalog ? options.catalog : InstalledProcedureCatalog();
  std::unique_ptr<Connection> conn(new Connection(
      handle, std::string(connection_string), std::move(path), options.owner, std::move(catalog)));
  // A file that is not a database only shows itself on the first read.
  char* errmsg = nullptr;
  if (sqlite3_exec(handle, "PRAGMA foreign_keys = ON; SELECT count(*) FROM sqlite_master;", nullptr,
                   nullptr, &errmsg) != SQLITE_OK) {
    std::string msg = errmsg ? errmsg : "unknown error";
    sqlite3_free(errmsg);
    Raise(err::kDatabaseError, "Cannot open the database \"" + conn->path_ + "\": " + msg);
  }
  conn->SetCommandTimeout(30);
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

void Connection::RaiseDbError(std::string_view what) const {
  // Waiting for another connection's lock ran out: the caller may try again.
  const int primary = sqlite3_extended_errcode(db_) & 0xff;
  const bool busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
  Raise(busy ? err::kLockUnavailable : err::kDatabaseError,
        std::string(what) + ": " + sqlite3_errmsg(db_) +
            (busy ? " (another connection is writing to it)" : ""));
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
  if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &stmt, &tail) != SQLITE_OK) {
    RaiseDbError("Cannot prepare the statement");
  }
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

long Connection::Execute(std::string_view sql, const Args& params) {
  RequireAccess();
  Statement& s = Prepare(sql);
  BindAll(db_, s.stmt, params);
  ++stats_.statements;
  int rc;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
  }
  const int changes = sqlite3_changes(db_);
  sqlite3_reset(s.stmt);
  if (rc != SQLITE_DONE) RaiseDbError("The statement failed");
  return sqlite3_stmt_readonly(s.stmt) ? -1 : changes;
}

Recordset Connection::Query(std::string_view sql, const Args& params) {
  RequireAccess();
  Statement& s = Prepare(sql);
  BindAll(db_, s.stmt, params);
  ++stats_.statements;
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
  if (rc != SQLITE_DONE) RaiseDbError("The query failed");
  return Recordset(std::move(columns), std::move(rows));
}

Recordset Connection::Call(std::string_view procedure, const Args& args) {
  OutputValues ignored;
  return Call(procedure, args, ignored);
}

Recordset Connection::Call(std::string_view procedure, const Args& args, OutputValues& outputs) {
  RequireAccess();
  const Procedure* p = catalog_ ? catalog_->Find(procedure) : nullptr;
  if (p == nullptr) {
    Raise(err::kDatabaseError, "Could not find stored procedure '" + std::string(procedure) + "'.");
  }
  ++stats_.calls;
  return (*p)(*this, args, outputs);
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
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) RaiseDbError("Cannot read the application roles");
  if (hash.empty() ||
      crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) != 0) {
    role_entered_ = false;
    Raise(err::kDatabaseError, std::string(kFailed));
  }
  role_entered_ = true;
}

}  // namespace mdg::db
