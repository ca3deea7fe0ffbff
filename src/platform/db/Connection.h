// One connection to the site database: the component's stand-in for an ADO
// connection, over SQLite.
//
// It executes statements, reads rows and calls the database's procedures by
// name, always with bound parameters: no value is ever spliced into SQL text.
// A connection opened for the component (not as the database owner) refuses
// every statement until it has entered the application role with the right
// password.
//
// A Connection is used by one thread at a time. It is not copyable.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/db/ProcedureCatalog.h"
#include "platform/db/Recordset.h"

struct sqlite3;

namespace mdg::db {

enum class CursorLocation { kServer = 2, kClient = 3 };

// Counters for benchmarks: every statement the layer runs, and procedure calls.
struct Stats {
  std::uint64_t statements = 0;
  std::uint64_t calls = 0;
};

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
  // Opens "sqlite:PATH". Raises an error for a malformed string or a database
  // that cannot be opened.
  static std::unique_ptr<Connection> Open(std::string_view connection_string,
                                          OpenOptions options = {});
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs a statement whose rows are not needed; returns the rows affected.
  long Execute(std::string_view sql, const Args& params = {});
  // Runs a query and returns all of its rows.
  Recordset Query(std::string_view sql, const Args& params = {});
  // Calls a database procedure by name (ignoring case).
  Recordset Call(std::string_view procedure, const Args& args = {});
  Recordset Call(std::string_view procedure, const Args& args, OutputValues& outputs);

  // Enters the named application role. Raises an error when the role does
  // not exist or the password is wrong; the password appears in no message.
  void EnterApplicationRole(std::string_view role, std::string_view password);
  bool InApplicationRole() const { return role_entered_; }

  // Seconds a statement waits for a lock held by another connection; 0 waits
  // without limit.
  int CommandTimeout() const { return command_timeout_; }
  void SetCommandTimeout(int seconds);
  int ConnectionTimeout() const { return connection_timeout_; }
  void SetConnectionTimeout(int seconds) { connection_timeout_ = seconds; }
  CursorLocation GetCursorLocation() const { return cursor_location_; }
  void SetCursorLocation(CursorLocation location) { cursor_location_ = location; }

  bool InTransaction() const;
  std::int64_t LastInsertRowId() const;
  const Stats& stats() const { return stats_; }
  void ResetStats() { stats_ = {}; }
  const std::string& connection_string() const { return connection_string_; }
  const std::string& path() const { return path_; }

  void SetProcedureCatalog(std::shared_ptr<const ProcedureCatalog> catalog) {
    catalog_ = std::move(catalog);
  }

 private:
  Connection(sqlite3* handle, std::string connection_string, std::string path, bool owner,
             std::shared_ptr<const ProcedureCatalog> catalog);
  void RequireAccess() const;
  struct Statement;
  Statement& Prepare(std::string_view sql);
  [[noreturn]] void RaiseDbError(std::string_view what) const;

  sqlite3* db_;
  std::string connection_string_;
  std::string path_;
  bool owner_;
  bool role_entered_ = false;
  int command_timeout_ = 30;
  int connection_timeout_ = 15;
  CursorLocation cursor_location_ = CursorLocation::kServer;
  std::shared_ptr<const ProcedureCatalog> catalog_;
  Stats stats_;
  struct Cache;
  std::unique_ptr<Cache> cache_;
};

}  // namespace mdg::db
