#include "platform/db/Connection.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "database/Schema.h"
#include "platform/db/Transaction.h"
#include "testsupport/BackendTest.h"
#include "testsupport/ErrorNumber.h"
#include "testsupport/PostgresServer.h"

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

class ConnectionTest : public testing::BackendTest {};

TEST_P(ConnectionTest, ComponentConnectionIsRefusedEverythingBeforeEnteringTheRole) {
  TempSite& site = this->site();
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

TEST_P(ConnectionTest, WrongPasswordIsRefusedWithoutShowingIt) {
  TempSite& site = this->site();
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

// The password is proven once per process and stored hash; what was proven
// lets only the same password through, and only while the hash stays.
TEST_P(ConnectionTest, AProvenPasswordOpensOnlyItselfAndOnlyUntilItChanges) {
  TempSite& site = this->site();
  auto enters = [&](const std::string& password) {
    auto conn = Connection::Open(site.connection_string());
    return ErrorNumberOf(
               [&] { conn->EnterApplicationRole(database::kApplicationRole, password); }) == 0;
  };
  const std::string proven = testing::kTestRolePassword;
  EXPECT_TRUE(enters(proven));
  EXPECT_TRUE(enters(proven)) << "a second connection of the process";
  EXPECT_FALSE(enters(proven + "x"));
  EXPECT_FALSE(enters(""));

  const std::string next = "next-role-password";
  database::SetApplicationRolePassword(site.owner(), next, database::HashCost::kTestOnly);
  EXPECT_FALSE(enters(proven)) << "the hash it was proven against is gone";
  EXPECT_TRUE(enters(next));
  database::SetApplicationRolePassword(site.owner(), proven, database::HashCost::kTestOnly);
  EXPECT_TRUE(enters(proven));
}

TEST_P(ConnectionTest, ProceduresAreCalledByNameFromTheCatalogTheConnectionWasGiven) {
  TempSite& site = this->site();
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

// Values go in and come out with their types, on both databases: numbers as
// numbers, text as text (quotes and all), NULL as NULL.
TEST_P(ConnectionTest, BoundValuesRoundTripWithTheirTypes) {
  Connection& conn = site().owner();
  conn.Execute(
      "CREATE TABLE V (k INTEGER NOT NULL, i BIGINT NULL, r DOUBLE PRECISION NULL, t TEXT NULL)");
  const std::string tricky = "O'Brien \"; DROP TABLE V; --\u00e9";
  conn.Execute("INSERT INTO V (k, i, r, t) VALUES (?, ?, ?, ?)",
               {1, 9007199254740993LL, 2.5, Value(tricky)});
  conn.Execute("INSERT INTO V (k, i, r, t) VALUES (?, ?, ?, ?)", {2, Value(), Value(), Value()});
  Recordset rs = conn.Query("SELECT k, i, r, t FROM V WHERE k >= ? ORDER BY k", {1});
  ASSERT_EQ(rs.RecordCount(), 2);
  EXPECT_EQ(rs.Field("I"), Value(9007199254740993LL));
  EXPECT_EQ(rs.Field("r"), Value(2.5));
  EXPECT_EQ(rs.Field("t"), Value(tricky));
  rs.MoveNext();
  for (const char* column : {"i", "r", "t"}) EXPECT_TRUE(rs.Field(column).IsNull()) << column;
  // Numbered placeholders, repeated, and a question mark inside quotes.
  Recordset q =
      conn.Query("SELECT count(*) AS n FROM V WHERE k = ?2 OR (k = ?1 AND t <> '?')", {1, 5});
  EXPECT_EQ(q.Field("n").AsLong(), 1);
  EXPECT_EQ(conn.Execute("UPDATE V SET i = ? WHERE k = ?", {7, 2}), 1) << "rows affected";
  EXPECT_EQ(conn.Execute("DELETE FROM V WHERE k > ?", {9}), 0);
  EXPECT_EQ(ErrorNumberOf([&] {
              conn.Execute("DELETE FROM V WHERE k = ?", {1, 2});
            }),
            err::kDatabaseError)
      << "a wrong number of values is refused";
  EXPECT_EQ(ErrorNumberOf([&] { conn.Execute("DELETE FROM V; DELETE FROM T"); }),
            err::kDatabaseError)
      << "one statement at a time";
  EXPECT_EQ(conn.Query("SELECT count(*) AS n FROM V").Field("n").AsLong(), 2);
}

TEST_P(ConnectionTest, AMissingDatabaseIsRefused) {
  const std::string missing =
      OnPostgres() ? testing::PostgresServer::Shared()->ConnectionString("no_such_site")
                   : "sqlite:" + (site().dir() / "missing.db").string();
  // A component connection to a server logs in when it enters the role.
  EXPECT_EQ(ErrorNumberOf([&] {
              Connection::Open(missing)->EnterApplicationRole(database::kApplicationRole,
                                                              testing::kTestRolePassword);
            }),
            err::kDatabaseError);
  if (OnPostgres()) {
    OpenOptions as_owner;
    as_owner.owner = true;
    EXPECT_EQ(ErrorNumberOf([&] { Connection::Open(missing, as_owner); }), err::kDatabaseError);
  }
  EXPECT_FALSE(std::filesystem::exists(site().dir() / "missing.db"));
}

// Compiling a statement to machine code cost seconds on the larger checks,
// which themselves run in milliseconds: no server session compiles.
TEST_P(ConnectionTest, AServerSessionRunsWithoutTheJitCompiler) {
  if (!OnPostgres()) GTEST_SKIP() << "only a server compiles statements";
  auto in_role = site().OpenInRole();
  for (Connection* conn : {&site().owner(), in_role.get()}) {
    EXPECT_EQ(conn->Query("SELECT current_setting('jit') AS jit").Field("jit").AsString(), "off");
  }
}

// A server keeps session locks for the connection that took them, until it
// releases them or ends; SQLite has none and says so.
TEST_P(ConnectionTest, SessionLocksLastAsLongAsTheConnectionThatTookThem) {
  auto a = site().OpenInRole();
  auto b = site().OpenInRole();
  if (!OnPostgres()) {
    EXPECT_FALSE(a->HasSessionLocks());
    EXPECT_NE(ErrorNumberOf([&] { a->TakeSessionLock(5); }), 0);
    return;
  }
  ASSERT_TRUE(a->HasSessionLocks());
  EXPECT_FALSE(b->SessionLockHeld(5));
  EXPECT_TRUE(a->TakeSessionLock(5));
  EXPECT_TRUE(a->SessionLockHeld(5)) << "its own lock counts";
  EXPECT_TRUE(b->SessionLockHeld(5));
  EXPECT_FALSE(b->TakeSessionLock(5)) << "one connection at a time";
  EXPECT_FALSE(b->SessionLockHeld(6));
  {
    // A transaction that rolls back keeps the lock: it is the connection's.
    Transaction tx(*a);
    EXPECT_TRUE(a->TakeSessionLock(6));
  }
  EXPECT_TRUE(b->SessionLockHeld(6));
  a->ReleaseSessionLock(6);
  EXPECT_FALSE(b->SessionLockHeld(6));
  a.reset();
  // The server ends the connection's process after the connection closes.
  for (int i = 0; i < 3000 && b->SessionLockHeld(5); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(b->SessionLockHeld(5)) << "the server released it with the connection";
  EXPECT_TRUE(b->TakeSessionLock(5));
}

MDG_ON_BOTH_BACKENDS(ConnectionTest);

class TransactionTest : public testing::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    conn().Execute("CREATE TABLE T (x INTEGER)");
  }
  Connection& conn() { return site().owner(); }
  long Rows() { return conn().Query("SELECT count(*) AS n FROM T").Field("n").AsLong(); }
  void Insert(int x) { conn().Execute("INSERT INTO T (x) VALUES (?)", {x}); }
  std::vector<long> Xs() {
    std::vector<long> xs;
    for (Recordset rs = conn().Query("SELECT x FROM T ORDER BY x"); !rs.IsEOF(); rs.MoveNext()) {
      xs.push_back(rs.Field("x").AsLong());
    }
    return xs;
  }
};

TEST_P(TransactionTest, RollsBackUnlessCommitted) {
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

TEST_P(TransactionTest, NestedGuardRollsBackToItsSavepointOnly) {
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
  EXPECT_EQ(Xs(), (std::vector<long>{1, 3}));
}

TEST_P(TransactionTest, StatsCountEveryStatementAndCall) {
  conn().ResetStats();
  Insert(1);
  Insert(2);
  Rows();
  EXPECT_EQ(conn().stats().statements, 3u);
  EXPECT_EQ(conn().stats().calls, 0u);
  EXPECT_EQ(conn().stats().rows_written, 2u);

  // Rows written: what each data change changed, a query and a change of
  // nothing adding none.
  conn().ResetStats();
  conn().Execute("INSERT INTO T (x) SELECT x + 10 FROM T");
  conn().Execute("UPDATE T SET x = x + 100 WHERE x > 10");
  conn().Execute("DELETE FROM T WHERE x < 0");
  Rows();
  conn().Execute("DELETE FROM T WHERE x > 100");
  // A table created changes no row, right after a statement that did.
  EXPECT_EQ(conn().Execute("CREATE TABLE U (y INTEGER)"), 0);
  EXPECT_EQ(conn().stats().rows_written, 2u + 2u + 0u + 2u);
  EXPECT_EQ(conn().stats().statements, 6u);
}

// A hook hears of each Execute's changed rows, and of nothing else.
TEST_P(TransactionTest, AHookIsToldWhatEachExecuteChanged) {
  struct Heard final : FaultHook {
    std::vector<long> changed;
    Fault Before(StatementKind, std::string_view) override { return Fault::kNone; }
    void Executed(long n) override { changed.push_back(n); }
  };
  auto heard = std::make_shared<Heard>();
  conn().SetFaultHook(heard);
  Insert(1);
  Rows();
  conn().Execute("UPDATE T SET x = x + 1 WHERE x < 0");
  conn().Execute("INSERT INTO T (x) SELECT x + 10 FROM T");
  conn().SetFaultHook(nullptr);
  EXPECT_EQ(heard->changed, (std::vector<long>{1, 0, 1}));
}

// Inside a transaction a failed statement leaves what came before it, as
// SQLite does: a server would otherwise refuse everything after it.
TEST_P(TransactionTest, AFailedStatementLeavesTheTransactionAsItWas) {
  conn().Execute("CREATE UNIQUE INDEX UX_T ON T (x)");
  {
    Transaction read(conn(), Transaction::Mode::kRead);
    Insert(1);
    EXPECT_EQ(ErrorNumberOf([&] { Insert(1); }), err::kDatabaseError);
    Insert(2);
    read.Commit();
  }
  EXPECT_EQ(Xs(), (std::vector<long>{1, 2}));
}

MDG_ON_BOTH_BACKENDS(TransactionTest);

class ForEachRowTest : public testing::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    conn().Execute("CREATE TABLE T (x INTEGER, name TEXT)");
    for (int x = 1; x <= 5; ++x) {
      conn().Execute("INSERT INTO T (x, name) VALUES (?, ?)", {x, "n" + std::to_string(x)});
    }
  }
  Connection& conn() { return site().owner(); }
  // The rows of a query as "x:name" texts, read row by row.
  std::vector<std::string> Read(std::string_view sql, const Args& params = {}) {
    std::vector<std::string> seen;
    const long n = conn().ForEachRow(sql, params, [&](const RowView& row) {
      seen.push_back(std::to_string(row["X"].AsLong()) + ":" + row["name"].AsString());
    });
    EXPECT_EQ(n, static_cast<long>(seen.size()));
    return seen;
  }
  long Count() { return conn().Query("SELECT count(*) AS n FROM T").Field("n").AsLong(); }
  // A query of `n` rows made by the database itself.
  static std::string Numbers(int n) {
    return "WITH RECURSIVE s(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM s WHERE x < " +
           std::to_string(n) + ") SELECT x, 'n' AS name FROM s";
  }
};

TEST_P(ForEachRowTest, HandsOverEveryRowInOrderAsOneStatement) {
  conn().ResetStats();
  EXPECT_EQ(Read("SELECT x, name FROM T WHERE x >= ? ORDER BY x DESC", {3}),
            (std::vector<std::string>{"5:n5", "4:n4", "3:n3"}));
  EXPECT_EQ(Read("SELECT x, name FROM T WHERE x > ?", {99}), std::vector<std::string>{});
  EXPECT_EQ(conn().stats().statements, 2u);
  EXPECT_EQ(Read(Numbers(20000)).size(), 20000u);
  EXPECT_EQ(ErrorNumberOf([&] {
              conn().ForEachRow("SELECT x FROM T", {}, [](const RowView& r) { (void)r["nope"]; });
            }),
            3265);
}

// The callback may stop the query by throwing, inside a transaction or not:
// the error passes on, and the connection and the transaction go on.
TEST_P(ForEachRowTest, AnErrorFromTheCallbackAbandonsTheQueryOnly) {
  struct Stop {};
  for (const bool in_transaction : {false, true}) {
    SCOPED_TRACE(in_transaction ? "in a read transaction" : "without a transaction");
    std::optional<Transaction> tx;
    if (in_transaction) tx.emplace(conn(), Transaction::Mode::kRead);
    conn().Execute("INSERT INTO T (x, name) VALUES (?, 'kept')", {in_transaction ? 7 : 6});
    int seen = 0;
    EXPECT_THROW(conn().ForEachRow(Numbers(100000), {},
                                   [&](const RowView&) {
                                     if (++seen == 3) throw Stop{};
                                   }),
                 Stop);
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(Read("SELECT x, name FROM T WHERE x >= 6 ORDER BY x").back(),
              in_transaction ? "7:kept" : "6:kept");
    if (tx) tx->Commit();
  }
  EXPECT_EQ(Count(), 7);
}

TEST_P(ForEachRowTest, NothingElseRunsOnTheConnectionWhileRowsAreHandedOver) {
  const std::function<void()> nested[] = {
      [&] { conn().Query("SELECT 1"); },
      [&] { conn().Execute("DELETE FROM T"); },
      [&] { Transaction t(conn()); },
      [&] { conn().ForEachRow("SELECT 1", {}, [](const RowView&) {}); },
  };
  for (std::size_t i = 0; i < std::size(nested); ++i) {
    int errors = 0;
    conn().ForEachRow("SELECT x FROM T ORDER BY x", {}, [&](const RowView&) {
      if (ErrorNumberOf(nested[i]) == err::kDatabaseError) ++errors;
    });
    EXPECT_EQ(errors, 5) << "case " << i;
  }
  EXPECT_EQ(Count(), 5) << "the connection works again once the rows are read";
}

// Faults and failing queries: raised as by Query, and inside a write
// transaction they refuse its commit.
TEST_P(ForEachRowTest, FailuresAreRaisedAndFailTheWriteTransaction) {
  const auto none = [](const RowView&) {};
  conn().SetFaultHook(std::make_shared<FailNthStatement>(1, Fault::kError));
  EXPECT_EQ(ErrorNumberOf([&] { conn().ForEachRow("SELECT x FROM T", {}, none); }),
            err::kDatabaseError);
  conn().SetFaultHook(nullptr);
  EXPECT_EQ(ErrorNumberOf([&] { conn().ForEachRow("SELECT nothing FROM T", {}, none); }),
            err::kDatabaseError);
  EXPECT_EQ(ErrorNumberOf([&] { conn().ForEachRow("SELECT x FROM T WHERE x = ?", {}, none); }),
            err::kDatabaseError);
  {
    Transaction tx(conn());
    conn().Execute("DELETE FROM T");
    EXPECT_EQ(ErrorNumberOf([&] { conn().ForEachRow("SELECT nothing FROM T", {}, none); }),
              err::kDatabaseError);
    EXPECT_TRUE(conn().TransactionFailed());
    EXPECT_EQ(ErrorNumberOf([&] { tx.Commit(); }), err::kDatabaseError);
  }
  EXPECT_EQ(Count(), 5);
}

MDG_ON_BOTH_BACKENDS(ForEachRowTest);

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

// A server that is not there, or a database that does not exist, is an
// error that names the server but never the password in the string.
TEST(ConnectionOpenTest, UnreachableServersAreRefusedWithoutShowingThePassword) {
  const auto dir = testing::MakeTempDir("mdg-nopg");
  const std::string secret = "Pg-Secret-0815";
  const std::string strings[] = {
      "host=" + dir.string() + " port=5999 dbname=site user=mdg password=" + secret,
      "postgresql://mdg:" + secret + "@/site?host=" + dir.string() + "&port=5999",
  };
  // The owner connects at once; a component connection when it logs in as
  // the application role (with a password of its own, which no text shows
  // either).
  OpenOptions as_owner;
  as_owner.owner = true;
  const std::string role_password = "Role-Secret-4242";
  for (const std::string& s : strings) {
    for (const std::string& text :
         {ErrorTextOf([&] { Connection::Open(s, as_owner); }), ErrorTextOf([&] {
            Connection::Open(s)->EnterApplicationRole(database::kApplicationRole, role_password);
          })}) {
      EXPECT_NE(text.find("Cannot connect"), std::string::npos) << text;
      EXPECT_EQ(text.find(secret), std::string::npos) << text;
      EXPECT_EQ(text.find(role_password), std::string::npos) << text;
    }
  }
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
