// One request a workstation made, as it keeps it in its records file (one
// line each, tab-separated) for the run to tally.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace mdg::load {

// What a request asked for.
inline constexpr const char* kCreate = "create";  // a new group with one or two door groups
inline constexpr const char* kJoin = "join";      // a door group added: controllers joined
inline constexpr const char* kLeave = "leave";    // a door group removed: controllers left
inline constexpr const char* kFlags = "flags";    // Tag and Alert changed: every zone rewritten
inline constexpr const char* kDelete = "delete";

// How it ended.
inline constexpr const char* kDone = "done";
// Another workstation has the group open (the component lock).
inline constexpr const char* kInUse = "in-use";
// The credentials' or function groups' locks stayed unavailable.
inline constexpr const char* kLockBusy = "lock-busy";
// Refused for another reason the operator was told (no free zone, ...).
inline constexpr const char* kRefused = "refused";
// An error was shown, or the component could not open its connection.
inline constexpr const char* kError = "error";

struct Request {
  std::string kind;
  std::string outcome;
  double ms = 0;  // from creating the component object to its shutdown
  int waits = 0;  // times it waited for a lock another workstation held
  // For a request that did not end "done": what the operator was told first.
  std::string told;
};

void AppendRequest(const std::filesystem::path& file, const Request& r);
std::vector<Request> ReadRequests(const std::filesystem::path& file);

}  // namespace mdg::load
