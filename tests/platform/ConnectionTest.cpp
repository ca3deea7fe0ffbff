#include "platform/db/Connection.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "database/Schema.h"
#include "platform/db/Transaction.h"
#include "testsupport/ErrorNumber.h"
#include "testsupport/TempSite.h"

namespace mdg::db {
namespace {

using testing::ErrorNumberOf;
using testing::TempSite;

std::string ErrorTextOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const VbError& e) {
    return e.description();
  }
  return {};
}

TEST(ConnectionTest, ComponentConnectionIsRefusedEverythingBeforeEnteringTheRole) {
  TempSite site;
  auto conn = Connection::Open(site.connection_string());
  EXPECT_FALSE(conn->InApplicationRole());
  struct Case {
    const char* what;
    std::function<void()> body;
  } cases[] = {
      {"query", [&] { conn->Query("SELECT count(*) FROM DoorGroups"); }},
      {"statement", [&] { conn->Execute("DELETE FROM DoorGroups"); }},
      {"procedure", [&] { conn->Call("SL_MDG_FetchMasterDoorGroup", {1}); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorNumberOf(c.body), err::kDatabaseError) << c.what;
  }
  conn->EnterApplicationRole(database::kApplicationRole, testing::kTestRolePassword);
  EXPECT_EQ(conn->Query("SELECT count(*) AS n FROM DoorGroups").Field("n").AsLong(), 0);
}

TEST(ConnectionTest, WrongPasswordIsRefusedWithoutShowingIt) {
  TempSite site;
  auto conn = Connection::Open(site.connection_string());
  const std::string wrong = "Secret-Guess-4711";
  const std::string text =
      ErrorTextOf([&] { conn->EnterApplicationRole(database::kApplicationRole, wrong); });
  EXPECT_FALSE(text.empty());
  EXPECT_EQ(text.find(wrong), std::string::npos) << text;
  EXPECT_EQ(text.find(testing::kTestRolePassword), std::string::npos) << text;
  EXPECT_FALSE(conn->InApplicationRole());
  EXPECT_EQ(ErrorNumberOf([&] { conn->Query("SELECT 1"); }), err::kDatabaseError);
  EXPECT_EQ(ErrorNumberOf([&] { conn->EnterApplicationRole("No Such Role", wrong); }),
            err::kDatabaseError);
}

TEST(ConnectionTest, ProceduresAreCalledByNameFromTheCatalogTheConnectionWasGiven) {
  TempSite site;
  auto catalog = std::make_shared<ProcedureCatalog>();
  catalog->Register("SL_Test_Twice", [](Connection& c, const Args& args, OutputValues& out) {
    SetOutput(out, "return_value", Value(0));
    return c.Query("SELECT ? * 2 AS Doubled", args);
  });
  OpenOptions options;
  options.catalog = catalog;
  auto conn = Connection::Open(site.connection_string(), options);
  conn->EnterApplicationRole(database::kApplicationRole, testing::kTestRolePassword);

  conn->ResetStats();
  OutputValues outputs;
  Recordset rs = conn->Call("sl_test_TWICE", {21}, outputs);
  EXPECT_EQ(rs.Field("Doubled").AsLong(), 42);
  EXPECT_EQ(conn->stats().calls, 1u);
  EXPECT_EQ(conn->stats().statements, 1u) << "the procedure's own query";
  EXPECT_EQ(OutputByName(outputs, "RETURN_VALUE").AsLong(), 0);

  const std::string text = ErrorTextOf([&] { conn->Call("SL_Test_Missing", {}); });
  EXPECT_NE(text.find("SL_Test_Missing"), std::string::npos) << text;
  // The catalog given replaces the one installed for the process.
  EXPECT_EQ(ErrorNumberOf([&] { conn->Call("SL_MDG_FetchMasterDoorGroup", {1}); }),
            err::kDatabaseError);
}

class TransactionTest : public ::testing::Test {
 protected:
  void SetUp() override { conn().Execute("CREATE TABLE T (x INTEGER)"); }
  Connection& conn() { return site_.owner(); }
  long Rows() { return conn().Query("SELECT count(*) AS n FROM T").Field("n").AsLong(); }
  void Insert(int x) { conn().Execute("INSERT INTO T (x) VALUES (?)", {x}); }
  TempSite site_;
};

TEST_F(TransactionTest, RollsBackUnlessCommitted) {
  {
    Transaction t(conn());
    Insert(1);
    EXPECT_TRUE(conn().InTransaction());
  }
  EXPECT_EQ(Rows(), 0);
  EXPECT_FALSE(conn().InTransaction());
  {
    Transaction t(conn());
    Insert(1);
    t.Commit();
  }
  EXPECT_EQ(Rows(), 1);
}

TEST_F(TransactionTest, NestedGuardRollsBackToItsSavepointOnly) {
  {
    Transaction outer(conn());
    Insert(1);
    {
      Transaction inner(conn());
      EXPECT_TRUE(inner.nested());
      Insert(2);
    }
    EXPECT_TRUE(conn().InTransaction()) << "the outer transaction goes on";
    {
      Transaction inner(conn());
      Insert(3);
      inner.Commit();
    }
    outer.Commit();
  }
  EXPECT_EQ(conn()
                .Query("SELECT group_concat(x) AS xs FROM (SELECT x FROM T ORDER BY x)")
                .Field("xs")
                .AsString(),
            "1,3");
}

TEST_F(TransactionTest, StatsCountEveryStatementAndCall) {
  conn().ResetStats();
  Insert(1);
  Insert(2);
  Rows();
  EXPECT_EQ(conn().stats().statements, 3u);
  EXPECT_EQ(conn().stats().calls, 0u);
}

TEST(ConnectionOpenTest, MalformedStringsAndMissingFilesAreRefused) {
  const auto dir = testing::MakeTempDir("mdg-open");
  const std::string missing = (dir / "missing.db").string();
  const char* cases[] = {"", "sqlite:", "postgres:x"};
  for (const char* c : cases) {
    EXPECT_EQ(ErrorNumberOf([&] { Connection::Open(c); }), err::kDatabaseError) << '"' << c << '"';
  }
  EXPECT_EQ(ErrorNumberOf([&] { Connection::Open("sqlite:" + missing); }), err::kDatabaseError);
  EXPECT_FALSE(std::filesystem::exists(missing)) << "a component connection creates no database";
  std::filesystem::remove_all(dir);
}

// Another workstation holds the write lock (here: an exclusive one, which
// keeps readers out too) while this one starts: the open waits for it as a
// statement would, instead of failing at once.
TEST(ConnectionOpenTest, OpenWaitsForAnotherWorkstationsWrite) {
  TempSite site;
  auto writer = site.OpenInRole();
  writer->Execute("BEGIN EXCLUSIVE");
  writer->Execute("INSERT INTO DoorGroups (DoorGroupID, DoorGroupName) VALUES (1, 'Lobby')");
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    writer->Execute("COMMIT");
  });
  std::unique_ptr<Connection> reader;
  const std::string text = ErrorTextOf([&] { reader = site.OpenInRole(); });
  release.join();
  EXPECT_EQ(text, "");
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->Query("SELECT count(*) AS n FROM DoorGroups").Field("n").AsLong(), 1);
}

// The site file holds the application role's hash: readable by its owner
// only from its first byte, and so are the journal and WAL files, whatever
// the process's umask lets through.
TEST(ConnectionOpenTest, SiteFilesAreReadableByTheirOwnerOnly) {
  const auto dir = testing::MakeTempDir("mdg-mode");
  const std::string path = (dir / "site.db").string();
  const mode_t old_mask = ::umask(0);
  const auto mode_of = [](const std::string& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return st.st_mode & 0777;
  };
  {
    OpenOptions options;
    options.owner = true;
    auto owner = Connection::Open("sqlite:" + path, options);
    EXPECT_EQ(mode_of(path), 0600u);
    owner->Execute("CREATE TABLE T (x INTEGER)");
    {
      Transaction tx(*owner);
      owner->Execute("INSERT INTO T (x) VALUES (1)");
      EXPECT_EQ(mode_of(path + "-journal"), 0600u);
      tx.Commit();
    }
    EXPECT_EQ(owner->Query("PRAGMA journal_mode = WAL").Field("journal_mode").AsString(), "wal");
    owner->Execute("INSERT INTO T (x) VALUES (2)");
    for (const char* suffix : {"-wal", "-shm"}) EXPECT_EQ(mode_of(path + suffix), 0600u) << suffix;
  }
  ::umask(old_mask);
  EXPECT_EQ(mode_of(path), 0600u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mdg::db
