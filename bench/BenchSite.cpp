#include "bench/BenchSite.h"

namespace mdg {

namespace {
db::Backend g_backend = db::Backend::kSqlite;
}  // namespace

void UseBackend(db::Backend backend) {
  g_backend = backend;
}

db::Backend BenchBackend() {
  return g_backend;
}

void SiteBuilt(db::Connection& owner) {
  if (owner.backend() == db::Backend::kPostgres) owner.Execute("ANALYZE");
}

}  // namespace mdg
