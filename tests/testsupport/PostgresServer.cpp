#include "testsupport/PostgresServer.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <vector>

#include "testsupport/TempSite.h"

extern char** environ;

namespace mdg::testing {

namespace {

namespace fs = std::filesystem;

constexpr const char* kSuperuser = "mdg_test_owner";
constexpr const char* kUnprivilegedUser = "nobody";

std::unique_ptr<PostgresServer>& Slot() {
  static std::unique_ptr<PostgresServer> slot;
  return slot;
}
std::string& Reason() {
  static std::string reason;
  return reason;
}
std::once_flag g_started;

// Runs a program (no shell) and waits for it; its output goes to `log`.
int RunProgram(const std::vector<std::string>& argv, const fs::path& log) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The server outlives this call: it must not keep the caller's other files
  // open (a build's lock file held by a test run would stay locked for as
  // long as a left-over server runs).
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The folder of initdb and pg_ctl, or empty.
fs::path FindBinaries() {
  if (const char* env = std::getenv("MDG_PG_BIN"); env && *env) return env;
  std::error_code ec;
  fs::path best;
  int best_version = -1;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    const fs::path bin = entry.path() / "bin";
    const int version = std::atoi(entry.path().filename().c_str());
    if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl") && version > best_version) {
      best = bin;
      best_version = version;
    }
  }
  if (!best.empty()) return best;
  if (const char* path = std::getenv("PATH")) {
    std::string all(path);
    std::size_t start = 0;
    while (start <= all.size()) {
      const std::size_t end = all.find(':', start);
      const fs::path dir = all.substr(start, end == std::string::npos ? end : end - start);
      if (!dir.empty() && fs::exists(dir / "initdb") && fs::exists(dir / "pg_ctl")) return dir;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return {};
}

std::string Tail(const fs::path& log) {
  std::ifstream in(log);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return all.size() > 600 ? all.substr(all.size() - 600) : all;
}

// Where a fresh cluster made by `initdb` is kept for the next test program,
// or empty when MDG_PG_CLUSTER_CACHE names no folder. The name tells the
// binaries and the arguments apart, so a cluster is only ever reused by the
// initdb that made it.
fs::path CachedCluster(const std::vector<std::string>& initdb) {
  const char* folder = std::getenv("MDG_PG_CLUSTER_CACHE");
  if (folder == nullptr || *folder == '\0') return {};
  std::string key;
  for (std::size_t i = 0; i < initdb.size(); ++i) {
    if (i != 2) key += initdb[i] + '\n';  // all but the data folder
  }
  std::error_code ec;
  const auto built = fs::last_write_time(initdb.front(), ec);
  key += std::to_string(built.time_since_epoch().count());
  key += "\nuid " + std::to_string(::geteuid());  // who owns the copies
  char name[32];
  std::snprintf(name, sizeof name, "cluster-%016zx", std::hash<std::string>{}(key));
  return fs::path(folder) / name;
}

// Copies a kept cluster into `data`, owners and modes as they are; false
// when there is none yet or the copy failed (what it left is removed).
bool CopyCluster(const fs::path& cached, const fs::path& data, const fs::path& log) {
  std::error_code ec;
  if (!fs::exists(cached / "PG_VERSION", ec)) return false;
  if (RunProgram({"cp", "-a", "--", cached.string(), data.string()}, log) == 0) return true;
  fs::remove_all(data, ec);
  return false;
}

// Keeps a copy of the new cluster in `data` for the next test program. The
// copy is made under a name of its own and renamed into place, so another
// program never sees half a cluster; when two programs race, one copy wins.
void KeepCluster(const fs::path& data, const fs::path& cached, const fs::path& log) {
  std::error_code ec;
  fs::create_directories(cached.parent_path(), ec);
  const fs::path scratch = cached.string() + ".new-" + std::to_string(::getpid());
  if (RunProgram({"cp", "-a", "--", data.string(), scratch.string()}, log) != 0 ||
      ::rename(scratch.c_str(), cached.c_str()) != 0) {
    fs::remove_all(scratch, ec);
  }
}

// Stops the program's cluster after the last test.
class StopServerEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    if (Slot()) Slot()->Stop();
  }
};

}  // namespace

PostgresServer* PostgresServer::Shared() {
  std::call_once(g_started, [] {
    std::unique_ptr<PostgresServer> server(new PostgresServer());
    std::string why;
    if (server->Start(why)) {
      Slot() = std::move(server);
      ::testing::AddGlobalTestEnvironment(new StopServerEnvironment);
    } else {
      Reason() = "no PostgreSQL server for the tests: " + why;
    }
  });
  return Slot().get();
}

const std::string& PostgresServer::Unavailable() {
  return Reason();
}

bool PostgresServer::Start(std::string& why) {
  bin_ = FindBinaries();
  if (bin_.empty()) {
    why = "initdb and pg_ctl were not found (install the postgresql package, or set MDG_PG_BIN)";
    return false;
  }
  dir_ = MakeTempDir("mdg-pg");
  const fs::path data = dir_ / "data";
  const fs::path log = dir_ / "server.log";
  std::vector<std::string> as;
  if (::geteuid() == 0) {
    const passwd* pw = ::getpwnam(kUnprivilegedUser);
    if (pw == nullptr) {
      why = std::string("running as root, and there is no user \"") + kUnprivilegedUser + "\"";
      return false;
    }
    if (::chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
      why = "cannot hand the cluster's folder to " + std::string(kUnprivilegedUser);
      return false;
    }
    as = {"runuser", "-u", kUnprivilegedUser, "--"};
    as_nobody_ = true;
  }
  const auto run = [&](std::vector<std::string> argv) {
    argv.insert(argv.begin(), as.begin(), as.end());
    return RunProgram(argv, log);
  };
  // Throw-away data: no sync to disk, no TCP port, only the folder's socket.
  const std::vector<std::string> initdb = {(bin_ / "initdb").string(),
                                           "-D",
                                           data.string(),
                                           "-U",
                                           kSuperuser,
                                           "--auth=trust",
                                           "--encoding=UTF8",
                                           "--locale=C.UTF-8",
                                           "--no-sync"};
  const fs::path cached = CachedCluster(initdb);
  if (cached.empty() || !CopyCluster(cached, data, log)) {
    if (run(initdb) != 0) {
      why = "initdb failed: " + Tail(log);
      return false;
    }
    if (!cached.empty()) KeepCluster(data, cached, log);
  }
  // The superuser (the tests' database owner) logs in without a password;
  // every other login, the sites' application roles among them, must give
  // its SCRAM password, so a wrong one is refused as on a real server.
  {
    std::ofstream hba(data / "pg_hba.conf", std::ios::trunc);
    hba << "local all " << kSuperuser << " trust\nlocal all all scram-sha-256\n";
    if (!hba) {
      why = "cannot write pg_hba.conf";
      return false;
    }
  }
  const std::string options = "-c listen_addresses='' -c unix_socket_directories='" +
                              dir_.string() +
                              "' -c fsync=off -c synchronous_commit=off -c full_page_writes=off"
                              " -c max_connections=200";
  if (run({(bin_ / "pg_ctl").string(), "-D", data.string(), "-l", (dir_ / "postgres.log").string(),
           "-o", options, "-w", "-t", "60", "start"}) != 0) {
    why = "the server did not start: " + Tail(log) + Tail(dir_ / "postgres.log");
    return false;
  }
  running_ = true;
  return true;
}

void PostgresServer::Stop() {
  {
    const std::lock_guard<std::mutex> lock(admin_mutex_);
    PQfinish(admin_);
    admin_ = nullptr;
  }
  if (running_) {
    std::vector<std::string> argv = {(bin_ / "pg_ctl").string(),
                                     "-D",
                                     (dir_ / "data").string(),
                                     "-m",
                                     "immediate",
                                     "-w",
                                     "stop"};
    if (as_nobody_) argv.insert(argv.begin(), {"runuser", "-u", kUnprivilegedUser, "--"});
    RunProgram(argv, dir_ / "server.log");
    running_ = false;
  }
  if (!dir_.empty()) {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    dir_.clear();
  }
}

std::filesystem::path PostgresServer::LogFile() const {
  return dir_ / "postgres.log";
}

PostgresServer::~PostgresServer() {
  Stop();
}

std::string PostgresServer::ConnectionString(const std::string& database) const {
  return "host=" + dir_.string() + " port=5432 user=" + kSuperuser + " dbname=" + database;
}

std::string PostgresServer::Admin(const std::string& sql) const {
  // One connection serves every statement: a new backend costs the server
  // more than creating or dropping a database does.
  const std::lock_guard<std::mutex> lock(admin_mutex_);
  // Without the cluster the connection string names no socket folder, and
  // libpq would try the system's default server.
  if (!running_) throw std::runtime_error(sql + ": the test cluster has stopped");
  // A connection a test ended is opened again before the statement; a
  // statement that failed is never sent twice.
  if (admin_ == nullptr || PQstatus(admin_) != CONNECTION_OK) {
    PQfinish(admin_);
    admin_ = PQconnectdb(ConnectionString("postgres").c_str());
    if (PQstatus(admin_) != CONNECTION_OK) {
      throw std::runtime_error(sql + ": " + PQerrorMessage(admin_));
    }
    // Its warnings (a backend that ended before it was told to) are no
    // test's business.
    PQsetNoticeProcessor(
        admin_, [](void*, const char*) {}, nullptr);
  }
  PGresult* r = PQexec(admin_, sql.c_str());
  const ExecStatusType status = PQresultStatus(r);
  std::string error;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    // Without a result (no memory, a lost connection) the connection says why.
    error = r != nullptr ? PQresultErrorMessage(r) : PQerrorMessage(admin_);
    if (error.empty()) error = PQresStatus(status);
  }
  const std::string value = PQntuples(r) > 0 && PQnfields(r) > 0 ? PQgetvalue(r, 0, 0) : "";
  PQclear(r);
  if (!error.empty()) throw std::runtime_error(sql + ": " + error);
  return value;
}

namespace {

// The cluster's database names go into statements as they are: only names
// this class made are accepted.
void RequireOwnDatabase(const std::string& name) {
  static const std::regex kOwn("mdg_test_[0-9]+");
  if (!std::regex_match(name, kOwn)) {
    throw std::invalid_argument("not a test cluster's database: " + name);
  }
}

}  // namespace

std::string PostgresServer::CreateDatabase(const std::string& tmpl) {
  if (!tmpl.empty()) RequireOwnDatabase(tmpl);
  const std::string name = "mdg_test_" + std::to_string(++databases_);
  Admin("CREATE DATABASE " + name + (tmpl.empty() ? "" : " TEMPLATE " + tmpl) +
        " STRATEGY FILE_COPY");
  return name;
}

void PostgresServer::DropDatabase(const std::string& name) {
  RequireOwnDatabase(name);
  // DROP DATABASE ... WITH (FORCE) ends the database's connections, then
  // sleeps a tenth of a second whenever one is still going; ending them here
  // and watching them go takes a few milliseconds instead. (A test's own
  // connections are often still open, or only just closed.)
  const std::string others =
      "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
      " WHERE datname = '" +
      name + "'";
  for (int wait = 0; wait < 1000 && Admin(others) != "0"; ++wait) ::usleep(1000);
  Admin("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

}  // namespace mdg::testing
