// The load simulation: many workstations saving master door groups at once
// on one site, on a private PostgreSQL cluster (or an existing server, or
// SQLite for comparison). See LoadOptions.h for the command line and
// LoadSite.h for the site.
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

#include "LoadOptions.h"
#include "LoadRun.h"
#include "LoadSite.h"
#include "LoadTable.h"
#include "SiteAudit.h"
#include "Workstation.h"
#include "database/Catalog.h"
#include "database/Schema.h"
#include "platform/errors/Error.h"
#include "testsupport/PostgresServer.h"
#include "testsupport/TempSite.h"

namespace mdg::load {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The private cluster's max_connections (testsupport/PostgresServer.cpp).
constexpr int kPrivateClusterConnections = 200;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string Machine() {
  std::ifstream in("/proc/cpuinfo");
  std::string line, model;
  while (std::getline(in, line)) {
    if (line.rfind("model name", 0) == 0) {
      model = line.substr(line.find(':') + 2);
      break;
    }
  }
  return std::to_string(std::thread::hardware_concurrency()) + " cores" +
         (model.empty() ? "" : ", " + model);
}

// The run's folder (records, logs, the SQLite site), removed at the end
// however the run ends, unless it is to be kept.
struct RunFolder {
  fs::path path;
  bool keep = false;
  ~RunFolder() {
    std::error_code ec;
    // This form reports a failed removal in ec instead of throwing, which from a destructor would
    // end the program.
    if (!keep) fs::remove_all(path, ec);
  }
};

// The site's connection string, kept in a file only its owner reads.
void WriteConnection(const fs::path& run_dir, const std::string& connection) {
  const fs::path file = ConnectionFile(run_dir);
  std::ofstream(file) << connection << "\n";
  ::chmod(file.c_str(), 0600);
}

std::string ServerVersion(db::Connection& owner, bool sqlite) {
  if (sqlite) return "SQLite " + owner.Query("SELECT sqlite_version()").Rows()[0][0].AsString();
  return "PostgreSQL " + owner.Query("SHOW server_version").Rows()[0][0].AsString();
}

// Takes the last row as the one for the kinds together, as RunLoad does for the number done, so
// Summarise must keep it last and the list must not be empty.
double AllP95(const std::vector<KindSummary>& rows) {
  return rows.back().p95;
}

// Prepares the site, runs the phases and audits the result. Returns 0 when the audit found nothing
// and no workstation of the load failed, 1 when either isn't so, and 2 when the run can't start.
int RunLoad(const LoadOptions& o) {
  // Each workstation holds three connections: its host client's, its
  // session lease's and the component's.
  const bool private_cluster = !o.sqlite && o.db.empty();
  // Ten connections are kept back: 63 workstations need 63 * 3 + 10 = 199 and fit, 64 need 202 and
  // are turned away.
  if (private_cluster && o.workstations * 3 + 10 > kPrivateClusterConnections) {
    std::cerr << "mdg_load: a private cluster takes at most "
              << (kPrivateClusterConnections - 10) / 3 << " workstations; use --db for more\n";
    return 2;
  }
  database::InstallCatalog();
  // Ctrl-C ends the workstations (see LoadRun.cpp); the run then tells what
  // they left behind and stops its cluster.
  std::signal(SIGINT, SIG_IGN);
  // Declared before owner, so it is destroyed after it: the database connection is closed before
  // the folder goes, also when an exception caught in main ends the run.
  const RunFolder folder{testing::MakeTempDir("mdg-load"), o.keep};
  const fs::path& run_dir = folder.path;
  std::string connection, where;
  // Stays null unless the run uses a private cluster, so the Stop at the end leaves an existing
  // server alone.
  testing::PostgresServer* server = nullptr;
  if (o.sqlite) {
    connection = "sqlite:" + (run_dir / "site.db").string();
    where = "a database file";
  } else if (!o.db.empty()) {
    connection = o.db;
    where = "an existing server";
  } else {
    server = testing::PostgresServer::Shared();
    if (server == nullptr) {
      std::cerr << "mdg_load: " << testing::PostgresServer::Unavailable() << "\n";
      return 2;
    }
    connection = server->ConnectionString(server->CreateDatabase());
    where = "a private cluster";
  }
  // Must come before RunPhase: a workstation reads the connection from this file when it is built.
  WriteConnection(run_dir, connection);
  const SiteSize size{o.controllers, o.credentials, o.workstations};

  db::OpenOptions as_owner;
  as_owner.owner = true;
  auto owner = db::Connection::Open(connection, as_owner);
  std::cout << "Load simulation on " << ServerVersion(*owner, o.sqlite) << " (" << where
            << "), machine: " << Machine() << "\n"
            << "Site: " << size.controllers << " controllers, " << size.DoorGroups()
            << " door groups, " << size.credentials << " credentials in " << size.SiteGroups()
            << " site groups, " << size.FunctionGroups() << " function groups\n"
            << std::flush;
  const auto built = Clock::now();
  database::CreateSiteSchema(*owner);
  BuildLoadSite(*owner, size);
  StoreRolePassword(*owner, run_dir);
  std::cout << "Site built in " << SecondsSince(built) << " s\n\n" << std::flush;

  std::vector<KindSummary> lone;
  if (o.lone_ops > 0) {
    // The prefix L keeps this phase's group names and records files apart from the load's: L1-1
    // and L-1.tsv against W1-1 and W-1.tsv. It runs on the same site, so groups it leaves behind
    // are there during the load.
    const PhaseResult r = RunPhase(o, run_dir, "L", 1, o.lone_ops);
    lone = Summarise(r.requests);
    std::cout << "One workstation alone: " << r.requests.size() << " requests in " << r.seconds
              << " s" << (r.failed ? " (it failed; see its log)" : "") << "\n";
    PrintTable(lone, std::cout);
    std::cout << "\n" << std::flush;
  }

  const PhaseResult r = RunPhase(o, run_dir, "W", o.workstations, o.ops);
  const std::vector<KindSummary> load = Summarise(r.requests);
  // The rate counts requests that ended done, not those refused or locked out; the 1e-9 keeps a
  // run of 0 seconds from dividing by zero.
  std::cout << o.workstations << " workstations at once: " << r.requests.size() << " requests in "
            << r.seconds << " s, "
            << static_cast<double>(load.back().done) / std::max(r.seconds, 1e-9)
            << " done per second";
  if (r.failed) std::cout << "; " << r.failed << " workstation(s) failed (see their logs)";
  std::cout << "\n";
  PrintTable(load, std::cout);
  PrintReasons(r.requests, 5, std::cout);
  // lone is empty when lone_ops is 0, and back() on it would be undefined; a p95 of 0 can't be
  // divided by. With 100 ms alone and 300 ms under load this prints 3.
  if (!lone.empty() && AllP95(lone) > 0) {
    std::cout << "p95 of a request under load: " << AllP95(load) / AllP95(lone)
              << " x a lone workstation's\n";
  }

  const SiteAudit audit = AuditSite(*owner);
  long findings = 0;
  // Sums the codes of both kinds and of neither, so a finding that is no double claim or lost link
  // still fails the run.
  for (const auto& [code, n] : audit.findings) findings += n;
  std::cout << "\nSite after the run: " << findings << " checker finding(s), "
            << audit.double_claims << " double claim(s), " << audit.lost_links << " lost link(s); "
            << audit.queued << " commands queued, " << audit.stored_credential_zones
            << " credential zones stored on controllers\n";
  for (const std::string& line : audit.examples) std::cout << "  " << line << "\n";
  owner.reset();

  if (o.keep) std::cout << "The run's folder: " << run_dir.string() << "\n";
  if (server != nullptr) server->Stop();
  const bool whole = findings == 0 && audit.double_claims == 0 && audit.lost_links == 0;
  return whole && r.failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace mdg::load

// One executable serves both roles: with a workstation number it plays that workstation and
// returns, without one it directs the run.
int main(int argc, char** argv) {
  using namespace mdg::load;
  const LoadOptions o = ParseLoadOptions(argc, argv);
  try {
    if (o.workstation > 0) {
      WorkstationPlan plan;
      plan.number = o.workstation;
      plan.name_prefix = o.phase;
      // Must be the sizes the site was built with, as the door groups and site groups to use are
      // drawn as numbers from 1 up to them.
      plan.size = {o.controllers, o.credentials, o.workstations};
      plan.seconds = o.seconds;
      plan.ops = o.ops;
      plan.shared_percent = o.shared_percent;
      plan.seed = o.seed;
      plan.run_dir = o.run_dir;
      plan.records = RecordsFile(o.run_dir, o.phase, o.workstation);
      return RunWorkstation(plan);
    }
    return RunLoad(o);
  } catch (const mdg::VbError& e) {
    std::cerr << "mdg_load: " << e.description() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "mdg_load: " << e.what() << "\n";
  }
  // Reached only after an exception; RunLoad returns 1 for a run that finished but found something
  // wrong.
  return 2;
}
