#include "CliSession.h"

#include <algorithm>
#include <ostream>

#include "host/client/CommonLibrary.h"
#include "host/client/SiteLocation.h"
#include "platform/errors/Error.h"
#include "services/ComponentState.h"

namespace mdg::cli {

namespace {

std::ostream& Nowhere() {
  static std::ostream nowhere(nullptr);
  return nowhere;
}

// Where the dialogs are printed.
std::ostream& DialogStream(const SessionOutput& output, const Terminal& terminal) {
  const bool answered = output.mode != ui::AnswerMode::kAsk;
  if (output.transcript != nullptr) return answered ? Nowhere() : terminal.err;
  return output.quiet && answered ? Nowhere() : terminal.out;
}

}  // namespace

CliSession::CliSession(const Site& site, const Terminal& terminal, SessionOutput output,
                       SaveAsAnswer save_as)
    : connection_string_(site.connection_string()),
      transcript_(output.transcript),
      out_(terminal.out),
      err_(terminal.err),
      console_(hostapp::InstanceLockName(terminal.program, site.settings.site), site.shown_name(),
               output.mode, {terminal.in, DialogStream(output, terminal), terminal.err},
               std::move(save_as)),
      client_(std::make_shared<hostapp::HostClient>(connection_string_, site.operator_name,
                                                    site.settings)),
      parent_(std::make_shared<hostapp::HostParent>()) {
  console_.SetTranscript(transcript_);
  parent_->SetCallBackHandler([this](const std::string&, Long id, const std::string& action,
                                     const std::string& text) { OnCallBack(id, action, text); });
  ComponentState& state = State();
  state.Ui = &console_;
  state.CommonLibrary = [settings = site.settings] {
    return std::make_unique<hostapp::CommonLibrary>(hostapp::CommonLibrary::FromSettings(settings));
  };
}

CliSession::~CliSession() {
  EndComponent();
  // The process's state outlives the session: the next session (a test runs
  // many in one process) starts from a clean request.
  ResetComponentState();
  ComponentState& state = State();
  state.NTConnection.reset();
  state.SaveAsParent.reset();
  state.CommonLibrary = nullptr;
  if (state.Ui == &console_) state.Ui = nullptr;
  parent_->SetCallBackHandler(nullptr);
}

void CliSession::OnCallBack(Long id, const std::string& action, const std::string& text) {
  received_.push_back(action);
  if (transcript_ != nullptr) {
    transcript_->CallBack(id, action, text);
    return;
  }
  out_ << action << " " << id << (text.empty() ? "" : " ") << text << "\n" << std::flush;
}

TolvekMasterDoorGroup* CliSession::StartComponent(Long master_door_group_id) {
  component_ = std::make_unique<TolvekMasterDoorGroup>();
  // The client comes first, so that a password that cannot be read while
  // the connection opens is reported to the host's error log.
  component_->SetNTConnection(client_);
  component_->SetParent(parent_);
  component_->SetDBConnectionString(connection_string_);
  if (component_->GetDBConnection() == nullptr) {
    EndComponent();
    return nullptr;
  }
  // Assigned for a new group too: the dialog keeps the ID of the group it
  // showed last, and 0 is what makes the request a new group.
  component_->SetMasterDoorGroupID(master_door_group_id);
  return component_.get();
}

void CliSession::RunEventsUntil(const std::string& action) {
  while (!Received(action) && console_.HasPendingTimers()) console_.DoEvents();
}

void CliSession::EndComponent(bool after_save_as) {
  if (!component_) return;
  try {
    if (after_save_as) {
      component_->ShutDownSaveAs();
    } else if (!component_->ShutDown()) {
      err_ << "mdg: the component refused to shut down while saving\n";
    }
  } catch (const VbError& e) {
    err_ << "mdg: the component did not shut down cleanly: " << e.description() << "\n";
  }
  component_.reset();
}

bool CliSession::Received(const std::string& action) const {
  return std::find(received_.begin(), received_.end(), action) != received_.end();
}

}  // namespace mdg::cli
