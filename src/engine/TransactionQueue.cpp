// The controller transaction queue: command rows in TransactionSets, the
// staged credential rows merged from MDGTempTransactionSets, and the list of
// host transaction IDs the caller closes once the whole save is written.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/MMasterDoorGroup.h"
#include "platform/db/Transaction.h"
#include "services/Context.h"
#include "services/ErrorReport.h"
#include "services/Logging.h"

namespace mdg {

namespace {

constexpr int kMergeTimeoutSeconds = 60;
constexpr int kDefaultTimeoutSeconds = 30;

// Gives a long statement its own command timeout and puts the usual one back
// afterwards, also when the statement fails.
class MergeTimeout {
 public:
  explicit MergeTimeout(db::Connection& conn) : conn_(conn) {
    conn_.SetCommandTimeout(kMergeTimeoutSeconds);
  }
  ~MergeTimeout() {
    try {
      conn_.SetCommandTimeout(kDefaultTimeoutSeconds);
    } catch (...) {
      // Setting a timeout does not fail on an open connection.
    }
  }
  MergeTimeout(const MergeTimeout&) = delete;
  MergeTimeout& operator=(const MergeTimeout&) = delete;

 private:
  db::Connection& conn_;
};

struct StagedGroup {
  Long ControllerID = 0;
  std::string DeviceType;
};

// Deletes the holder's staged rows. Most of the time they are the only
// staged rows, and where no other connection can write before this
// transaction ends, the table is then emptied whole: SQLite frees its pages
// without visiting each row (a tenth of the time at 100,000 rows).
void DeleteStagedRows(db::Connection& conn, const std::string& workstation, Long operator_id) {
  if (conn.WritersExcludeOthers() && conn.InTransaction()) {
    // Two ranges on each side of the holder in the staging index, so the
    // answer costs a few index lookups however many rows are staged.
    db::Recordset others = conn.Query(
        "SELECT EXISTS (SELECT 1 FROM MDGTempTransactionSets WHERE WorkstationName < ?1 "
        "OR WorkstationName > ?1 OR (WorkstationName = ?1 AND OperatorID < ?2) "
        "OR (WorkstationName = ?1 AND OperatorID > ?2)) AS Others",
        {workstation, operator_id});
    const bool only_ours = others["Others"].AsLong() == 0;
    others.Close();
    if (only_ours) {
      conn.Execute("DELETE FROM MDGTempTransactionSets");
      return;
    }
  }
  conn.Execute("DELETE FROM MDGTempTransactionSets WHERE WorkstationName = ? AND OperatorID = ?",
               {workstation, operator_id});
}

}  // namespace

std::string LoggedText(const std::string& value) {
  std::string out = "N'";
  for (char c : value) {
    out += c;
    if (c == '\'') out += '\'';
  }
  out += '\'';
  return out;
}

ControllerAddress FetchControllerAddress(Long ControllerID) {
  db::Recordset rs = Db().Call("sp_FetchControllerInfo", {ControllerID});
  ControllerAddress a;
  a.PortAddr = rs["PortAddr"].AsLong();
  const db::Value& x = rs["XAddr"];
  a.XAddr = x.IsNull() ? 0 : x.AsLong();
  a.DTAddr = rs["DTAddr"].AsLong();
  return a;
}

void InsertTransactionSet(Long TranID, Long ControllerID, const std::string& DeviceType,
                          Long DeviceID) {
  ControllerQueue(ControllerID).Insert(TranID, DeviceType, DeviceID);
}

void ControllerQueue::Insert(Long TranID, const std::string& DeviceType, Long DeviceID) {
  const Long ControllerID = controller_;
  GuardVoid("MMasterDoorGroup.InsertTransactionSet", EditedMasterDoorGroupID(), [&] {
    if (!source_) {
      Source read;
      read.address = FetchControllerAddress(ControllerID);
      host::IHostClient& host = Host();
      read.workstation = host.ComputerName();
      read.operator_id = host.OperatorID();
      read.server = host.ServerName();
      const ControllerAddress& a = read.address;
      read.logged_tail = ", " + LoggedText(read.workstation) + ", " +
                         std::to_string(read.operator_id) + ", " + LoggedText(read.server) + ", " +
                         std::to_string(a.PortAddr) + ", " + std::to_string(a.XAddr) + ", " +
                         std::to_string(a.DTAddr) + ")";
      source_ = std::move(read);
    }
    const Source& src = *source_;
    const ControllerAddress& a = src.address;
    static const std::string kHead =
        std::string("INSERT INTO TransactionSets ") + kTransactionColumns + " ";
    static const std::string kInsert = kHead + "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

    // A line per row: composed in one buffer, as the rows of a large group
    // make this the queue's busiest path.
    std::string line;
    line.reserve(96 + kHead.size() + DeviceType.size() + src.logged_tail.size());
    line += "Inserting into TransactionSets table: ";
    line += kHead;
    line += "VALUES (";
    line += std::to_string(TranID);
    line += ", ";
    line += std::to_string(ControllerID);
    line += ", ";
    line += LoggedText(DeviceType);
    line += ", ";
    line += std::to_string(DeviceID);
    line += src.logged_tail;
    WriteToLogFile(line);

    const long n =
        Db().Execute(kInsert, {TranID, ControllerID, DeviceType, DeviceID, src.workstation,
                               src.operator_id, src.server, a.PortAddr, a.XAddr, a.DTAddr});
    line.clear();
    line += "Inserted ";
    line += std::to_string(n);
    line += " transactions (";
    line += DeviceType;
    line += ") for controller id=";
    line += std::to_string(ControllerID);
    WriteToLogFile(line);
  });
}

Long BeginHostTransaction() {
  const Long id = Host().BeginTranIn(Db());
  State().BegunTransactionIDs.push_back(id);
  return id;
}

void ReserveHostTransactions(Long count) {
  Host().ReserveTransactions(count);
}

Long HostTransactionsFor(Long zones) {
  // Per zone: MASTER_ACCESS_ZONE, three credential command kinds merged per
  // controller, function group extensions, and the zone freed on the other
  // side; a few more for what the merge adds.
  constexpr Long kPerZone = 8;
  constexpr Long kSpare = 8;
  return zones * kPerZone + kSpare;
}

void AddToTransactionArray(Long TranID) {
  GuardVoid("MMasterDoorGroup.AddToTransactionArray", EditedMasterDoorGroupID(), [&] {
    DynArray<Long>& ids = State().TransactionIDs;
    if (IsArrayEmpty(ids)) {
      ids.ReDim(0);
      ids[0] = -1;
    }
    ids.ReDimPreserve(ids.UBound() + 1);
    ids[ids.UBound()] = TranID;
  });
}

void ResetTransactionIDs() {
  DynArray<Long>& ids = State().TransactionIDs;
  ids.ReDim(0);
  ids[0] = -1;
}

void CloseHostTransactions(const std::string& caller) {
  DynArray<Long>& ids = State().TransactionIDs;
  if (IsArrayEmpty(ids)) return;
  for (Long i = 1; i <= ids.UBound(); ++i) {
    const Long tran_id = ids[i];
    WriteToLogFile("calling EndTranEx(" + std::to_string(tran_id) + ") in " + caller);
    Host().EndTranEx(tran_id);
  }
  ResetTransactionIDs();
  WriteToLogFile("Finished calling EndTranEx in " + caller);
}

void EndHostTransactions(const std::string& caller, bool committed) {
  ComponentState& s = State();
  std::vector<Long> begun = std::move(s.BegunTransactionIDs);
  s.BegunTransactionIDs.clear();
  std::vector<Long> closed;
  if (committed) {
    if (!IsArrayEmpty(s.TransactionIDs)) {
      for (Long i = 1; i <= s.TransactionIDs.UBound(); ++i) closed.push_back(s.TransactionIDs[i]);
    }
    CloseHostTransactions(caller);
  } else {
    ResetTransactionIDs();
  }
  for (Long id : begun) {
    if (std::find(closed.begin(), closed.end(), id) != closed.end()) continue;
    WriteToLogFile("closing unused transaction " + std::to_string(id) + " in " + caller);
    Host().EndTranEx(id);
  }
}

void OptimizeTranactions() {
  GuardVoid("MMasterDoorGroup:OptimizeTranactions", 0, [&] {
    try {
      host::IHostClient& host = Host();
      const std::string workstation = host.ComputerName();
      const Long operator_id = host.OperatorID();
      db::Connection& conn = Db();

      // Copy and delete in one transaction: a failure leaves the staged rows
      // as they were, so the next merge copies each group exactly once.
      db::Transaction tx(conn);
      // One row per (controller, command): the merge below moves a whole
      // group at once, so nothing here runs per credential.
      db::Recordset rs = conn.Query(
          "SELECT ControllerID, DeviceType FROM MDGTempTransactionSets "
          "WHERE WorkstationName = ? AND OperatorID = ? "
          "GROUP BY ControllerID, DeviceType ORDER BY ControllerID, DeviceType",
          {workstation, operator_id});
      std::vector<StagedGroup> groups;
      for (; !rs.IsEOF(); rs.MoveNext()) {
        groups.push_back({rs["ControllerID"].AsLong(), rs["DeviceType"].AsString()});
      }
      rs.Close();

      std::vector<Long> taken;
      for (const StagedGroup& g : groups) {
        const Long tran_id = BeginHostTransaction();
        const std::string shown =
            std::string("INSERT INTO TransactionSets ") + kTransactionColumns + " (SELECT " +
            std::to_string(tran_id) +
            ", ControllerID, DeviceType, DeviceID, WorkstationName, OperatorID, ServerName, "
            "PortAddr, XAddr, DTAddr  FROM MDGTempTransactionSets with (nolock) WHERE "
            "workstationName = " +
            LoggedText(workstation) + " and OperatorID = " + std::to_string(operator_id) +
            " and ControllerID = " + std::to_string(g.ControllerID) + " and DeviceType = '" +
            g.DeviceType + "')";
        long n = 0;
        {
          MergeTimeout timeout(conn);
          WriteToLogFile("OptimizeTranactions: " + shown);
          n = conn.Execute(
              std::string("INSERT INTO TransactionSets ") + kTransactionColumns +
                  " SELECT ?, ControllerID, DeviceType, DeviceID, WorkstationName, OperatorID, "
                  "ServerName, PortAddr, XAddr, DTAddr FROM MDGTempTransactionSets "
                  "WHERE WorkstationName = ? AND OperatorID = ? AND ControllerID = ? "
                  "AND DeviceType = ?",
              {tran_id, workstation, operator_id, g.ControllerID, g.DeviceType});
          WriteToLogFile("OptimizeTranactions: Inserted into TransactionSets (" +
                         std::to_string(n) + ") transactions (" + g.DeviceType +
                         ")  for controller id=" + std::to_string(g.ControllerID));
        }
        taken.push_back(tran_id);
      }

      WriteToLogFile(
          "OptimizeTranactions: Deleting temporary tranactions: delete from "
          "MDGTempTransactionSets where workstationname = " +
          LoggedText(workstation) + " and OperatorID = " + std::to_string(operator_id));
      DeleteStagedRows(conn, workstation, operator_id);
      tx.Commit();

      // Only IDs whose rows were committed are handed to the caller to close.
      for (Long id : taken) AddToTransactionArray(id);
    } catch (...) {
      const ErrorInfo e = CurrentErrorInfo(std::current_exception());
      WriteToLogFile("Error occurred at MMasterDoorGroup.OptimizeTranactions." +
                     std::to_string(e.line) + ". Error Desc: " + e.description);
      throw;
    }
  });
}

}  // namespace mdg
