#include "QueueReport.h"

#include <map>
#include <ostream>

#include "TextTable.h"
#include "platform/db/Connection.h"

namespace mdg::cli {

namespace {

// A host transaction is written to HostTransactions when it is closed, or
// when the client that opened it goes away with it still open.
std::string TransactionState(const db::Value& closed) {
  if (closed.IsNull()) return "not recorded";
  return closed.AsBool() ? "closed" : "open";
}

}  // namespace

void PrintTransactionQueue(const std::string& database_file, std::ostream& out) {
  db::OpenOptions options;
  options.owner = true;
  auto conn = db::Connection::Open("sqlite:" + database_file, options);
  db::Recordset rs = conn->Query(
      "SELECT t.TranID, t.ControllerID, c.Controller_Name, t.DeviceType, t.DeviceID, h.Closed"
      " FROM TransactionSets t"
      " LEFT JOIN Controllers c ON c.Controller_ID = t.ControllerID"
      " LEFT JOIN HostTransactions h ON h.TransactionID = t.TranID"
      " ORDER BY t.TranID, t.ControllerID, t.DeviceType, t.DeviceID");

  TextTable table{{"TranID", "Controller", "Command", "Device ID", "Host transaction"}};
  std::map<std::string, int> transactions;  // state -> transactions in it
  Long last_tran = -1;
  for (; !rs.IsEOF(); rs.MoveNext()) {
    const Long tran = rs["TranID"].AsLong();
    const std::string state = TransactionState(rs["Closed"]);
    const db::Value name = rs["Controller_Name"];
    table.push_back({std::to_string(tran),
                     (name.IsNull() ? std::string("?") : name.AsString()) + " (" +
                         std::to_string(rs["ControllerID"].AsLong()) + ")",
                     rs["DeviceType"].AsString(), std::to_string(rs["DeviceID"].AsLong()), state});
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
