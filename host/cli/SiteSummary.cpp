/*
 * Counts rows of the site's main tables, then walks the master door groups by name and prints the
 * door groups and zones of each. The zone lookup works through the process-wide ComponentState, so
 * PrintSiteSummary first fills that state with a console, a client, a component context and a
 * library factory. The connection comes next and goes into the context, and only then does
 * printing start. A StateScope empties the state again on every way out, including the early
 * return.
 */
#include "SiteSummary.h"

#include <iostream>
#include <memory>

#include "engine/MMasterDoorGroup.h"
#include "host/client/CommonLibrary.h"
#include "host/client/HostClient.h"
#include "platform/ui/ConsoleUi.h"
#include "services/ComponentState.h"
#include "services/DatabaseConnection.h"

namespace mdg::cli {

namespace {

class SummaryComponent : public IComponentContext {
 public:
  // Both pointers are borrowed. They stay null until PrintSiteSummary sets them, and the objects
  // they point at must outlive the use of this context.
  db::Connection* conn = nullptr;
  host::IHostClient* client = nullptr;
  db::Connection* DBConnection() override { return conn; }
  host::IHostClient* NTConnection() override { return client; }
  // Answers 0 whichever group is being printed; the group's ID is passed to
  // BuildBeforeMasterAccessZone instead.
  Long MasterDoorGroupID() override { return 0; }
};

// A table name cannot be bound as a statement parameter, so it is joined into the text; callers
// pass fixed names only. count(*) without grouping yields one row even for an empty table, so no
// IsEOF test is needed.
long Count(db::Connection& conn, const std::string& table) {
  db::Recordset rs = conn.Query("SELECT count(*) AS n FROM " + table);
  return rs["n"].AsLong();
}

std::string Slots(const MasterAccessZoneEntry& e) {
  std::string s;
  for (Byte z : e.SAZ) {
    // Zone 0 marks an unused slot. Slots 3, 0, 7 give "{3,7}", and an entry with no slot in use
    // gives "{}".
    if (z == 0) continue;
    if (!s.empty()) s += ",";
    s += std::to_string(z);
  }
  return "{" + s + "}";
}

// The process's state points at the summary's objects only while it runs.
class StateScope {
 public:
  StateScope() = default;
  ~StateScope() {
    ComponentState& state = State();
    state.Component = nullptr;
    state.NTConnection.reset();
    state.CommonLibrary = nullptr;
    state.Ui = nullptr;
  }
  StateScope(const StateScope&) = delete;
  StateScope& operator=(const StateScope&) = delete;
};

}  // namespace

int PrintSiteSummary(const Site& site, std::ostream& out) {
  const std::string conn_string = site.connection_string();
  const hostapp::HostSettings settings = site.settings;
  auto client = std::make_shared<hostapp::HostClient>(conn_string, site.operator_name, settings);
  ui::ConsoleUi console("mdg", ui::AnswerMode::kYes, std::cin, out, std::cerr);
  SummaryComponent component;
  ComponentState& state = State();
  // Declared after client, console and component, so it is destroyed before them and the state is
  // cleared while they still exist.
  const StateScope scope;
  state.Ui = &console;
  state.NTConnection = client;
  state.Component = &component;
  // Captures the settings by value, so the factory does not depend on a local variable; each call
  // builds a new library.
  state.CommonLibrary = [settings] {
    return std::make_unique<hostapp::CommonLibrary>(hostapp::CommonLibrary::FromSettings(settings));
  };
  component.client = client.get();
  auto conn = ConnectOrReport(conn_string);
  // Leaves with exit code 1 before anything of the summary is written to out.
  if (!conn) return 1;
  component.conn = conn.get();

  out << "Site " << site.shown_name() << ", operator " << client->OperatorName() << " at "
      << client->ComputerName() << "\n"
      << "  controllers:        " << Count(*conn, "Controllers") << "\n"
      << "  door groups:        " << Count(*conn, "DoorGroups") << "\n"
      << "  credentials:        " << Count(*conn, "UserCredentials") << "\n"
      << "  function groups:    " << Count(*conn, "FunctionGroups") << "\n"
      << "  master door groups: " << Count(*conn, "MasterDoorGroups") << "\n"
      << "  queued commands:    " << Count(*conn, "TransactionSets") << "\n";

  db::Recordset groups = conn->Query(
      "SELECT MasterDoorGroupID, MasterDoorGroupName FROM MasterDoorGroups "
      "ORDER BY MasterDoorGroupName");
  for (; !groups.IsEOF(); groups.MoveNext()) {
    const Long id = groups["MasterDoorGroupID"].AsLong();
    out << "\nMaster door group " << id << " \"" << groups["MasterDoorGroupName"].AsString()
        << "\"\n  door groups:";
    db::Recordset dgs = conn->Call("SL_MDG_FetchDoorGroupDetailsByMDG", {id});
    for (; !dgs.IsEOF(); dgs.MoveNext()) out << " " << dgs["DoorGroupName"].AsString() << ";";
    out << "\n  master access zones:";
    // The build must come first: BeforeMAZEmpty and the entries read below are looked at only
    // after it succeeded for this id.
    if (BuildBeforeMasterAccessZone(id) && !state.BeforeMAZEmpty) {
      for (const auto& e : state.BeforeMasterAccessZone) {
        // The index is widened to int so that it prints as a number and not as a character.
        out << " controller " << e.ControllerID << " zone " << int{e.MasterAccessZoneIndex} << " "
            << Slots(e) << ";";
      }
    }
    out << "\n";
  }
  return 0;
}

}  // namespace mdg::cli
