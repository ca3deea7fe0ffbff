// The PostgreSQL driver: a site database on a shared server, over libpq.
//
// What it does so that the connection behaves as on SQLite:
// - placeholders: `?` and `?N` become `$N` (NumberedPlaceholders.h); numbers
//   go as bigint and double precision, text and NULL without a declared
//   type, so the server takes their type from where they are used (a NULL
//   that nothing gives a type, as in `? IS NULL` alone, is sent again as a
//   bigint);
// - a failed statement inside a transaction leaves the transaction as it
//   was (each statement runs in a savepoint of its own there), where the
//   server would otherwise refuse everything until the transaction ends;
// - a writer begins with the site's write lock taken (a transaction-level
//   advisory lock), as SQLite's BEGIN IMMEDIATE takes the file's;
// - the command timeout bounds how long a statement waits for another
//   connection's locks (the server's lock_timeout), as SQLite's busy
//   timeout bounds its wait for the file's lock: a statement that is
//   working, however long, is not cut off. Running out of it, a deadlock or
//   a cancelled statement is "busy": the caller may try again;
// - a lost server connection ends the transaction;
// - the server's JIT compiler is off for the session: the site's statements
//   run in milliseconds, and compiling one of the larger checks (the
//   conflict queries' nested subqueries) took seconds each time it ran;
// - session locks are the server's session-level advisory locks, in a class
//   of their own (the two-number form: the class, then the key), which the
//   server releases when the connection ends.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <unordered_map>

#include "platform/db/Driver.h"
#include "platform/db/LibPq.h"
#include "platform/db/NumberedPlaceholders.h"
#include "platform/db/ServerLogin.h"
#include "platform/errors/Error.h"

namespace mdg::db {

namespace {

// The site's write lock: every writer takes it at its transaction's start.
constexpr const char* kWriteLock = "SELECT pg_advisory_xact_lock(7170388, 1)";
// The class of the session locks; keys are 32-bit.
constexpr const char* kSessionLockClass = "7170389";
constexpr const char* kTakeSessionLock = "SELECT pg_try_advisory_lock($1::integer, $2::integer)";
constexpr const char* kReleaseSessionLock = "SELECT pg_advisory_unlock($1::integer, $2::integer)";
constexpr const char* kSessionLockHeld =
    "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND granted"
    " AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"
    " AND classid = $1::integer::oid AND objid = $2::integer::oid AND objsubid = 2";
constexpr const char* kStatementSavepoint = "SAVEPOINT mdg_statement";
constexpr const char* kReleaseStatement = "RELEASE SAVEPOINT mdg_statement";
constexpr const char* kUndoStatement =
    "ROLLBACK TO SAVEPOINT mdg_statement; RELEASE SAVEPOINT mdg_statement";

// Type OIDs of the built-in types read as numbers.
constexpr Oid kUntyped = 0;
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kNumeric = 1700;

struct ResultDeleter {
  void operator()(PGresult* r) const { Pq().PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

bool IsBusy(std::string_view state) {
  return state == "55P03" /* lock_not_available */ || state == "57014" /* query_canceled */ ||
         state == "40P01" /* deadlock_detected */ || state == "40001" /* serialization_failure */;
}

bool EndsConnection(std::string_view state) {
  return state.substr(0, 2) == "08" || state.substr(0, 3) == "57P";
}

Value ReadValue(const PGresult* r, int row, int col) {
  if (Pq().PQgetisnull(r, row, col)) return Value();
  const char* text = Pq().PQgetvalue(r, row, col);
  switch (Pq().PQftype(r, col)) {
    case kBool:
      return Value(text[0] == 't' ? 1 : 0);
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
      return Value(std::strtoll(text, nullptr, 10));
    case kFloat4:
    case kFloat8:
      return Value(std::strtod(text, nullptr));
    case kNumeric: {
      const std::string_view s(text);
      if (s.find_first_of(".eEN") == std::string_view::npos) {
        return Value(std::strtoll(text, nullptr, 10));
      }
      return Value(std::strtod(text, nullptr));
    }
    default:
      return Value(std::string(text, static_cast<std::size_t>(Pq().PQgetlength(r, row, col))));
  }
}

std::string ValueText(const Value& v) {
  if (v.IsInteger()) return std::to_string(v.integer());
  if (v.IsReal()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", v.real());
    return buf;
  }
  return v.text();
}

class PostgresDriver final : public Driver {
 public:
  explicit PostgresDriver(PGconn* pg) : pg_(pg) {}
  ~PostgresDriver() override { Pq().PQfinish(pg_); }

  Backend backend() const override { return Backend::kPostgres; }
  std::string Location() const override {
    const char* host = Pq().PQhost(pg_);
    return std::string(Pq().PQdb(pg_)) + "@" + (host ? host : "");
  }

  long Run(std::string_view sql, const Args& params, Recordset* rows) override {
    Bound bound = Bind(sql, params);
    const bool guarded = Pq().PQtransactionStatus(pg_) == PQTRANS_INTRANS;
    Result r = Attempt(bound, guarded);
    if (IsIndeterminate(r.get())) {
      TypeNulls(bound, params);
      r = Attempt(bound, guarded);
    }
    const ExecStatusType status = Pq().PQresultStatus(r.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      throw ErrorOf(r.get(), rows ? "The query failed" : "The statement failed");
    }
    if (rows) *rows = ReadRows(r.get());
    if (status == PGRES_TUPLES_OK) return -1;
    const std::string_view command = Pq().PQcmdStatus(r.get());
    for (std::string_view dml : {"INSERT", "UPDATE", "DELETE", "MERGE"}) {
      if (command.substr(0, dml.size()) == dml) return std::atol(Pq().PQcmdTuples(r.get()));
    }
    return 0;
  }

  long ForEachRow(std::string_view sql, const Args& params, const RowCallback& each) override {
    Bound bound = Bind(sql, params);
    const bool guarded = Pq().PQtransactionStatus(pg_) == PQTRANS_INTRANS;
    for (bool retried = false;; retried = true) {
      if (guarded) Exec(kStatementSavepoint, "The query failed");
      long delivered = 0;
      Result failure;
      try {
        failure = Stream(bound, each, delivered);
      } catch (...) {
        // The callback stopped the query: its savepoint goes, and with it
        // the error state the cancel may have left.
        if (guarded) {
          ControlQuietly(Pq().PQtransactionStatus(pg_) == PQTRANS_INERROR ? kUndoStatement
                                                                          : kReleaseStatement);
        }
        throw;
      }
      if (!failure) {
        if (guarded && Pq().PQtransactionStatus(pg_) == PQTRANS_INTRANS) {
          Exec(kReleaseStatement, "The query failed");
        }
        return delivered;
      }
      if (guarded) UndoFailedStatement(failure.get());
      if (retried || delivered > 0 || !IsIndeterminate(failure.get())) {
        throw ErrorOf(failure.get(), "The query failed");
      }
      TypeNulls(bound, params);
    }
  }

  void Begin(bool write) override {
    Exec("BEGIN", "Cannot begin the transaction");
    if (!write) return;
    Result r(Pq().PQexec(pg_, kWriteLock));
    if (Pq().PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
      DriverError e = ErrorOf(r.get(), "Cannot take the site's write lock");
      ControlQuietly("ROLLBACK");
      throw e;
    }
  }

  void Control(std::string_view sql) override {
    Exec(std::string(sql).c_str(), "The statement failed");
  }
  void ControlQuietly(const char* sql) noexcept override {
    PGresult* r = Pq().PQexec(pg_, sql);
    Pq().PQclear(r);
  }
  bool InTransaction() const override {
    const auto status = Pq().PQtransactionStatus(pg_);
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
  }

  void SetCommandTimeout(int seconds) override {
    const std::string ms = std::to_string(seconds <= 0 ? 0LL : seconds * 1000LL);
    const char* values[] = {ms.c_str()};
    Result r(Pq().PQexecParams(pg_, "SELECT set_config('lock_timeout', $1, false)", 1, nullptr,
                               values, nullptr, nullptr, 0));
    if (Pq().PQresultStatus(r.get()) != PGRES_TUPLES_OK) {
      throw ErrorOf(r.get(), "Cannot set the command timeout");
    }
  }

  std::int64_t LastInsertRowId() const override {
    Raise(err::kDatabaseError, "The last inserted row's ID is not kept on PostgreSQL");
  }
  void LimitGrowth(std::int64_t) override {
    Raise(err::kDatabaseError, "A PostgreSQL database's size is limited by its server");
  }
  std::string PasswordVerifier(std::string_view role, std::string_view password) override {
    const std::string r(role), p(password);
    char* verifier = Pq().PQencryptPasswordConn(pg_, p.c_str(), r.c_str(), "scram-sha-256");
    if (verifier == nullptr) {
      throw DriverError{
          "Cannot make the password's verifier: " + std::string(Pq().PQerrorMessage(pg_)), false,
          false};
    }
    std::string text = verifier;
    Pq().PQfreemem(verifier);
    return text;
  }

  bool WritersExcludeOthers() const override { return false; }
  bool HasSessionLocks() const override { return true; }
  bool TakeSessionLock(std::int64_t key) override {
    return SessionLockQuery(kTakeSessionLock, key, "Cannot take the session lock") == "t";
  }
  void ReleaseSessionLock(std::int64_t key) override {
    SessionLockQuery(kReleaseSessionLock, key, "Cannot release the session lock");
  }
  bool SessionLockHeld(std::int64_t key) override {
    return SessionLockQuery(kSessionLockHeld, key, "Cannot read the session locks") != "0";
  }

 private:
  // A statement's text with `$N` placeholders and its values as libpq takes
  // them (`values` point into `texts`).
  struct Bound {
    std::string text;
    std::vector<std::string> texts;
    std::vector<const char*> values;
    std::vector<Oid> types;
  };

  // Runs the statement once; inside a transaction, in a savepoint of its own
  // that a failure rolls back to (or the transaction ends when it cannot).
  Result Attempt(const Bound& bound, bool guarded) {
    if (!guarded) {
      return Result(Pq().PQexecParams(pg_, bound.text.c_str(),
                                      static_cast<int>(bound.values.size()), bound.types.data(),
                                      bound.values.data(), nullptr, nullptr, 0));
    }
    Result r = RunInSavepoint(bound);
    const ExecStatusType status = Pq().PQresultStatus(r.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) UndoFailedStatement(r.get());
    return r;
  }

  // Sends the savepoint, the statement and the savepoint's release in one
  // pipeline, so that a statement inside a transaction costs one round trip
  // to the server, not three. Returns the statement's result; when it fails,
  // the server skips the release and the transaction waits to be rolled
  // back to the savepoint.
  Result RunInSavepoint(const Bound& bound) {
    if (Pq().PQenterPipelineMode(pg_) != 1) throw ErrorOf(nullptr, "The statement failed");
    const bool sent = Send(kStatementSavepoint, nullptr) && Send(bound.text.c_str(), &bound) &&
                      Send(kReleaseStatement, nullptr) && Pq().PQpipelineSync(pg_) == 1;
    Result results[3];
    bool synced = false;
    if (sent) {
      for (Result& result : results) {
        // Each command's result, then the null that ends it.
        while (PGresult* raw = Pq().PQgetResult(pg_)) {
          if (!result)
            result.reset(raw);
          else
            Pq().PQclear(raw);
        }
      }
      Result sync(Pq().PQgetResult(pg_));
      synced = sync && Pq().PQresultStatus(sync.get()) == PGRES_PIPELINE_SYNC;
    }
    if (synced) Pq().PQexitPipelineMode(pg_);
    if (!synced || Pq().PQpipelineStatus(pg_) != PQ_PIPELINE_OFF) {
      // The connection failed mid-way: nothing more can run on it.
      throw ErrorOf(nullptr, "The statement failed");
    }
    const auto failed = [](const Result& r) {
      const ExecStatusType status = r ? Pq().PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
      return status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
    };
    if (failed(results[0])) throw ErrorOf(results[0].get(), "The statement failed");
    // A statement may end the transaction itself (a COMMIT or ROLLBACK sent
    // as text): its savepoint is then gone with it, and the release fails.
    if (!failed(results[1]) && failed(results[2]) &&
        Pq().PQtransactionStatus(pg_) != PQTRANS_IDLE) {
      throw ErrorOf(results[2].get(), "The statement failed");
    }
    return std::move(results[1]);
  }

  // Queues one command of a pipeline, with the statement's values when given.
  bool Send(const char* sql, const Bound* bound) {
    if (bound == nullptr) {
      return Pq().PQsendQueryParams(pg_, sql, 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    }
    return Pq().PQsendQueryParams(pg_, sql, static_cast<int>(bound->values.size()),
                                  bound->types.data(), bound->values.data(), nullptr, nullptr,
                                  0) == 1;
  }

  // Rolls the transaction back to the failed statement's savepoint; when
  // even that fails, the transaction is gone.
  void UndoFailedStatement(const PGresult* failed) {
    if (Pq().PQtransactionStatus(pg_) != PQTRANS_INERROR) return;
    Result undo(Pq().PQexec(pg_, kUndoStatement));
    if (Pq().PQresultStatus(undo.get()) != PGRES_COMMAND_OK) {
      DriverError e = ErrorOf(failed, "The statement failed");
      e.ends_transaction = true;
      throw e;
    }
  }

  Bound Bind(std::string_view sql, const Args& params) {
    const NumberedStatement& statement = Numbered(sql);
    if (statement.parameters != static_cast<int>(params.size())) {
      Raise(err::kDatabaseError, "Wrong number of parameters: the statement takes " +
                                     std::to_string(statement.parameters) + ", " +
                                     std::to_string(params.size()) + " given");
    }
    Bound b;
    b.text = statement.text;
    b.texts.reserve(params.size());
    for (const Value& v : params) b.texts.push_back(v.IsNull() ? std::string() : ValueText(v));
    for (std::size_t i = 0; i < params.size(); ++i) {
      b.values.push_back(params[i].IsNull() ? nullptr : b.texts[i].c_str());
      const Value& v = params[i];
      b.types.push_back(v.IsInteger() ? kInt8 : v.IsReal() ? kFloat8 : kUntyped);
    }
    return b;
  }

  // Sends a NULL that nothing gave a type again as a bigint.
  static void TypeNulls(Bound& bound, const Args& params) {
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (params[i].IsNull()) bound.types[i] = kInt8;
    }
  }

  // Sends the query in single-row mode and hands each row to `each` as it
  // arrives, counting them in `delivered`. Reads the results to their end
  // whatever happens, so the connection is ready for the next statement.
  // Returns the failed result, or none. When `each` throws, the query is
  // cancelled and the exception passes on once the results are read.
  Result Stream(const Bound& bound, const RowCallback& each, long& delivered) {
    if (Pq().PQsendQueryParams(pg_, bound.text.c_str(), static_cast<int>(bound.values.size()),
                               bound.types.data(), bound.values.data(), nullptr, nullptr, 0) == 0) {
      throw ErrorOf(nullptr, "The query failed");
    }
    Pq().PQsetSingleRowMode(pg_);
    Result failure;
    std::exception_ptr stopped;
    std::vector<std::string> columns;
    Row row;
    while (PGresult* raw = Pq().PQgetResult(pg_)) {
      Result r(raw);
      const ExecStatusType status = Pq().PQresultStatus(raw);
      if (status == PGRES_SINGLE_TUPLE && !stopped) {
        const int n = Pq().PQnfields(raw);
        if (columns.empty()) {
          for (int i = 0; i < n; ++i) columns.emplace_back(Pq().PQfname(raw, i));
        }
        row.clear();
        for (int i = 0; i < n; ++i) row.push_back(ReadValue(raw, 0, i));
        try {
          each(RowView(columns, row));
          ++delivered;
        } catch (...) {
          stopped = std::current_exception();
          Cancel();
        }
      } else if (status != PGRES_SINGLE_TUPLE && status != PGRES_TUPLES_OK &&
                 status != PGRES_COMMAND_OK && !failure) {
        failure = std::move(r);
      }
    }
    if (stopped) std::rethrow_exception(stopped);
    if (!failure && Pq().PQstatus(pg_) != CONNECTION_OK) throw ErrorOf(nullptr, "The query failed");
    return failure;
  }

  // Asks the server to stop the running query; the rows already on their
  // way are still read (and dropped).
  void Cancel() noexcept {
    PGcancel* cancel = Pq().PQgetCancel(pg_);
    if (cancel == nullptr) return;
    char error[256];
    Pq().PQcancel(cancel, error, sizeof error);
    Pq().PQfreeCancel(cancel);
  }

  // Runs a session lock statement on the lock `key`; returns its one value.
  // Inside a transaction it runs in a savepoint of its own, like every
  // statement, so a failure leaves the transaction as it was.
  std::string SessionLockQuery(const char* sql, std::int64_t key, std::string_view what) {
    if (key < 0 || key > 2147483647) Raise(err::kOverflow, "Overflow");
    Bound bound;
    bound.text = sql;
    bound.texts = {kSessionLockClass, std::to_string(key)};
    bound.values = {bound.texts[0].c_str(), bound.texts[1].c_str()};
    bound.types = {kUntyped, kUntyped};
    const bool guarded = Pq().PQtransactionStatus(pg_) == PQTRANS_INTRANS;
    Result r = Attempt(bound, guarded);
    if (Pq().PQresultStatus(r.get()) != PGRES_TUPLES_OK || Pq().PQntuples(r.get()) != 1) {
      throw ErrorOf(r.get(), what);
    }
    return Pq().PQgetvalue(r.get(), 0, 0);
  }

  static bool IsIndeterminate(const PGresult* r) {
    const char* state = Pq().PQresultErrorField(r, PG_DIAG_SQLSTATE);
    // ambiguous_parameter, indeterminate_datatype
    return state != nullptr &&
           (std::string_view(state) == "42P08" || std::string_view(state) == "42P18");
  }

  DriverError ErrorOf(const PGresult* r, std::string_view what) const {
    DriverError e;
    const char* state = r ? Pq().PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    const char* primary = r ? Pq().PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    const std::string_view code = state ? state : "";
    e.busy = IsBusy(code);
    e.ends_transaction = EndsConnection(code) || Pq().PQstatus(pg_) != CONNECTION_OK;
    std::string msg = primary ? primary : Pq().PQerrorMessage(pg_);
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    e.message =
        std::string(what) + ": " + msg + (e.busy ? " (another connection is writing to it)" : "");
    return e;
  }

  void Exec(const char* sql, std::string_view what) {
    Result r(Pq().PQexec(pg_, sql));
    const ExecStatusType status = Pq().PQresultStatus(r.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw ErrorOf(r.get(), what);
  }

  const NumberedStatement& Numbered(std::string_view sql) {
    auto it = statements_.find(std::string(sql));
    if (it != statements_.end()) return it->second;
    if (statements_.size() >= kMaxCachedStatements) statements_.clear();
    return statements_.emplace(std::string(sql), NumberPlaceholders(sql)).first->second;
  }

  static Recordset ReadRows(const PGresult* r) {
    const int n = Pq().PQnfields(r);
    const int count = Pq().PQntuples(r);
    std::vector<std::string> columns;
    columns.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) columns.emplace_back(Pq().PQfname(r, i));
    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int row = 0; row < count; ++row) {
      Row values;
      values.reserve(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) values.push_back(ReadValue(r, row, i));
      rows.push_back(std::move(values));
    }
    return Recordset(std::move(columns), std::move(rows));
  }

  PGconn* pg_;
  std::unordered_map<std::string, NumberedStatement> statements_;
};

void IgnoreNotice(void*, const char*) {}

}  // namespace

std::unique_ptr<Driver> OpenPostgresDriver(const std::string& conninfo, int connect_timeout,
                                           const ServerLogin* login) {
  // The string's own settings win, except the encoding (text is UTF-8) and
  // the login: later keys override what the string says.
  const std::string timeout = std::to_string(connect_timeout > 0 ? connect_timeout : 0);
  const std::string user = login ? std::string(login->user) : std::string();
  std::string password = login ? std::string(login->password) : std::string();
  std::vector<const char*> keys = {"connect_timeout", "dbname", "client_encoding"};
  std::vector<const char*> values = {timeout.c_str(), conninfo.c_str(), "UTF8"};
  if (login) {
    keys.insert(keys.end(), {"user", "password"});
    values.insert(values.end(), {user.c_str(), password.c_str()});
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  PGconn* pg = Pq().PQconnectdbParams(keys.data(), values.data(), 1);
  std::fill(password.begin(), password.end(), '\0');
  if (pg == nullptr) Raise(err::kDatabaseError, "Cannot connect to the database server");
  if (Pq().PQstatus(pg) != CONNECTION_OK) {
    // libpq's message names the server, never the password; a malformed
    // string's may quote the string.
    std::string msg = HidePasswords(Pq().PQerrorMessage(pg), conninfo);
    Pq().PQfinish(pg);
    while (!msg.empty() && (msg.back() == '\n' || msg.back() == ' ')) msg.pop_back();
    Raise(err::kDatabaseError, "Cannot connect to the database server: " + msg);
  }
  Pq().PQsetNoticeProcessor(pg, IgnoreNotice, nullptr);
  auto driver = std::make_unique<PostgresDriver>(pg);
  driver->Control("SET jit = off");
  return driver;
}

}  // namespace mdg::db
