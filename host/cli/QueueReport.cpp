#include "QueueReport.h"

#include <map>
#include <ostream>

#include "TextTable.h"

namespace mdg::cli {

namespace {

// A host transaction is written to HostTransactions when it is closed, or
// when the client that opened it goes away with it still open.
std::string TransactionState(const db::Value& closed) {
  if (closed.IsNull()) return "not recorded";
  return closed.AsBool() ? "closed" : "open";
}

// What makes two rows the same command, whatever their transaction's state.
std::string Identity(const Json& row) {
  return row["tran_id"].dump() + "/" + row["controller_id"].dump() + "/" +
         row["command"].get<std::string>() + "/" + row["device_id"].dump();
}

}  // namespace

Json QueuedCommands(db::Connection& owner) {
  db::Recordset rs = owner.Query(
      "SELECT t.TranID, t.ControllerID, c.Controller_Name, t.DeviceType, t.DeviceID, h.Closed"
      " FROM TransactionSets t"
      " LEFT JOIN Controllers c ON c.Controller_ID = t.ControllerID"
      " LEFT JOIN HostTransactions h ON h.TransactionID = t.TranID"
      " ORDER BY t.TranID, t.ControllerID, t.DeviceType, t.DeviceID");
  Json rows = Json::array();
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const db::Value& name = rs["Controller_Name"];
    rows.push_back({{"tran_id", rs["TranID"].AsLong()},
                    {"controller_id", rs["ControllerID"].AsLong()},
                    {"controller", name.IsNull() ? std::string("?") : name.AsString()},
                    {"command", rs["DeviceType"].AsString()},
                    {"device_id", rs["DeviceID"].AsLong()},
                    {"transaction", TransactionState(rs["Closed"])}});
  }
  return rows;
}

Json CommandsAdded(const Json& before, const Json& after) {
  std::map<std::string, int> held;
  for (const Json& row : before) ++held[Identity(row)];
  Json added = Json::array();
  for (const Json& row : after) {
    int& n = held[Identity(row)];
    if (n > 0) {
      --n;
    } else {
      added.push_back(row);
    }
  }
  return added;
}

void PrintTransactionQueue(const Json& commands, std::ostream& out) {
  TextTable table{{"TranID", "Controller", "Command", "Device ID", "Host transaction"}};
  std::map<std::string, int> transactions;  // state -> transactions in it
  Long last_tran = -1;
  for (const Json& row : commands) {
    const Long tran = row["tran_id"].get<Long>();
    const std::string state = row["transaction"].get<std::string>();
    table.push_back({std::to_string(tran),
                     row["controller"].get<std::string>() + " (" +
                         std::to_string(row["controller_id"].get<Long>()) + ")",
                     row["command"].get<std::string>(),
                     std::to_string(row["device_id"].get<Long>()), state});
    if (tran != last_tran) ++transactions[state];
    last_tran = tran;
  }
  if (table.size() == 1) {
    out << "No controller commands are queued.\n";
    return;
  }
  PrintTable(table, out, "");
  out << table.size() - 1 << " command(s) under " << transactions["closed"] << " closed, "
      << transactions["open"] << " open and " << transactions["not recorded"]
      << " unrecorded host transaction(s)\n";
}

}  // namespace mdg::cli
