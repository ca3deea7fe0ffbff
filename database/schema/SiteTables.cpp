#include "database/Schema.h"

namespace mdg::database {

// Placeholder until the site tables land.
std::vector<std::string_view> SiteTableStatements() { return {}; }

}  // namespace mdg::database
