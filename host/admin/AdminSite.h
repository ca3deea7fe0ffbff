// The site the admin window works on and the operator it logs on as.
//
// Without a database file named, the admin window opens the demo site that
// `mdg demo` and scripts/run.sh keep in the build folder, creating it first
// when it is missing; the demo folder then also holds the registry file, the
// role key and the diagnostic log, unless the environment names others.
#pragma once

#include <string>

#include "host/client/HostSettings.h"

namespace mdg::admin {

struct AdminOptions {
  std::string database_file;  // empty: the demo site
  std::string operator_name;  // empty: the site's first operator
  bool customize = false;     // the dialogs offer customisation mode
};

struct AdminSite {
  std::string database_file;
  std::string operator_name;
  hostapp::HostSettings settings;
};

// The demo site's database file.
std::string DemoDatabaseFile();

// Raises when a named database file does not exist, or the site has no
// operator.
AdminSite PrepareSite(const AdminOptions& options);

}  // namespace mdg::admin
