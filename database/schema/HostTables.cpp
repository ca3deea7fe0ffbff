#include "database/Schema.h"

namespace mdg::database {

// Placeholder until the host tables land.
std::vector<std::string_view> HostTableStatements() { return {}; }

}  // namespace mdg::database
