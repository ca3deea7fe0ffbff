#include "ReportCommands.h"

#include <ostream>

#include "Commands.h"
#include "SiteReports.h"

namespace mdg::cli {

namespace {

int Finish(const Options& o, const Terminal& terminal, const std::string& command, Json body,
           int code, const std::string& error) {
  if (o.json) {
    Json answer{{"command", command}, {"exit_code", code}};
    if (!error.empty()) answer["error"] = error;
    for (auto& [key, value] : body.items()) answer[key] = value;
    terminal.out << answer.dump(2) << "\n";
  } else if (!error.empty()) {
    terminal.err << "mdg: " << error << "\n";
  }
  return code;
}

}  // namespace

int Report(const Commands& c, const Options& o, const Terminal& terminal) {
  db::OpenOptions options;
  options.owner = true;
  auto owner = db::Connection::Open("sqlite:" + ResolveDatabaseFile(o.site.database_file), options);
  if (c.Ran("list")) {
    Json rows = ListRows(*owner, o.list_kind);
    if (!o.json) PrintRows(rows, terminal.out);
    return Finish(o, terminal, "list", Json{{"what", o.list_kind}, {"rows", rows}}, kExitSuccess,
                  "");
  }
  if (c.Ran("show")) {
    const std::optional<Json> group = ShowGroup(*owner, o.id);
    if (!group) {
      return Finish(o, terminal, "show", Json::object(), kExitFailure,
                    "There is no master door group " + std::to_string(o.id));
    }
    if (!o.json) PrintGroup(*group, terminal.out);
    return Finish(o, terminal, "show", Json{{"group", *group}}, kExitSuccess, "");
  }
  Json rows = Capacity(*owner, o.controller);
  if (rows.empty() && o.controller != 0) {
    return Finish(o, terminal, "capacity", Json::object(), kExitFailure,
                  "There is no controller " + std::to_string(o.controller));
  }
  if (!o.json) PrintCapacity(rows, terminal.out);
  return Finish(o, terminal, "capacity", Json{{"rows", rows}}, kExitSuccess, "");
}

}  // namespace mdg::cli
