// Logging on to a site for the admin window, and what happens when it fails.
//
// Logging on opens the host's client object (the operator's session) and the
// window's own connection in the application role. When any of it fails
// (no such file, a registry or key file missing, an unknown operator, a
// site that refuses the role), the operator is told why and chooses: try
// again (after mending what was said), open another site, or quit.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "AdminSite.h"
#include "host/client/HostClient.h"
#include "platform/db/Connection.h"

namespace mdg::admin {

struct AdminSession {
  AdminSite site;
  std::shared_ptr<hostapp::HostClient> host_client;
  // The window's connection, in the application role.
  std::unique_ptr<db::Connection> site_connection;
};

// Raises, with the reason, when the site cannot be worked on. Gives the
// component's state the site's common library (the role password's source).
AdminSession LogOn(const AdminOptions& options);

// What the operator chose after a failed log-on.
struct LogOnAnswer {
  enum class Choice { kRetry, kOpenSite, kQuit };
  Choice choice = Choice::kQuit;
  std::string database_file;  // kOpenSite: the site chosen
};
using LogOnQuestion = std::function<LogOnAnswer(const std::string& why)>;

// Logs on, asking after each failure; nothing when the operator quits.
std::optional<AdminSession> LogOnOrAsk(AdminOptions options, const LogOnQuestion& ask);

}  // namespace mdg::admin
