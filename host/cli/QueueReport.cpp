#include "QueueReport.h"

#include <algorithm>
#include <map>
#include <ostream>

#include "TextTable.h"
#include "platform/errors/Convert.h"

namespace mdg::cli {

namespace {

// The queue in the order the download service reads it.
constexpr const char* kQueuedCommands =
    "SELECT t.TranID, t.ControllerID, c.Controller_Name, t.DeviceType, t.DeviceID, h.Closed"
    " FROM TransactionSets t"
    " LEFT JOIN Controllers c ON c.Controller_ID = t.ControllerID"
    " LEFT JOIN HostTransactions h ON h.TransactionID = t.TranID"
    " ORDER BY t.TranID, t.ControllerID, t.DeviceType, t.DeviceID";

// The widest cell of each padded column over the same rows, in characters
// as the table counts them; the last column is never padded.
constexpr const char* kQueueWidths =
    "SELECT MAX(LENGTH(CAST(t.TranID AS TEXT))) AS TranID,"
    " MAX(LENGTH(COALESCE(c.Controller_Name, '?')) + LENGTH(CAST(t.ControllerID AS TEXT)) + 3)"
    " AS Controller,"
    " MAX(LENGTH(t.DeviceType)) AS Command, MAX(LENGTH(CAST(t.DeviceID AS TEXT))) AS DeviceID"
    " FROM TransactionSets t"
    " LEFT JOIN Controllers c ON c.Controller_ID = t.ControllerID";

// Host transactions are recorded, open, as soon as they are taken, and
// marked closed when their operation ends; a command whose transaction has
// no row was queued by a writer that did not record it.
std::string TransactionState(const db::Value& closed) {
  if (closed.IsNull()) return "not recorded";
  return closed.AsBool() ? "closed" : "open";
}

// What makes two rows the same command, whatever their transaction's state.
std::string Identity(const Json& row) {
  return row["tran_id"].dump() + "/" + row["controller_id"].dump() + "/" +
         row["command"].get<std::string>() + "/" + row["device_id"].dump();
}

struct QueuedCommand {
  Long tran_id = 0;
  Long controller_id = 0;
  std::string controller;
  std::string command;
  Long device_id = 0;
  std::string transaction;
};

QueuedCommand CommandOf(const db::RowView& row) {
  const db::Value& name = row["Controller_Name"];
  return {row["TranID"].AsLong(),
          row["ControllerID"].AsLong(),
          name.IsNull() ? std::string("?") : name.AsString(),
          row["DeviceType"].AsString(),
          row["DeviceID"].AsLong(),
          TransactionState(row["Closed"])};
}

QueuedCommand CommandOf(const Json& row) {
  return {row["tran_id"].get<Long>(),           row["controller_id"].get<Long>(),
          row["controller"].get<std::string>(), row["command"].get<std::string>(),
          row["device_id"].get<Long>(),         row["transaction"].get<std::string>()};
}

using QueueLine = std::vector<std::string>;
const QueueLine kHeaders{"TranID", "Controller", "Command", "Device ID", "Host transaction"};

QueueLine LineOf(const QueuedCommand& c) {
  return {std::to_string(c.tran_id), c.controller + " (" + std::to_string(c.controller_id) + ")",
          c.command, std::to_string(c.device_id), c.transaction};
}

// Prints the table a line at a time in columns of known widths, and counts
// what the summary line needs as the commands go by.
class QueuePrinter {
 public:
  // `widths`: the widest cell of each column over the commands to come.
  QueuePrinter(std::vector<std::size_t> widths, std::ostream& out) : out_(out) {
    widths_.resize(kHeaders.size(), 0);
    for (std::size_t c = 0; c < kHeaders.size(); ++c) {
      widths_[c] = std::max(c < widths.size() ? widths[c] : 0, CharLength(kHeaders[c]));
    }
  }

  void Add(const QueuedCommand& command) {
    if (commands_ == 0) Print(kHeaders);
    Print(LineOf(command));
    ++commands_;
    if (command.tran_id != last_tran_) ++transactions_[command.transaction];
    last_tran_ = command.tran_id;
  }

  void Finish() {
    if (commands_ == 0) {
      out_ << "No controller commands are queued.\n";
      return;
    }
    out_ << commands_ << " command(s) under " << transactions_["closed"] << " closed, "
         << transactions_["open"] << " open and " << transactions_["not recorded"]
         << " unrecorded host transaction(s)\n";
  }

 private:
  void Print(const QueueLine& line) { PrintTableLine(line, widths_, out_, ""); }

  std::ostream& out_;
  std::vector<std::size_t> widths_;
  long long commands_ = 0;
  Long last_tran_ = -1;
  std::map<std::string, long long> transactions_;  // state -> transactions in it
};

}  // namespace

Json QueuedCommands(db::Connection& owner) {
  Json rows = Json::array();
  owner.ForEachRow(kQueuedCommands, {}, [&](const db::RowView& row) {
    const QueuedCommand c = CommandOf(row);
    rows.push_back({{"tran_id", c.tran_id},
                    {"controller_id", c.controller_id},
                    {"controller", c.controller},
                    {"command", c.command},
                    {"device_id", c.device_id},
                    {"transaction", c.transaction}});
  });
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

void PrintQueuedCommands(db::Connection& owner, std::ostream& out) {
  std::vector<std::size_t> widths;
  const db::Recordset measured = owner.Query(kQueueWidths);
  for (const char* column : {"TranID", "Controller", "Command", "DeviceID"}) {
    const db::Value& width = measured.Field(column);
    widths.push_back(width.IsNull() ? 0 : static_cast<std::size_t>(width.AsLong()));
  }
  QueuePrinter printer(std::move(widths), out);
  owner.ForEachRow(kQueuedCommands, {},
                   [&](const db::RowView& row) { printer.Add(CommandOf(row)); });
  printer.Finish();
}

void PrintTransactionQueue(const Json& commands, std::ostream& out) {
  std::vector<std::size_t> widths(kHeaders.size(), 0);
  for (const Json& row : commands) {
    const QueueLine line = LineOf(CommandOf(row));
    for (std::size_t c = 0; c < line.size(); ++c) {
      widths[c] = std::max(widths[c], CharLength(line[c]));
    }
  }
  QueuePrinter printer(std::move(widths), out);
  for (const Json& row : commands) printer.Add(CommandOf(row));
  printer.Finish();
}

}  // namespace mdg::cli
