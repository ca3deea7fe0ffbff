/*
 * Turns the command line into a filled LoadOptions, or ends the process. CLI11 writes each value
 * straight into the struct, so an option left out keeps the default set there, and range checks
 * reject bad numbers during the parse. Only the backend goes through a local string, which becomes
 * the sqlite flag once parsing has succeeded.
 */
#include "LoadOptions.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>

namespace mdg::load {

LoadOptions ParseLoadOptions(int argc, char** argv) {
  LoadOptions o;
  CLI::App app{
      "Many workstations creating, editing and deleting master door groups at once "
      "on one site; prints what each kind of request took and checks the site."};
  std::string backend = "postgresql";
  app.add_option("-w,--workstations", o.workstations, "Workstations working at once")
      ->check(CLI::Range(1, 190));
  app.add_option("-c,--controllers", o.controllers, "Controllers of the site")
      ->check(CLI::Range(4L, 100000L));
  app.add_option("-n,--credentials", o.credentials, "Credentials of the site")
      ->check(CLI::Range(0L, 20000000L));
  app.add_option("--seconds", o.seconds, "How long each workstation works")
      ->check(CLI::Range(1, 86400));
  app.add_option("--ops", o.ops, "Requests per workstation (0: as many as the time allows)")
      ->check(CLI::Range(0L, 10000000L));
  app.add_option("--shared", o.shared_percent,
                 "Percent of edits made on the site's groups that hold the credentials")
      ->check(CLI::Range(0, 100));
  app.add_option("--lone-ops", o.lone_ops, "Requests of one workstation alone, before the load")
      ->check(CLI::Range(0L, 100000L));
  app.add_option("--backend", backend, "postgresql (a private cluster unless --db) or sqlite")
      ->check(CLI::IsMember({"postgresql", "sqlite"}));
  app.add_option("--db", o.db, "An existing, empty PostgreSQL database (postgresql://...)");
  app.add_option("--seed", o.seed, "Seed of the workstations' choices");
  app.add_flag("--keep", o.keep, "Keep the run's folder");
  // An empty group name hides these three from the help text, yet they still parse like the
  // others.
  app.add_option("--workstation", o.workstation)->group("");
  app.add_option("--run-dir", o.run_dir)->group("");
  app.add_option("--phase", o.phase)->group("");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 reports --help as an exception too; exit() prints the help or the error and returns 0
    // for help, nonzero for a mistake.
    std::exit(app.exit(e));
  }
  o.sqlite = backend == "sqlite";
  // This rule spans two options, so it is checked after the parse.
  if (o.sqlite && !o.db.empty()) {
    std::fprintf(stderr, "mdg_load: --db names a PostgreSQL database; leave it out with sqlite\n");
    std::exit(2);
  }
  return o;
}

}  // namespace mdg::load
