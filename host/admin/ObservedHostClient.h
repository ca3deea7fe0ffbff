// The host client object as the admin window hands it to the component:
// every call goes on to the reference host's client, and what the component
// writes to the host's error log and audit trail is also shown to the
// administrator, one line each.
//
// Used on the user-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/host/HostObjects.h"

namespace mdg::admin {

class ObservedHostClient : public host::IHostClient {
 public:
  using Sink = std::function<void(const std::string& line)>;

  explicit ObservedHostClient(std::shared_ptr<host::IHostClient> client)
      : client_(std::move(client)) {}
  // Where the lines go; none until it is set.
  void SetSink(Sink sink) { sink_ = std::move(sink); }

  std::string GRS(Integer resource_id, const std::vector<std::string>& values = {}) override {
    return client_->GRS(resource_id, values);
  }
  std::string Fix_Apostrophe(const std::string& text) override {
    return client_->Fix_Apostrophe(text);
  }
  void LogError(Long id, const ErrorInfo& error, const std::string& location, Long line,
                Integer reserved) override;
  void LogEvent(const std::string& text, const std::string& component, Long id,
                const std::string& name, Integer event_number) override;
  void DetailLogEvent(const std::string& text, const std::string& component, Long id,
                      const std::string& name,
                      const std::optional<std::string>& second_text = std::nullopt) override;
  Long BeginTran() override { return client_->BeginTran(); }
  Long BeginTranIn(db::Connection& writer) override { return client_->BeginTranIn(writer); }
  void EndTranEx(Long transaction_id) override { client_->EndTranEx(transaction_id); }
  host::ISecurity& Security() override { return client_->Security(); }
  bool EnableCustomize() override { return client_->EnableCustomize(); }
  void ShowHelp(Integer topic) override { client_->ShowHelp(topic); }
  std::string OperatorName() override { return client_->OperatorName(); }
  std::string ComputerName() override { return client_->ComputerName(); }
  Long OperatorID() override { return client_->OperatorID(); }
  std::string ServerName() override { return client_->ServerName(); }
  void LockComponent(Long type, Long id) override { client_->LockComponent(type, id); }
  bool ComponentIsLocked(Long type, Long id, std::string& holder,
                         std::string& holder_detail) override {
    return client_->ComponentIsLocked(type, id, holder, holder_detail);
  }
  void ReleaseComponent(Long type, Long id) override { client_->ReleaseComponent(type, id); }

 private:
  void Show(const std::string& line) const {
    if (sink_) sink_(line);
  }

  std::shared_ptr<host::IHostClient> client_;
  Sink sink_;
};

}  // namespace mdg::admin
