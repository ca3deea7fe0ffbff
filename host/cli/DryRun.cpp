/*
 * Gives a request a throwaway SQLite copy of a site and reports how the copy's zones changed.
 * Constructing DryRunSite makes the copy, and its destructor deletes it, so the object must
 * outlive all work on site(). ZoneRows is meant to be read before and after the request;
 * ZonesChanged compares the two readings, and PrintDryRun shows the result with the queued
 * commands.
 */
#include "DryRun.h"

#include <stdlib.h>

#include <ostream>
#include <string>
#include <system_error>

#include "QueueReport.h"

namespace mdg::cli {

namespace {

std::filesystem::path PrivateFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mdg-dry-run-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's in place, so the buffer must be writable and
  // pattern holds the real path afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "cannot make a folder for a dry run");
  }
  return pattern;  // mkdtemp makes it 0700
}

std::string Slots(const Json& zone) {
  std::string text = "{";
  bool first = true;
  for (const Json& slot : zone["slots"]) {
    // A zero slot is empty and is left out: 5, 0, 9 and five more zeros print as {5,9}.
    if (slot.get<Long>() == 0) continue;
    text += (first ? "" : ",") + std::to_string(slot.get<Long>());
    first = false;
  }
  text += "}";
  if (zone["tag"].get<bool>()) text += " Tag";
  if (zone["alert"].get<bool>()) text += " Alert";
  // This replaces the text built so far: a zone not in use reads "free" whatever its slots and
  // flags hold.
  if (!zone["in_use"].get<bool>()) text = "free";
  return text;
}

}  // namespace

DryRunSite::DryRunSite(const Site& site) : folder_(), copy_(site) {
  // The copy is a file of the site's own database; a server's database is
  // not copied to the workstation.
  if (hostapp::IsServerSite(site.database_file)) {
    throw UsageError("--dry-run works on a site file; " + site.shown_name() + " is on a server");
  }
  folder_ = PrivateFolder();
  copy_.database_file = (folder_ / "site.db").string();
  try {
    db::OpenOptions options;
    options.owner = true;
    // VACUUM INTO refuses a target file that already has content; the new, empty folder rules that
    // out.
    auto conn = db::Connection::Open("sqlite:" + site.database_file, options);
    // One read: a copy of the site as one moment saw it.
    conn->Execute("VACUUM INTO ?", {copy_.database_file});
  } catch (...) {
    // A constructor that throws never gets its destructor run, so the folder has to be removed
    // here. The error code keeps a failed removal from replacing the original exception.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    throw;
  }
  // The copy is the site under another path: its password is the site's,
  // and the commands name the site's server as the real run's would.
  copy_.settings.site = site.settings.site;
  // The fallback is the original file's path, taken from site, because copy_.database_file already
  // points into the temporary folder.
  if (copy_.settings.server_name.empty()) copy_.settings.server_name = site.database_file;
}

DryRunSite::~DryRunSite() {
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

Json ZoneRows(db::Connection& owner) {
  db::Recordset rs = owner.Query(
      "SELECT ControllerID, MasterAccessZoneIndex, SAZ1, SAZ2, SAZ3, SAZ4, SAZ5, SAZ6, SAZ7, "
      "SAZ8, Tag, Alert, bUsedByAnyMDG FROM ControllerMasterAccessZones");
  Json rows = Json::object();
  for (; !rs.IsEOF(); rs.MoveNext()) {
    Json slots = Json::array();
    for (int i = 1; i <= 8; ++i) slots.push_back(rs["SAZ" + std::to_string(i)].AsLong());
    const std::string key = std::to_string(rs["ControllerID"].AsLong()) + ":" +
                            std::to_string(rs["MasterAccessZoneIndex"].AsLong());
    rows[key] = {{"controller_id", rs["ControllerID"].AsLong()},
                 {"index", rs["MasterAccessZoneIndex"].AsLong()},
                 {"slots", slots},
                 {"tag", rs["Tag"].AsBool()},
                 {"alert", rs["Alert"].AsBool()},
                 {"in_use", rs["bUsedByAnyMDG"].AsBool()}};
  }
  return rows;
}

Json ZonesChanged(const Json& before, const Json& after) {
  Json changed = Json::array();
  for (const auto& [key, now] : after.items()) {
    // A zone missing from the earlier reading is given null, which equals no row object, so it is
    // listed as changed and printed as "new".
    const Json was = before.contains(key) ? before[key] : Json();
    if (was == now) continue;
    changed.push_back({{"controller_id", now["controller_id"]},
                       {"index", now["index"]},
                       {"before", was},
                       {"after", now}});
  }
  return changed;
}

void PrintDryRun(const Json& zones, const Json& commands, std::ostream& out) {
  out << "\nDry run: nothing was kept. The request would have\n";
  if (zones.empty()) out << "  changed no master access zone;\n";
  for (const Json& z : zones) {
    // A line reads, for example, "controller 2 zone 7: {1,4} Tag -> {1,4,9} Tag".
    out << "  controller " << z["controller_id"].get<Long>() << " zone " << z["index"].get<Long>()
        << ": " << (z["before"].is_null() ? std::string("new") : Slots(z["before"])) << " -> "
        << Slots(z["after"]) << "\n";
  }
  out << "  and queued:\n";
  PrintTransactionQueue(commands, out);
}

}  // namespace mdg::cli
