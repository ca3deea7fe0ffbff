// Which site the command-line tool works on, and as whom.
//
// Without --db the tool uses the default site (SiteLocation.h: MDG_DB, the
// tools' config file, else the demo site in the build folder). The site's
// registry file and key are found as SiteLocation.h says, unless --registry
// / --key name them; both are read before any request starts, so a missing
// or unreadable one is told as what it is.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "host/client/HostSettings.h"
#include "host/client/SiteLocation.h"
#include "platform/db/Connection.h"

namespace mdg::cli {

// A command line that names no usable site: the tool exits with its usage
// code rather than its failure code.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A request the site cannot answer (no such group): the tool exits with its
// failure code.
class RefusedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SiteOptions {
  // The database file or a server's connection string; empty: the default
  // site.
  std::string database_file;
  std::string operator_name;  // empty: the site's first operator
  hostapp::NamedClientFiles client_files;
};

struct Site {
  std::string database_file;  // or a server's connection string
  std::string operator_name;  // empty: the site's first operator
  hostapp::HostSettings settings;

  std::string connection_string() const { return hostapp::SiteConnectionString(database_file); }
  // How messages name it (never with a connection string's password).
  std::string shown_name() const { return hostapp::ShownSiteName(database_file); }
};

// The named site, or the default site. Raises UsageError when it is a
// database file that does not exist.
std::string ResolveDatabaseFile(const std::string& named);

// The host's own connection to the site the options name (without looking
// up an operator): the file's owner, or the application role on a server
// (raising UsageError, as ResolveSite does, when its client files cannot be
// read).
std::unique_ptr<db::Connection> OpenNamedSite(const SiteOptions& options);

// The site with its client settings checked. Raises UsageError as
// ResolveDatabaseFile does and when the registry value or key cannot be
// read, and VbError when the site has no operator.
Site ResolveSite(const SiteOptions& options);

}  // namespace mdg::cli
