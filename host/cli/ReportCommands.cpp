#include "ReportCommands.h"

#include <ostream>

#include "Commands.h"
#include "SiteReports.h"

namespace mdg::cli {

int Report(const Commands& c, const Options& o, const Terminal& terminal, Json* answer) {
  db::OpenOptions options;
  options.owner = true;
  auto owner = db::Connection::Open("sqlite:" + ResolveDatabaseFile(o.site.database_file), options);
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

}  // namespace mdg::cli
