/*
 * Runs one phase by starting the workstations as child processes and coordinating them through
 * files in the run's folder. Stale signals and records are cleared first, then the children are
 * spawned, and the parent polls until each has either put down its ready file or ended. Writing
 * the start file releases them together; the parent then waits for every remaining child and
 * gathers the requests from their record files.
 */
#include "LoadRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "Workstation.h"

extern char** environ;

namespace mdg::load {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Returns the child's process id, or -1 when it could not be started. The `ops` argument is the
// phase's own limit and is passed on instead of o.ops.
pid_t Spawn(const LoadOptions& o, const fs::path& run_dir, const std::string& phase, int n,
            long ops) {
  const std::vector<std::string> argv = {"/proc/self/exe",
                                         "--workstation",
                                         std::to_string(n),
                                         "--run-dir",
                                         run_dir.string(),
                                         "--phase",
                                         phase,
                                         "--workstations",
                                         std::to_string(o.workstations),
                                         "--controllers",
                                         std::to_string(o.controllers),
                                         "--credentials",
                                         std::to_string(o.credentials),
                                         "--seconds",
                                         std::to_string(o.seconds),
                                         "--ops",
                                         std::to_string(ops),
                                         "--shared",
                                         std::to_string(o.shared_percent),
                                         "--seed",
                                         std::to_string(o.seed)};
  std::vector<char*> args;
  // posix_spawn wants mutable pointers; they point into `argv`, which therefore has to stay alive
  // and unchanged until the call below.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const std::string log = (run_dir / (phase + "-" + std::to_string(n) + ".log")).string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // Runs after descriptor 1 is opened on the log, so errors land in the same file as the normal
  // output.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // The run ignores Ctrl-C so that it can still check the site and stop its
  // cluster; the workstations end on it.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  posix_spawnattr_setsigdefault(&attributes, &interrupt);
  // Without this flag the signal set above is not applied: an ignored signal stays ignored across
  // exec.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

}  // namespace

PhaseResult RunPhase(const LoadOptions& o, const fs::path& run_dir, const std::string& phase,
                     int workstations, long ops) {
  PhaseResult result;
  std::error_code ec;
  // A start file left by an earlier phase would release the new workstations at once, so it goes
  // before any is spawned. The error code overload keeps a file that does not exist from throwing.
  fs::remove(StartSignal(run_dir), ec);
  std::vector<pid_t> pids;
  for (int n = 1; n <= workstations; ++n) {
    fs::remove(ReadySignal(run_dir, n), ec);
    // Records are appended, so an old file would mix earlier requests into this phase.
    fs::remove(RecordsFile(run_dir, phase, n), ec);
  }
  for (int n = 1; n <= workstations; ++n) pids.push_back(Spawn(o, run_dir, phase, n, ops));
  // Every workstation logs on before any starts: the requests overlap from
  // the first one on. One that ends before it is ready counts as failed.
  std::vector<bool> ended(pids.size(), false);
  for (std::size_t i = 0; i < pids.size(); ++i) {
    if (pids[i] < 0) {
      ended[i] = true;
      ++result.failed;
      continue;
    }
    const int n = static_cast<int>(i) + 1;
    while (!fs::exists(ReadySignal(run_dir, n))) {
      int status = 0;
      // WNOHANG lets the loop notice a child that died before getting ready, which would otherwise
      // be polled for forever. A successful waitpid also reaps the child, hence `ended`: its id
      // must not be waited for again below.
      if (::waitpid(pids[i], &status, WNOHANG) == pids[i]) {
        ended[i] = true;
        ++result.failed;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  const auto start = Clock::now();
  std::ofstream(StartSignal(run_dir)) << "go\n";
  for (std::size_t i = 0; i < pids.size(); ++i) {
    if (ended[i]) continue;
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so EINTR means try again.
    while (::waitpid(pids[i], &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++result.failed;
  }
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Failed workstations are read as well: what they recorded before ending still counts.
  for (int n = 1; n <= workstations; ++n) {
    for (Request& r : ReadRequests(RecordsFile(run_dir, phase, n))) {
      result.requests.push_back(std::move(r));
    }
  }
  return result;
}

}  // namespace mdg::load
