// Makes the site that workstation_race.sh races on: the demo site, as
// `mdg demo --dir FOLDER` makes it, but with the cheap password hash. Every
// command of the race logs on; the race is about the site's locks and zones,
// and the interactive hash would spend most of each round on logging on.
//
//   race_site FOLDER              the site file FOLDER/site.db, its client
//                                 files beside it
//   race_site FOLDER SERVER_SITE  the site on that empty server database,
//                                 its client files in the user's config
//   race_site --server PROGRAM [ARGS...]
//                                 starts a private PostgreSQL cluster with
//                                 an empty database, runs PROGRAM with
//                                 MDG_RACE_DB naming that database, stops
//                                 the cluster and exits with PROGRAM's code
//                                 (77 when no cluster can run here)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>

#include "database/Catalog.h"
#include "database/demo/DemoSite.h"
#include "host/client/SiteLocation.h"
#include "host/client/SiteSetup.h"
#include "testsupport/PostgresServer.h"

namespace {

namespace hostapp = mdg::hostapp;
using mdg::testing::PostgresServer;

constexpr int kSkipped = 77;

void MakeSite(const std::string& site, hostapp::ClientFilesAt at) {
  mdg::database::InstallCatalog();
  hostapp::CreateSite(
      site, hostapp::SettingsForSite(site, {}, at),
      [](mdg::db::Connection& owner) { mdg::database::GenerateDemoSite(owner, 1); },
      mdg::database::HashCost::kTestOnly);
}

volatile sig_atomic_t g_stop_signal = 0;

void NoteStop(int signal) {
  g_stop_signal = signal;
}

// Runs argv as a child and waits for it. A SIGTERM or SIGINT to this
// process is passed on to the child (its process group), so that the
// cluster is still stopped when ctest ends the test early.
int RunChild(char** argv) {
  struct sigaction on_stop {};
  on_stop.sa_handler = NoteStop;
  sigemptyset(&on_stop.sa_mask);
  sigaction(SIGTERM, &on_stop, nullptr);
  sigaction(SIGINT, &on_stop, nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    ::setpgid(0, 0);
    ::execvp(argv[0], argv);
    std::cerr << "race_site: cannot run " << argv[0] << "\n";
    ::_exit(127);
  }
  ::setpgid(pid, pid);
  int status = 0;
  bool passed_on = false;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return 2;
    if (g_stop_signal != 0 && !passed_on) {
      ::kill(-pid, SIGTERM);
      passed_on = true;
    }
  }
  if (passed_on) return 2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}

int RaceOnServer(char** program) {
  PostgresServer* server = PostgresServer::Shared();
  if (server == nullptr) {
    std::cout << "race_site: skipped: " << PostgresServer::Unavailable() << "\n";
    return kSkipped;
  }
  const std::string database = server->CreateDatabase();
  ::setenv("MDG_RACE_DB", server->ConnectionString(database).c_str(), 1);
  const int rc = RunChild(program);
  server->Stop();
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  const bool usage_ok = first == "--server" ? argc >= 3 : (argc == 2 || argc == 3);
  if (!usage_ok) {
    std::cerr << "usage: race_site FOLDER [SERVER_SITE] | race_site --server PROGRAM [ARGS...]\n";
    return 2;
  }
  try {
    if (first == "--server") return RaceOnServer(argv + 2);
    if (argc == 3) {
      MakeSite(argv[2], hostapp::ClientFilesAt::kUserConfig);
    } else {
      MakeSite(std::filesystem::absolute(std::filesystem::path(first) / "site.db").string(),
               hostapp::ClientFilesAt::kBeside);
    }
  } catch (const std::exception& e) {
    std::cerr << "race_site: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
