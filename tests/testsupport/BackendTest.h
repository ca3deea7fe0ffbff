// A fixture for tests that run on both databases: each test runs once on
// SQLite and once on PostgreSQL, each time on a fresh TempSite. The
// PostgreSQL runs skip, with the reason, when no server can start.
//
//   class MyTest : public testing::BackendTest {};
//   TEST_P(MyTest, Something) { site().owner().Execute(...); }
//   MDG_ON_BOTH_BACKENDS(MyTest);
//
// Test names end in /Sqlite or /Postgres; ctest runs every /Postgres test of
// a program in one process, so the program starts one cluster.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/db/Driver.h"
#include "testsupport/PostgresServer.h"
#include "testsupport/TempSite.h"

namespace mdg::testing {

// The parameter alone, for tests that make their own sites:
// `TempSite site(GetParam());`.
class OnBothBackends : public ::testing::TestWithParam<db::Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == db::Backend::kPostgres && PostgresServer::Shared() == nullptr) {
      GTEST_SKIP() << PostgresServer::Unavailable();
    }
  }
  bool OnPostgres() const { return GetParam() == db::Backend::kPostgres; }
};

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

}  // namespace mdg::testing

#define MDG_ON_BOTH_BACKENDS(Fixture)                                                             \
  INSTANTIATE_TEST_SUITE_P(                                                                       \
      On, Fixture, ::testing::Values(::mdg::db::Backend::kSqlite, ::mdg::db::Backend::kPostgres), \
      ::mdg::testing::BackendName)
