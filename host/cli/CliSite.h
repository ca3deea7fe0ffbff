// Which site the command-line tool works on, and as whom.
//
// Without --db the tool uses the default site (SiteLocation.h: MDG_DB, the
// tools' config file, else the demo site in the build folder). The site's
// registry file and key are found as SiteLocation.h says, unless --registry
// / --key name them; both are read before any request starts, so a missing
// or unreadable one is told as what it is.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "host/client/HostSettings.h"
#include "host/client/SiteLocation.h"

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
  std::string database_file;  // empty: the default site
  std::string operator_name;  // empty: the site's first operator
  hostapp::NamedClientFiles client_files;
};

struct Site {
  std::string database_file;
  std::string operator_name;
  hostapp::HostSettings settings;

  std::string connection_string() const { return "sqlite:" + database_file; }
};

// The named database file, or the default site's. Raises UsageError when
// that file does not exist.
std::string ResolveDatabaseFile(const std::string& named);

// The site with its client settings checked. Raises UsageError as
// ResolveDatabaseFile does and when the registry value or key cannot be
// read, and VbError when the site has no operator.
Site ResolveSite(const SiteOptions& options);

}  // namespace mdg::cli
