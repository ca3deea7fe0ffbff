// One phase of the load: the workstations as processes of this program,
// started together, each until its time or its number of requests is up.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "LoadOptions.h"
#include "Requests.h"

namespace mdg::load {

struct PhaseResult {
  std::vector<Request> requests;
  double seconds = 0;  // from the start signal until the last one ended
  int failed = 0;      // workstations that could not log on or ended badly
};

// Runs `workstations` workstations (numbers 1..workstations) whose groups
// are named after `phase`, each making at most `ops` requests (0: no limit)
// within options.seconds. Each one's output goes to <phase>-<n>.log in the
// run's folder.
PhaseResult RunPhase(const LoadOptions& options, const std::filesystem::path& run_dir,
                     const std::string& phase, int workstations, long ops);

}  // namespace mdg::load
