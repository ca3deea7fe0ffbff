// Dry runs of the requests that change a site (new, edit, delete, save-as,
// dg-update).
//
// The request runs whole, exactly as it would, on a private copy of the
// site, made in one consistent read: the same checks, questions, zone work
// and queued commands, with the same transaction IDs the real run would
// take next. What it changed is read off the copy and shown; then the copy
// is removed. Nothing reaches the site itself: no row, no lock, no audit
// entry, no host transaction. A workstation that writes meanwhile changes
// only what the real run would find.
#pragma once

#include <filesystem>
#include <iosfwd>

#include "CliSite.h"
#include "Transcript.h"
#include "platform/db/Connection.h"

namespace mdg::cli {

class DryRunSite {
 public:
  // Copies the site into a folder of its own, readable by this user only.
  explicit DryRunSite(const Site& site);
  // Removes the copy. Never throws.
  ~DryRunSite();
  DryRunSite(const DryRunSite&) = delete;
  DryRunSite& operator=(const DryRunSite&) = delete;

  // The copy, opened as the site is: its registry value and the server name
  // written into commands are the site's own.
  const Site& site() const { return copy_; }

 private:
  std::filesystem::path folder_;
  Site copy_;
};

// Every master access zone row of a site, keyed "controller:index".
Json ZoneRows(db::Connection& owner);
// The zones whose row differs between the two readings: controller, index,
// and what it held before and after (slots, Tag, Alert, in use).
Json ZonesChanged(const Json& before, const Json& after);
// What a dry run would have changed, for a terminal.
void PrintDryRun(const Json& zones, const Json& commands, std::ostream& out);

}  // namespace mdg::cli
