// The catalog of the site database's procedures.
#pragma once

#include <memory>

#include "platform/db/ProcedureCatalog.h"

namespace mdg::database {

// Every procedure of the site database, registered by name.
std::shared_ptr<const db::ProcedureCatalog> SiteCatalog();

// Makes SiteCatalog() the catalog that every new connection of the process
// receives. Safe to call more than once.
void InstallCatalog();

}  // namespace mdg::database
