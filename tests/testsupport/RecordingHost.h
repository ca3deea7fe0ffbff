// A host that records every call the component makes, in order.
//
// RecordingHost is the host client object, the parent object and the
// security object in one. Tests set the rights and the operator identity,
// preset component locks and the answer of ComponentIsLocked, and read back
// the calls. GRS returns "GRS(<id>[,v1[,v2]])" so a test can see which text
// was asked for with which values.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/HostObjects.h"

namespace mdg::testing {

struct HostCall {
  std::string method;             // "CallBack", "LogError", "LogEvent", ...
  std::vector<std::string> args;  // each argument as text
};

class RecordingHost : public host::IHostClient, public host::IParent, public host::ISecurity {
 public:
  // --- what the test controls ---
  bool can_view = true, can_add_new = true, can_save = true, can_delete = true;
  std::map<std::string, bool> sub_permissions;  // missing caption: error 5
  bool has_security = true;
  bool enable_customize = false;
  std::string operator_name = "Operator1";
  std::string computer_name = "WS1";
  Long operator_id = 7;
  std::string server_name = "SERVER1";
  host::WindowHandle parent_hwnd = 4242;
  // A lock holder that ComponentIsLocked reports for every ID in locked_ids.
  std::vector<Long> locked_ids;
  std::string lock_holder = "Locked by Operator2";
  std::string lock_holder_detail = "on workstation WS2";
  Long next_transaction_id = 1000;
  // Runs as each LogError arrives, after it is recorded: a test's look at
  // what the world holds while an error is being reported.
  std::function<void()> on_log_error;

  // --- what the component did ---
  std::vector<HostCall> calls;
  std::vector<ErrorInfo> errors;  // every LogError's error object
  Integer component_type = 0;

  // Calls of one method, in order.
  std::vector<HostCall> CallsTo(const std::string& method) const;
  // The arguments of every CallBack, as "action:id:text".
  std::vector<std::string> CallBacks() const;
  // The locations of every LogError.
  std::vector<std::string> ErrorLocations() const;
  std::vector<Long> OpenTransactions() const;    // begun, not ended
  std::vector<Long> ClosedTransactions() const;  // in EndTranEx order
  void Clear() {
    calls.clear();
    errors.clear();
  }

  // IParent
  void CallBack(const std::string& type, Long id, const std::string& action,
                const std::string& text) override;
  host::WindowHandle hwnd() const override { return parent_hwnd; }

  // IHostClient
  std::string GRS(Integer resource_id, const std::vector<std::string>& values) override;
  std::string Fix_Apostrophe(const std::string& text) override;
  void LogError(Long id, const ErrorInfo& error, const std::string& location, Long line,
                Integer reserved) override;
  void LogEvent(const std::string& text, const std::string& component, Long id,
                const std::string& name, Integer event_number) override;
  void DetailLogEvent(const std::string& text, const std::string& component, Long id,
                      const std::string& name,
                      const std::optional<std::string>& second_text) override;
  Long BeginTran() override;
  void EndTranEx(Long transaction_id) override;
  host::ISecurity& Security() override;
  bool EnableCustomize() override { return enable_customize; }
  void ShowHelp(Integer topic) override;
  std::string OperatorName() override { return operator_name; }
  std::string ComputerName() override { return computer_name; }
  Long OperatorID() override { return operator_id; }
  std::string ServerName() override { return server_name; }
  void LockComponent(Long type, Long id) override;
  bool ComponentIsLocked(Long type, Long id, std::string& holder,
                         std::string& holder_detail) override;
  void ReleaseComponent(Long type, Long id) override;

  // ISecurity
  Integer ComponentType() const override { return component_type; }
  void SetComponentType(Integer type) override { component_type = type; }
  bool CanView() const override { return can_view; }
  bool CanAddNew() const override { return can_add_new; }
  bool CanSave() const override { return can_save; }
  bool CanDelete() const override { return can_delete; }
  const host::ISubPermission& SubPermissions(const std::string& caption) const override;

 private:
  struct SubPermission : host::ISubPermission {
    bool can_view = false;
    bool CanView() const override { return can_view; }
  };
  mutable std::map<std::string, SubPermission> sub_objects_;
  void Record(std::string method, std::vector<std::string> args);
};

}  // namespace mdg::testing
