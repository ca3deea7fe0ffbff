// One workstation of the load: a process of its own, logged on as its own
// operator with its own host client object (and so its own session of the
// site), driving the component as the administration client does. Each
// request creates the component object, gives it the client, the parent and
// the connection string, calls one entry point, answers every question Yes
// (the console front end of the command-line tool, printing nothing), and
// shuts the object down.
//
// Requests, chosen at random from the seed and the workstation's number:
// new groups of its own (one or two door groups), edits that join or leave
// controllers or change the flags (of its own groups, or, `shared_percent`
// of the time, of the site groups that hold the credentials and that every
// workstation edits), and deletions of its own groups. One door group pick
// in five comes from a small "busy" set of door groups, so workstations
// compete for the zones of the same controllers.
//
// It waits for the run's start signal (a file) after logging on, so that
// the workstations start together, and appends one line per request to its
// records file until its time or its number of requests is up.
#pragma once

#include <filesystem>
#include <string>

#include "LoadOptions.h"
#include "LoadSite.h"

namespace mdg::load {

struct WorkstationPlan {
  int number = 1;
  // Names its new groups "<prefix><number>-<k>": one prefix per phase.
  std::string name_prefix = "W";
  SiteSize size;
  int seconds = 60;
  long ops = 0;
  int shared_percent = 20;
  unsigned seed = 1;
  std::filesystem::path run_dir;
  std::filesystem::path records;  // where the requests go
};

// The file whose appearance starts the workstations.
std::filesystem::path StartSignal(const std::filesystem::path& run_dir);
// The file a workstation writes once it has logged on.
std::filesystem::path ReadySignal(const std::filesystem::path& run_dir, int number);
// Where workstation `number` of a phase keeps its requests.
std::filesystem::path RecordsFile(const std::filesystem::path& run_dir, const std::string& phase,
                                  int number);
// The file that holds the site's connection string (readable by its owner
// only: it may hold a password).
std::filesystem::path ConnectionFile(const std::filesystem::path& run_dir);

// Runs the workstation; returns the process's exit code.
int RunWorkstation(const WorkstationPlan& plan);

}  // namespace mdg::load
