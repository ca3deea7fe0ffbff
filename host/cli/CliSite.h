// Which site the command-line tool works on, and as whom.
//
// Without a database file named, the tool uses the demo site that `mdg demo`
// and scripts/run.sh keep in the build folder; the demo folder then also
// holds the registry file, the role key and the diagnostic log, unless the
// environment names others.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "host/client/HostSettings.h"

namespace mdg::cli {

// A command line that names no usable site: the tool exits with its usage
// code rather than its failure code.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SiteOptions {
  std::string database_file;  // empty: the demo site
  std::string operator_name;  // empty: the site's first operator
};

struct Site {
  std::string database_file;
  std::string operator_name;
  hostapp::HostSettings settings;

  std::string connection_string() const { return "sqlite:" + database_file; }
};

// The demo site's database file in the build folder.
std::string DemoDatabaseFile();

// The named database file, or the demo site's (whose folder then holds the
// registry file, key and log). Raises UsageError when no file is named and
// there is no demo site, or the named file does not exist.
std::string ResolveDatabaseFile(const std::string& named);

// Raises as ResolveDatabaseFile, and VbError when the site has no operator.
Site ResolveSite(const SiteOptions& options);

}  // namespace mdg::cli
