// A private PostgreSQL cluster for tests: initdb and pg_ctl in a temporary
// folder, reachable only through a Unix socket in that folder. It starts on
// first use and stops when the test program ends (a GoogleTest global
// environment), so a test program pays for one cluster however many of its
// tests use it.
//
// When the test program runs as root, the cluster belongs to the
// unprivileged user "nobody" (the server refuses to run as root). Its
// superuser logs in without a password; every other login needs its SCRAM
// password.
// When MDG_PG_CLUSTER_CACHE names a folder (ctest sets the build folder's),
// the first program keeps its new cluster there and later ones copy it
// instead of running initdb again.
// The binaries are taken from MDG_PG_BIN, else Debian's
// /usr/lib/postgresql/<version>/bin, else the PATH. Without them, tests that
// need a server skip with the reason:
//
//   auto* server = PostgresServer::Shared();
//   if (!server) GTEST_SKIP() << PostgresServer::Unavailable();
//   std::string db = server->CreateDatabase();   // a fresh, empty database
#pragma once

#include <filesystem>
#include <mutex>
#include <string>

struct pg_conn;
using PGconn = struct pg_conn;

namespace mdg::testing {

class PostgresServer {
 public:
  // The program's cluster, started on first call; nullptr when it cannot run.
  static PostgresServer* Shared();
  // Why Shared() returned nullptr.
  static const std::string& Unavailable();

  // A libpq connection string for the named database, as the cluster's
  // superuser.
  std::string ConnectionString(const std::string& database) const;
  // Creates a new empty database (from `tmpl` when given) and returns its name.
  std::string CreateDatabase(const std::string& tmpl = "");
  // Drops a database, ending its connections.
  void DropDatabase(const std::string& name);
  // Runs one statement as the superuser in the "postgres" database and
  // returns the first value it gives ("" for none); raises on failure.
  std::string Admin(const std::string& sql) const;

  // The server's own log (what it logs of connections and statements).
  std::filesystem::path LogFile() const;

  void Stop();
  ~PostgresServer();

 private:
  PostgresServer() = default;
  bool Start(std::string& why);

  std::filesystem::path dir_;
  std::filesystem::path bin_;
  bool as_nobody_ = false;
  bool running_ = false;
  int databases_ = 0;
  // The superuser's connection to "postgres" that Admin() keeps open.
  mutable PGconn* admin_ = nullptr;
  mutable std::mutex admin_mutex_;
};

}  // namespace mdg::testing
