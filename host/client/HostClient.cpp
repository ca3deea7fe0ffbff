/*
 * Sets up and takes down one operator's session on a site, and answers the component's simpler
 * requests for texts, help and names. The constructor opens the connection, settles who the
 * operator is, loads the texts, and then opens the session and starts its lease. The destructor
 * goes the other way: locks first, then the lease, the session and the queued log rows.
 */
#include "host/client/HostClient.h"

#include <unistd.h>

#include <climits>
#include <cstdio>

#include "database/Sessions.h"
#include "host/client/HostErrors.h"
#include "host/client/SiteConnection.h"
#include "host/client/SiteOperators.h"

namespace mdg::hostapp {

namespace {

std::string MachineName() {
  // Zeroed and filled to one less than its size, so the name is terminated even if gethostname
  // cuts it short.
  char buf[HOST_NAME_MAX + 1] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0 || buf[0] == '\0') return "localhost";
  return buf;
}

}  // namespace

// conn_ is opened from settings_, not from the parameter, which has been moved from. This relies
// on settings_ being declared before conn_.
HostClient::HostClient(const std::string& connection_string, const std::string& operator_name,
                       HostSettings settings)
    : settings_(std::move(settings)), conn_(OpenSiteConnection(connection_string, settings_)) {
  if (operator_name.empty()) {
    const SiteOperator first = FirstOperatorOf(*conn_);
    operator_id_ = first.id;
    operator_name_ = first.name;
  } else {
    auto rs =
        conn_->Query("SELECT OperatorID, OperatorName FROM HostOperators WHERE OperatorName = ?",
                     {db::Value(operator_name)});
    if (rs.IsEOF()) {
      Raise(hosterr::kUnknownOperator,
            "Operator \"" + operator_name + "\" is not known on this site");
    }
    operator_id_ = rs["OperatorID"].AsLong();
    // Takes the name as the site spells it, which may differ in case from what was typed.
    operator_name_ = rs["OperatorName"].AsString();
  }
  computer_name_ = settings_.computer_name.empty() ? MachineName() : settings_.computer_name;
  security_ = std::make_unique<HostSecurity>(*conn_, operator_id_);
  CloseLeftoverTransactions();
  texts_ = ResourceTexts::Load(settings_.resource_dir, settings_.language);
  help_ = HelpTexts::Load(settings_.resource_dir, settings_.language);
  // Last: nothing after it may fail and leave the session behind.
  session_id_ =
      database::OpenSession(*conn_, operator_id_, operator_name_, computer_name_, kLeaseSeconds);
  // The lease gets copies of the connection string and settings and opens a connection of its own,
  // so its background renewal does not share conn_.
  lease_ = std::make_unique<SessionLease>(
      [connection_string, settings = settings_] {
        return OpenSiteConnection(connection_string, settings);
      },
      session_id_, kLeaseSeconds, std::chrono::seconds(kRenewSeconds));
}

HostClient::~HostClient() {
  // Walks a copy, so that ReleaseComponent may change held_locks_ during the loop.
  for (const auto& [type, id] : std::set<std::pair<Long, Long>>(held_locks_)) {
    try {
      ReleaseComponent(type, id);
    } catch (...) {
      // A lock that cannot be released now stops blocking once the
      // session is closed.
    }
  }
  // Ends the renewal before the session it renews is closed.
  lease_.reset();
  try {
    database::CloseSession(*conn_, session_id_);
  } catch (...) {
    // The lease runs out by itself.
  }
  // Comes last so that log rows queued by the steps above are written too; what still cannot be
  // written is reported on stderr.
  if (!FlushLogs()) pending_logs_.ReportUnwritten(stderr);
}

std::string HostClient::GRS(Integer resource_id, const std::vector<std::string>& values) {
  return texts_.Get(resource_id, values);
}

// Doubles each apostrophe, as an SQL text literal needs: O'Neil becomes O''Neil.
std::string HostClient::Fix_Apostrophe(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

void HostClient::ShowHelp(Integer topic) {
  const std::string text = help_.TextOrNotice(topic);
  if (help_handler_) {
    // The handler gets the text unwrapped, to fit it to its own width.
    help_handler_(topic, text);
    return;
  }
  constexpr std::size_t kTerminalWidth = 79;
  std::printf("%s\n", HelpTexts::Wrapped(text, kTerminalWidth).c_str());
  std::fflush(stdout);
}

std::string HostClient::ServerName() {
  return settings_.server_name.empty() ? conn_->path() : settings_.server_name;
}

}  // namespace mdg::hostapp
