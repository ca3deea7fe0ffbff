// The load simulation's command line: the site's size, the workstations and
// how long they work, and which database.
//
//   mdg_load [--workstations 50] [--controllers 2000] [--credentials 1000000]
//            [--seconds 120 | --ops K] [--shared 20] [--lone-ops 40]
//            [--backend postgresql|sqlite] [--db postgresql://...] [--seed 1]
//
// The workstations run as processes of this same program, started with
// --workstation N and the run's folder; a person never types those.
#pragma once

#include <string>

namespace mdg::load {

struct LoadOptions {
  int workstations = 50;
  long controllers = 2000;
  long credentials = 1000000;
  // Each workstation stops after `seconds`, or after `ops` requests when
  // that is not 0, whichever comes first.
  int seconds = 120;
  long ops = 0;
  // Percent of edits made on the site's own groups, which hold the
  // credentials and which every workstation may edit; the rest are the
  // workstation's own groups.
  int shared_percent = 20;
  // Requests of one workstation alone on the site before the load, as the
  // yardstick of a save.
  long lone_ops = 40;
  bool sqlite = false;
  // An existing, empty PostgreSQL database; empty: a private cluster.
  std::string db;
  unsigned seed = 1;
  // Keep the run's folder (the workstations' records and logs).
  bool keep = false;

  // Set in the workstations' processes only.
  int workstation = 0;
  std::string run_dir;
  std::string phase;  // the prefix of the workstation's group names
};

// Parses the command line; prints the usage and exits on --help or a
// mistake.
LoadOptions ParseLoadOptions(int argc, char** argv);

}  // namespace mdg::load
