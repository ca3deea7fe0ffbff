// The site the admin window works on and the operator it logs on as.
//
// Without a database file named, the admin window opens the default site
// (the one every tool uses, SiteLocation.h), creating the demo site there
// when it is missing, as `mdg demo` does. The site's registry value and key
// are read before the window opens, so a site that cannot be opened is told
// as what it is instead of showing an empty window.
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

// Raises when a named database file does not exist, its registry value or
// key cannot be read, or the site has no operator.
AdminSite PrepareSite(const AdminOptions& options);

}  // namespace mdg::admin
