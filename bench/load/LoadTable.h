// The table the load simulation prints: per kind of request, how many ended
// how, how often they waited for another workstation's locks, and the 50th
// and 95th percentile and the longest time of those that were done.
//
//   kind     done  in use  lock busy  refused  errors  waits  p50 ms  p95 ms  max ms
//   create    412       0          0        3       0      0    38.1    95.0   210.7
//   ...
//   all      1893       7          0       11       0      2    41.0   120.3   480.2
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "Requests.h"

namespace mdg::load {

struct KindSummary {
  std::string kind;
  long done = 0, in_use = 0, lock_busy = 0, refused = 0, errors = 0, waits = 0;
  double p50 = 0, p95 = 0, max = 0;  // of the done requests, in ms
};

// One row per kind, in a fixed order, then "all".
std::vector<KindSummary> Summarise(const std::vector<Request>& requests);

void PrintTable(const std::vector<KindSummary>& rows, std::ostream& out);

// What the operators were told when requests did not go through, the most
// frequent first (at most `limit` texts), each with its count.
void PrintReasons(const std::vector<Request>& requests, std::size_t limit, std::ostream& out);

}  // namespace mdg::load
