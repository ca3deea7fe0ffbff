// A fixture for tests that run on both databases: each test runs once on
// SQLite and once on PostgreSQL, each time on a fresh TempSite. The
// PostgreSQL runs skip, with the reason, when no server can start.
//
//   class MyTest : public testing::BackendTest {};
//   TEST_P(MyTest, Something) { site().owner().Execute(...); }
//   MDG_ON_BOTH_BACKENDS(MyTest);
//
// Test names end in /Sqlite or /Postgres (_Sqlite or _Postgres after a
// case's name); ctest runs every PostgreSQL test of a program in one
// process, so the program starts one cluster.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include "platform/db/Driver.h"
#include "testsupport/PostgresServer.h"
#include "testsupport/TempSite.h"

namespace mdg::db {
// Names the backend in a failure message.
inline void PrintTo(Backend backend, std::ostream* os) {
  *os << (backend == Backend::kPostgres ? "PostgreSQL" : "SQLite");
}
}  // namespace mdg::db

namespace mdg::testing {

// The backend of a test's parameter: the parameter itself, or the last
// element of a tuple (a table's case, then the backend).
inline db::Backend BackendOf(db::Backend backend) {
  return backend;
}
template <class... T>
db::Backend BackendOf(const std::tuple<T...>& param) {
  return std::get<sizeof...(T) - 1>(param);
}

// The parameter alone, for tests that make their own sites:
// `TempSite site(GetParam());`. With a table of cases, the parameter is
// (case, backend): `OnBackend<std::tuple<MyCase, db::Backend>>`, instantiated
// with MDG_CASES_ON_BOTH_BACKENDS.
template <class Param = db::Backend>
class OnBackend : public ::testing::TestWithParam<Param> {
 protected:
  void SetUp() override {
    if (Backend() == db::Backend::kPostgres && PostgresServer::Shared() == nullptr) {
      GTEST_SKIP() << PostgresServer::Unavailable();
    }
  }
  static db::Backend Backend() { return BackendOf(OnBackend::GetParam()); }
  static bool OnPostgres() { return Backend() == db::Backend::kPostgres; }
  // The backend to build a fixture's site on while the fixture is being
  // constructed, before SetUp can skip: SQLite in place of a server that
  // cannot start (SetUp then skips the test, so that site is never used).
  static db::Backend SiteBackend() {
    return OnPostgres() && PostgresServer::Shared() == nullptr ? db::Backend::kSqlite : Backend();
  }
};

using OnBothBackends = OnBackend<db::Backend>;

class BackendTest : public OnBothBackends {
 protected:
  // Derived fixtures call this first and return when IsSkipped().
  void SetUp() override {
    OnBothBackends::SetUp();
    if (IsSkipped()) return;
    site_ = std::make_unique<TempSite>(GetParam());
  }
  void TearDown() override { site_.reset(); }

  TempSite& site() { return *site_; }

 private:
  std::unique_ptr<TempSite> site_;
};

inline std::string BackendName(const ::testing::TestParamInfo<db::Backend>& info) {
  return info.param == db::Backend::kPostgres ? "Postgres" : "Sqlite";
}

// "<case's name>_Sqlite" or "<case's name>_Postgres".
template <class Case>
std::string CaseAndBackendName(
    const ::testing::TestParamInfo<std::tuple<Case, db::Backend>>& info) {
  return std::string(std::get<0>(info.param).name) +
         (std::get<1>(info.param) == db::Backend::kPostgres ? "_Postgres" : "_Sqlite");
}

}  // namespace mdg::testing

#define MDG_ON_BOTH_BACKENDS(Fixture)                                                             \
  INSTANTIATE_TEST_SUITE_P(                                                                       \
      On, Fixture, ::testing::Values(::mdg::db::Backend::kSqlite, ::mdg::db::Backend::kPostgres), \
      ::mdg::testing::BackendName)

// Every case of a table (each with a `name`) on both databases.
#define MDG_CASES_ON_BOTH_BACKENDS(Prefix, Fixture, cases)                                \
  INSTANTIATE_TEST_SUITE_P(                                                               \
      Prefix, Fixture,                                                                    \
      ::testing::Combine(                                                                 \
          ::testing::ValuesIn(cases),                                                     \
          ::testing::Values(::mdg::db::Backend::kSqlite, ::mdg::db::Backend::kPostgres)), \
      [](const auto& info) { return ::mdg::testing::CaseAndBackendName(info); })
