/*
 * Turns calls on the host into text entries in one ordered list and answers them from values the
 * test has set. The query methods work from that list alone and pick arguments by position, so
 * reordering the arguments of a Record call means changing its readers too. Clearing the list also
 * makes the transaction queries forget whatever was begun before. Text lookup, quoting and the
 * requests for rights leave no entry.
 */
#include "testsupport/RecordingHost.h"

#include <algorithm>

namespace mdg::testing {

void RecordingHost::Record(std::string method, std::vector<std::string> args) {
  calls.push_back({std::move(method), std::move(args)});
}

std::vector<HostCall> RecordingHost::CallsTo(const std::string& method) const {
  std::vector<HostCall> out;
  for (const auto& c : calls) {
    if (c.method == method) out.push_back(c);
  }
  return out;
}

std::vector<std::string> RecordingHost::CallBacks() const {
  std::vector<std::string> out;
  // CallBack stores type, ID, action and text in that order. A call with type "T", ID 12, action
  // "Saved" and text "x" therefore reads "Saved:12:x", and the type is left out.
  for (const auto& c : CallsTo("CallBack"))
    out.push_back(c.args[2] + ":" + c.args[1] + ":" + c.args[3]);
  return out;
}

std::vector<std::string> RecordingHost::ErrorLocations() const {
  std::vector<std::string> out;
  for (const auto& c : CallsTo("LogError")) out.push_back(c.args[2]);
  return out;
}

// Replays the list from the start: beginning 1000 and 1001 and then ending 1000 leaves {1001}.
// Ending an ID that is not open changes nothing here, though ClosedTransactions still reports it.
std::vector<Long> RecordingHost::OpenTransactions() const {
  std::vector<Long> open;
  for (const auto& c : calls) {
    if (c.method == "BeginTran") open.push_back(CLng(std::stol(c.args[0])));
    if (c.method == "EndTranEx") {
      auto it = std::find(open.begin(), open.end(), CLng(std::stol(c.args[0])));
      if (it != open.end()) open.erase(it);
    }
  }
  return open;
}

std::vector<Long> RecordingHost::ClosedTransactions() const {
  std::vector<Long> out;
  for (const auto& c : CallsTo("EndTranEx")) out.push_back(CLng(std::stol(c.args[0])));
  return out;
}

void RecordingHost::CallBack(const std::string& type, Long id, const std::string& action,
                             const std::string& text) {
  Record("CallBack", {type, std::to_string(id), action, text});
}

std::string RecordingHost::GRS(Integer resource_id, const std::vector<std::string>& values) {
  std::string s = "GRS(" + std::to_string(resource_id);
  for (const auto& v : values) s += "," + v;
  return s + ")";
}

std::string RecordingHost::Fix_Apostrophe(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    // Doubles each apostrophe, as an SQL string literal needs: O'Brien becomes O''Brien.
    if (c == '\'') out += '\'';
  }
  return out;
}

void RecordingHost::LogError(Long id, const ErrorInfo& error, const std::string& location,
                             Long line, Integer reserved) {
  errors.push_back(error);
  Record("LogError", {std::to_string(id), std::to_string(error.number), location,
                      std::to_string(line), std::to_string(reserved), error.description});
  // Runs last, so the hook already finds this error in both errors and calls. Anything it throws
  // reaches the code that reported the error.
  if (on_log_error) on_log_error();
}

void RecordingHost::LogEvent(const std::string& text, const std::string& component, Long id,
                             const std::string& name, Integer event_number) {
  Record("LogEvent", {text, component, std::to_string(id), name, std::to_string(event_number)});
}

void RecordingHost::DetailLogEvent(const std::string& text, const std::string& component, Long id,
                                   const std::string& name,
                                   const std::optional<std::string>& second_text) {
  std::vector<std::string> args{text, component, std::to_string(id), name};
  // A missing second text leaves four arguments, while an empty one adds a fifth that is "", so a
  // test can tell the two apart.
  if (second_text) args.push_back(*second_text);
  Record("DetailLogEvent", std::move(args));
}

Long RecordingHost::BeginTran() {
  const Long id = next_transaction_id++;
  Record("BeginTran", {std::to_string(id)});
  return id;
}

void RecordingHost::EndTranEx(Long transaction_id) {
  Record("EndTranEx", {std::to_string(transaction_id)});
}

host::ISecurity& RecordingHost::Security() {
  if (!has_security) Raise(err::kObjectRequired);
  return *this;
}

void RecordingHost::ShowHelp(Integer topic) {
  Record("ShowHelp", {std::to_string(topic)});
}

// Only records the request. It does not add to locked_ids, so a lock taken here does not change
// what ComponentIsLocked answers.
void RecordingHost::LockComponent(Long type, Long id) {
  Record("LockComponent", {std::to_string(type), std::to_string(id)});
}

bool RecordingHost::ComponentIsLocked(Long type, Long id, std::string& holder,
                                      std::string& holder_detail) {
  Record("ComponentIsLocked", {std::to_string(type), std::to_string(id)});
  // The match is on the ID alone, whatever the type. When it is not listed, holder and
  // holder_detail keep the values the caller passed in.
  if (std::find(locked_ids.begin(), locked_ids.end(), id) == locked_ids.end()) return false;
  holder = lock_holder;
  holder_detail = lock_holder_detail;
  return true;
}

void RecordingHost::ReleaseComponent(Long type, Long id) {
  Record("ReleaseComponent", {std::to_string(type), std::to_string(id)});
}

const host::ISubPermission& RecordingHost::SubPermissions(const std::string& caption) const {
  auto it = sub_permissions.find(caption);
  if (it == sub_permissions.end()) Raise(5, "Invalid procedure call or argument");
  // Each caption has its own entry in a map member, so the returned reference stays valid while
  // other captions are looked up. A later call for the same caption refreshes can_view in that
  // same object.
  auto& obj = sub_objects_[caption];
  obj.can_view = it->second;
  return obj;
}

}  // namespace mdg::testing
