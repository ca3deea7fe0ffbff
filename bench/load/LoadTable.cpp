/*
 * Reduces the recorded requests to one summary row per kind and prints them, along with a ranking
 * of the messages behind the requests that were not done. Each row is made by its own pass over
 * all the requests. Only done requests contribute times, so quick refusals do not pull the
 * percentiles down.
 */
#include "LoadTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>

namespace mdg::load {

namespace {

// The nearest-rank percentile of sorted values.
double Percentile(const std::vector<double>& sorted, double p) {
  // Ten values at p = 95 give rank ceil(9.5) = 10, the largest; p = 50 gives rank 5, at index 4.
  // The clamp keeps a rank of 0 from wrapping round when 1 is subtracted.
  if (sorted.empty()) return 0;
  const auto rank =
      static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(sorted.size())));
  return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

KindSummary SummariseKind(const std::string& kind, const std::vector<Request>& requests) {
  KindSummary s{.kind = kind};
  std::vector<double> times;
  for (const Request& r : requests) {
    // "all" is no recorded kind but a switch that turns the filter off.
    if (kind != "all" && r.kind != kind) continue;
    // Waits are added before the outcome is looked at, so requests that failed count too.
    s.waits += r.waits;
    if (r.outcome == kDone) {
      ++s.done;
      times.push_back(r.ms);
    } else if (r.outcome == kInUse) {
      ++s.in_use;
    } else if (r.outcome == kLockBusy) {
      ++s.lock_busy;
    } else if (r.outcome == kRefused) {
      ++s.refused;
    } else {
      // An outcome that matches none of the names above is counted as an error.
      ++s.errors;
    }
  }
  std::sort(times.begin(), times.end());
  s.p50 = Percentile(times, 50);
  s.p95 = Percentile(times, 95);
  s.max = times.empty() ? 0 : times.back();
  return s;
}

}  // namespace

std::vector<KindSummary> Summarise(const std::vector<Request>& requests) {
  std::vector<KindSummary> rows;
  for (const char* kind : {kCreate, kJoin, kLeave, kFlags, kDelete, "all"}) {
    rows.push_back(SummariseKind(kind, requests));
  }
  return rows;
}

void PrintTable(const std::vector<KindSummary>& rows, std::ostream& out) {
  char line[200];
  std::snprintf(line, sizeof line, "%-8s %7s %7s %9s %8s %7s %6s %9s %9s %9s\n", "kind", "done",
                "in use", "lock busy", "refused", "errors", "waits", "p50 ms", "p95 ms", "max ms");
  out << line;
  for (const KindSummary& s : rows) {
    // The widths match the heading's; change both together.
    std::snprintf(line, sizeof line, "%-8s %7ld %7ld %9ld %8ld %7ld %6ld %9.1f %9.1f %9.1f\n",
                  s.kind.c_str(), s.done, s.in_use, s.lock_busy, s.refused, s.errors, s.waits,
                  s.p50, s.p95, s.max);
    out << line;
  }
}

void PrintReasons(const std::vector<Request>& requests, std::size_t limit, std::ostream& out) {
  std::map<std::string, long> counts;
  for (const Request& r : requests) {
    if (r.outcome != kDone) ++counts[r.outcome + ": " + (r.told.empty() ? "(nothing)" : r.told)];
  }
  std::vector<std::pair<long, std::string>> ranked;
  for (const auto& [text, n] : counts) ranked.emplace_back(n, text);
  // Ties are ordered by text, so the same requests print the same list.
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  if (ranked.size() > limit) ranked.resize(limit);
  for (const auto& [n, text] : ranked) out << "  " << n << " x " << text << "\n";
}

}  // namespace mdg::load
