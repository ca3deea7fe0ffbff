/*
 * Holds the run's backend choice in one unguarded variable that site fixtures read as they are
 * built, beside the helpers that ready a site, set benchmark arguments and fill or empty the
 * command queue.
 */
#include "bench/BenchSite.h"

#include <string>

#include "engine/MMasterDoorGroup.h"
#include "testsupport/SiteBuilder.h"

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
  // PostgreSQL refuses VACUUM inside a transaction block, so callers commit their set-up first.
  if (owner.backend() == db::Backend::kPostgres) owner.Execute("VACUUM ANALYZE");
}

void CredentialSizes(benchmark::internal::Benchmark* b) {
  for (long n : {1000, 10000, 100000, 1000000}) b->Arg(n);
  Milliseconds(b);
}

void Milliseconds(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

std::string FloorQueue(std::string_view tran_id, std::string_view controller,
                       std::string_view device_type, std::string_view device,
                       std::string_view from) {
  std::string sql = std::string("INSERT INTO TransactionSets ") + kTransactionColumns + " SELECT ";
  // Arguments are spliced in as SQL text, so literals bring their own quotes ('ADD_CREDENTIAL')
  // and each ? binds in text order, those in from last.
  for (std::string_view part : {tran_id, controller, device_type, device}) {
    sql.append(part).append(", ");
  }
  return sql.append("'WS1', 1, 'SERVER', 1, 0, 1 FROM ").append(from);
}

long TakeQueuedCommands(db::Connection& owner) {
  const long n = testing::CountRows(owner, "SELECT COUNT(*) FROM TransactionSets");
  owner.Execute("DELETE FROM TransactionSets");
  return n;
}

}  // namespace mdg
