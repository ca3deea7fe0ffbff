/*
 * Runs the site reports and the JSON import on the site the options name. Each report is built as
 * Json first and then either stored in the caller's answer or printed, so both forms come from the
 * same rows. Refusals and unusable files leave as exceptions, so the functions here return nothing
 * but success.
 */
#include "ReportCommands.h"

#include <fstream>
#include <ostream>

#include "Commands.h"
#include "SiteImport.h"
#include "SiteReports.h"

namespace mdg::cli {

int Report(const Commands& c, const Options& o, const Terminal& terminal, Json* answer) {
  auto owner = OpenNamedSite(o.site);
  if (c.Ran("list")) {
    Json rows = ListRows(*owner, o.list_kind);
    if (answer != nullptr) {
      (*answer)["what"] = o.list_kind;
      (*answer)["rows"] = rows;
    } else {
      PrintRows(rows, terminal.out);
    }
    return kExitSuccess;
  }
  if (c.Ran("show")) {
    const std::optional<Json> group = ShowGroup(*owner, o.id);
    if (!group) throw RefusedError("There is no master door group " + std::to_string(o.id));
    if (answer != nullptr) {
      (*answer)["group"] = *group;
    } else {
      PrintGroup(*group, terminal.out);
    }
    return kExitSuccess;
  }
  // Whatever is neither list nor show is the capacity report. Controller 0 names no particular
  // controller, so an empty result is then a normal answer and not a refusal.
  Json rows = Capacity(*owner, o.controller);
  if (rows.empty() && o.controller != 0) {
    throw RefusedError("There is no controller " + std::to_string(o.controller));
  }
  if (answer != nullptr) {
    (*answer)["rows"] = rows;
  } else {
    PrintCapacity(rows, terminal.out);
  }
  return kExitSuccess;
}

int Import(const Options& o, const Terminal& terminal, Json* answer) {
  std::ifstream in(o.import_file);
  if (!in) throw UsageError("Cannot read the file " + o.import_file);
  Json site;
  try {
    site = Json::parse(in);
  } catch (const Json::parse_error& e) {
    throw UsageError("The file " + o.import_file + " is not JSON: " + e.what());
  }
  // The site is opened after the file has parsed, so an unreadable or malformed file never reaches
  // the database.
  auto owner = OpenNamedSite(o.site);
  const Json counts = ImportSite(*owner, site);
  if (answer != nullptr) {
    (*answer)["imported"] = counts;
  } else {
    terminal.out << "Imported";
    const char* separator = " ";
    for (const auto& [kind, count] : counts.items()) {
      terminal.out << separator << count.get<long>() << " " << kind;
      separator = ", ";
    }
    terminal.out << "\n";
  }
  return kExitSuccess;
}

}  // namespace mdg::cli
