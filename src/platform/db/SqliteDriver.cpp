// The SQLite driver: one database file, opened in the calling process.
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <unordered_map>

#include "platform/db/Driver.h"
#include "platform/errors/Error.h"
#include "platform/util/NameCompare.h"

namespace mdg::db {

namespace {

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
// (and may not say so).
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

// Names compare by the same rule in the database as in the program.
int CompareNamesCollation(void*, int a_size, const void* a, int b_size, const void* b) {
  return util::CompareNames(
      std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(a_size)),
      std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(b_size)));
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

[[noreturn]] bool NoSessionLocks() {
  Raise(err::kDatabaseError, "An SQLite database keeps no session locks");
}

class SqliteDriver final : public Driver {
 public:
  SqliteDriver(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
  ~SqliteDriver() override {
    for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
    sqlite3_close_v2(db_);
  }

  Backend backend() const override { return Backend::kSqlite; }
  std::string Location() const override { return path_; }

  long Run(std::string_view sql, const Args& params, Recordset* rows) override {
    if (rows == nullptr) return Steps(sql, params, nullptr, nullptr);
    std::vector<std::string> columns;
    std::vector<Row> read;
    const RowSink keep = [&](Row& row) { read.push_back(std::move(row)); };
    const long changes = Steps(sql, params, &columns, &keep);
    *rows = Recordset(std::move(columns), std::move(read));
    return changes;
  }

  long ForEachRow(std::string_view sql, const Args& params, const RowCallback& each) override {
    std::vector<std::string> columns;
    long delivered = 0;
    const RowSink hand_over = [&](Row& row) {
      each(RowView(columns, row));
      ++delivered;
    };
    Steps(sql, params, &columns, &hand_over);
    return delivered;
  }

  void Begin(bool write) override { Control(write ? "BEGIN IMMEDIATE" : "BEGIN"); }
  void Control(std::string_view sql) override { Run(sql, {}, nullptr); }
  void ControlQuietly(const char* sql) noexcept override {
    sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  }
  bool InTransaction() const override { return sqlite3_get_autocommit(db_) == 0; }

  void SetCommandTimeout(int seconds) override {
    const long long ms = seconds <= 0 ? INT_MAX : static_cast<long long>(seconds) * 1000;
    sqlite3_busy_timeout(db_, ms > INT_MAX ? INT_MAX : static_cast<int>(ms));
  }
  std::int64_t LastInsertRowId() const override { return sqlite3_last_insert_rowid(db_); }

  void LimitGrowth(std::int64_t bytes) override {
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
  bool WritersExcludeOthers() const override { return true; }
  bool HasSessionLocks() const override { return false; }
  bool TakeSessionLock(std::int64_t) override { return NoSessionLocks(); }
  void ReleaseSessionLock(std::int64_t) override { NoSessionLocks(); }
  bool SessionLockHeld(std::int64_t) override { return NoSessionLocks(); }

  // A file that is not a database only shows itself on the first read.
  // The page cache is 32 MB, not SQLite's 2 MB: a save that stores a group's
  // credentials on one controller after another walks the credential index
  // once per controller, and with the index out of the cache each walk read
  // it from the file again (1,000 controllers of 1,000 credentials: 14 s,
  // now 7 s).
  void CheckReadable() {
    char* errmsg = nullptr;
    if (sqlite3_exec(db_,
                     "PRAGMA foreign_keys = ON; PRAGMA cache_size = -32768;"
                     " SELECT count(*) FROM sqlite_master;",
                     nullptr, nullptr, &errmsg) != SQLITE_OK) {
      std::string msg = errmsg ? errmsg : "unknown error";
      sqlite3_free(errmsg);
      Raise(err::kDatabaseError, "Cannot open the database \"" + path_ + "\": " + msg);
    }
  }

 private:
  [[noreturn]] void Fail(std::string_view what, int rc) {
    const int primary = rc & 0xff;
    DriverError e;
    e.busy = primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
    e.ends_transaction = EndsTransaction(rc);
    e.message = std::string(what) + ": " + sqlite3_errmsg(db_) +
                (e.busy ? " (another connection is writing to it)" : "");
    throw e;
  }

  using RowSink = std::function<void(Row&)>;

  // Steps the statement to its end, handing each row to `sink` when given
  // (`columns` receives the names first). Returns the rows a data change
  // affected, -1 for a query. The statement is reset however the steps end,
  // a throwing sink included, so it never stays busy.
  long Steps(std::string_view sql, const Args& params, std::vector<std::string>* columns,
             const RowSink* sink) {
    sqlite3_stmt* stmt = Prepare(sql);
    struct ResetOnExit {
      sqlite3_stmt* stmt;
      ~ResetOnExit() { sqlite3_reset(stmt); }
    } reset{stmt};
    Bind(stmt, params);
    const int n = sqlite3_column_count(stmt);
    if (columns) {
      columns->reserve(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) columns->emplace_back(sqlite3_column_name(stmt, i));
    }
    Row row;
    int rc;
    const sqlite3_int64 changed_before = sqlite3_total_changes64(db_);
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      if (!sink) continue;
      row.clear();
      row.reserve(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) row.push_back(ReadColumn(stmt, i));
      (*sink)(row);
    }
    // A statement that changed no row (a table created, say) leaves the
    // count of the last one that did.
    const int changes = sqlite3_total_changes64(db_) == changed_before ? 0 : sqlite3_changes(db_);
    if (rc != SQLITE_DONE) {
      // The step's error, read before the reset can replace it.
      Fail(sink ? "The query failed" : "The statement failed", rc);
    }
    return sqlite3_stmt_readonly(stmt) ? -1 : changes;
  }

  sqlite3_stmt* Prepare(std::string_view sql) {
    auto it = statements_.find(std::string(sql));
    if (it != statements_.end()) {
      sqlite3_reset(it->second);
      sqlite3_clear_bindings(it->second);
      return it->second;
    }
    // Statements with expanded ID lists differ by their number of
    // placeholders; keep the cache bounded. Every statement runs to its end
    // before the call returns, and the connection runs nothing while a
    // query hands over its rows, so none is in use here.
    if (statements_.size() >= kMaxCachedStatements) {
      for (auto& [text, cached] : statements_) sqlite3_finalize(cached);
      statements_.clear();
    }
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
    if (rc != SQLITE_OK) Fail("Cannot prepare the statement", rc);
    if (stmt == nullptr) Raise(err::kDatabaseError, "The statement is empty");
    // One statement per call: trailing text other than blanks and ';' is
    // refused, so a value can never smuggle in a second statement.
    for (const char* p = tail; p && p < sql.data() + sql.size(); ++p) {
      if (*p != ' ' && *p != '\n' && *p != '\t' && *p != '\r' && *p != ';') {
        sqlite3_finalize(stmt);
        Raise(err::kDatabaseError, "Only one statement may be run at a time");
      }
    }
    return statements_.emplace(std::string(sql), stmt).first->second;
  }

  void Bind(sqlite3_stmt* stmt, const Args& params) {
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (expected != static_cast<int>(params.size())) {
      Raise(err::kDatabaseError, "Wrong number of parameters: the statement takes " +
                                     std::to_string(expected) + ", " +
                                     std::to_string(params.size()) + " given");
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
      if (rc != SQLITE_OK) Raise(err::kDatabaseError, sqlite3_errmsg(db_));
    }
  }

  sqlite3* db_;
  std::string path_;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

}  // namespace

std::unique_ptr<Driver> OpenSqliteDriver(const std::string& path, bool owner) {
  const bool created = owner && CreateOwnerOnlyFile(path);
  sqlite3* handle = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (owner) flags |= SQLITE_OPEN_CREATE;
  const int rc = sqlite3_open_v2(path.c_str(), &handle, flags, nullptr);
  if (rc != SQLITE_OK) {
    std::string msg = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
    sqlite3_close_v2(handle);
    if (created) std::remove(path.c_str());
    Raise(err::kDatabaseError, "Cannot open the database \"" + path + "\": " + msg);
  }
  sqlite3_extended_result_codes(handle, 1);
  // Without it, every statement on a name column fails ("no such collation
  // sequence"), as it does for a tool that does not know the rule: such a
  // tool cannot write names out of their indexes' order.
  const std::string collation(util::kNameCollation);
  if (sqlite3_create_collation_v2(handle, collation.c_str(), SQLITE_UTF8, nullptr,
                                  CompareNamesCollation, nullptr) != SQLITE_OK) {
    std::string msg = sqlite3_errmsg(handle);
    sqlite3_close_v2(handle);
    if (created) std::remove(path.c_str());
    Raise(err::kDatabaseError, "Cannot open the database \"" + path + "\": " + msg);
  }
  auto driver = std::make_unique<SqliteDriver>(handle, path);
  // Wait for another workstation's write before the first read, as every
  // statement does: reading the schema needs the shared lock.
  driver->SetCommandTimeout(30);
  driver->CheckReadable();
  return driver;
}

}  // namespace mdg::db
