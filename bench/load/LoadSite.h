// The site the workstations work on, written set-based so that a million
// credentials take seconds, not hours.
//
// - C controllers ("Panel 1".."Panel C"), each with eight doors (standard
//   access zones 1..8) and its pool of 64 master access zones;
// - C door groups: door group d holds one door of controller d and one of
//   the next controller, so a master door group with k door groups reaches
//   up to 2k controllers, and neighbouring door groups share controllers;
// - B = max(4, C/10) site groups ("Site group b") holding every credential:
//   credential i holds function 1 at site group (i - 1) mod B + 1. They hold
//   no door group at first, so nothing is stored on a controller yet: the
//   workstations' edits move them onto controllers and their credentials
//   with them;
// - max(1, B/4) function groups of up to 50 credentials each, function
//   group f with one extension that holds function 1 at site group f, so
//   that a site group joining a controller allocates a function group index;
// - one operator per workstation ("Operator 1".."Operator W", every right),
//   and the application role's password enciphered in the run's registry
//   file.
#pragma once

#include <filesystem>
#include <string>

#include "platform/db/Connection.h"

namespace mdg::load {

struct SiteSize {
  long controllers = 0;
  long credentials = 0;
  int workstations = 0;

  long DoorGroups() const { return controllers; }
  long SiteGroups() const { return controllers / 10 > 4 ? controllers / 10 : 4; }
  long FunctionGroups() const { return SiteGroups() / 4 > 1 ? SiteGroups() / 4 : 1; }
};

// The name under which the run's registry file keeps the role's password.
inline constexpr const char* kLoadSiteName = "load-site";

std::string OperatorName(int workstation);

// Fills an empty site (schema already created) in one transaction and
// analyses it.
void BuildLoadSite(db::Connection& owner, const SiteSize& size);

// Sets a new random application role password and keeps it, enciphered, in
// run_dir's registry.ini with run_dir's role.key.
void StoreRolePassword(db::Connection& owner, const std::filesystem::path& run_dir);

}  // namespace mdg::load
