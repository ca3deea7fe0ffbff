// Which database the benchmarks build their sites in: SQLite files unless
// the program is started with --on_postgresql, then databases on a private
// PostgreSQL cluster (started once for the whole run, stopped at its end).
//
//   testing::EngineFixture env{BenchBackend()};
#pragma once

#include "platform/db/Driver.h"

namespace mdg {

db::Backend BenchBackend();

}  // namespace mdg
