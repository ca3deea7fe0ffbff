/*
 * Turns errors and events into rows for HostErrorLog and HostAuditLog. Each logging method builds
 * an INSERT with its values and hands it to QueueLogRow, which queues it and tries at once to
 * write everything waiting. The timestamp is taken when the method is called, so a row written
 * late still tells when the event happened.
 */
#include <cstdio>

#include "host/client/HostClient.h"
#include "platform/util/LocalTime.h"

namespace mdg::hostapp {

// Waits as long as the connection's own command timeout, not the short wait used after each log
// row. False means the rows are still queued.
bool HostClient::FlushLogs() {
  return pending_logs_.Flush(*conn_, conn_->CommandTimeout());
}

// The result of the flush is ignored on purpose: a row that cannot be written now stays queued
// behind the earlier ones and goes out with a later flush.
void HostClient::QueueLogRow(std::string sql, db::Args values) {
  pending_logs_.Add(std::move(sql), std::move(values));
  pending_logs_.Flush(*conn_, kLogWaitSeconds);
}

void HostClient::LogError(Long id, const ErrorInfo& error, const std::string& location, Long line,
                          Integer /*reserved*/) {
  const std::string at = util::LocalTimestamp();
  std::fprintf(stderr, "%s error %ld in %s (line %ld, ID %ld)%s%s: %s\n", at.c_str(),
               static_cast<long>(error.number), location.c_str(), static_cast<long>(line),
               static_cast<long>(id), error.source.empty() ? "" : ", source ", error.source.c_str(),
               error.description.c_str());
  QueueLogRow(
      "INSERT INTO HostErrorLog (LoggedAt, OperatorID, OperatorName, WorkstationName,"
      " ComponentID, ErrorNumber, Description, Source, Location, LineNumber)"
      " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
      {db::Value(at), db::Value(operator_id_), db::Value(operator_name_), db::Value(computer_name_),
       db::Value(id), db::Value(error.number), db::Value(error.description),
       db::Value(error.source), db::Value(location), db::Value(line)});
}

void HostClient::LogEvent(const std::string& text, const std::string& component, Long id,
                          const std::string& name, Integer event_number) {
  QueueLogRow(
      "INSERT INTO HostAuditLog (LoggedAt, OperatorID, OperatorName, WorkstationName,"
      " EntryKind, EventNumber, ComponentKind, ComponentID, ComponentName, EventText)"
      " VALUES (?, ?, ?, ?, 'Event', ?, ?, ?, ?, ?)",
      {db::Value(util::LocalTimestamp()), db::Value(operator_id_), db::Value(operator_name_),
       db::Value(computer_name_), db::Value(static_cast<int>(event_number)), db::Value(component),
       db::Value(id), db::Value(name), db::Value(text)});
}

void HostClient::DetailLogEvent(const std::string& text, const std::string& component, Long id,
                                const std::string& name,
                                const std::optional<std::string>& second_text) {
  // Detail rows leave EventNumber out, and a missing second text is bound as a default db::Value
  // instead of a string.
  QueueLogRow(
      "INSERT INTO HostAuditLog (LoggedAt, OperatorID, OperatorName, WorkstationName,"
      " EntryKind, ComponentKind, ComponentID, ComponentName, EventText, SecondText)"
      " VALUES (?, ?, ?, ?, 'Detail', ?, ?, ?, ?, ?)",
      {db::Value(util::LocalTimestamp()), db::Value(operator_id_), db::Value(operator_name_),
       db::Value(computer_name_), db::Value(component), db::Value(id), db::Value(name),
       db::Value(text), second_text ? db::Value(*second_text) : db::Value()});
}

}  // namespace mdg::hostapp
