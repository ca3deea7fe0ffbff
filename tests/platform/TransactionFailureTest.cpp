// What an operation's transaction does when the database fails under it: a
// transaction the database ended by itself refuses everything until the
// outermost guard is gone, and a write transaction in which any error was
// raised is never committed, even when the error was caught.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "testsupport/BackendTest.h"

namespace mdg::db {
namespace {

std::string ErrorTextOf(const std::function<void()>& body) {
  try {
    body();
  } catch (const VbError& e) {
    return e.description();
  }
  return {};
}

bool IsLostError(const std::string& text) {
  return text.rfind(std::string(kTransactionLostMessage), 0) == 0;
}

// A site with one table T, a connection of its own with a small catalog of
// procedures, and a second connection to look from outside.
class TransactionFailureTest : public testing::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    if (IsSkipped()) return;
    site().owner().Execute("CREATE TABLE T (x INTEGER NOT NULL, pad TEXT NOT NULL DEFAULT '')");
    auto catalog = std::make_shared<ProcedureCatalog>();
    // Two statements, in a guard of its own, as the site's procedures write.
    catalog->Register("SL_Test_InsertTwice", [](Connection& c, const Args& args, OutputValues&) {
      Transaction tx(c);
      c.Query("SELECT count(*) AS n FROM T");
      c.Execute("INSERT INTO T (x) VALUES (?)", args);
      c.Execute("INSERT INTO T (x) VALUES (?)", args);
      tx.Commit();
      return Recordset();
    });
    catalog->Register("SL_Test_Refuse", [](Connection&, const Args&, OutputValues&) -> Recordset {
      Raise(err::kDatabaseError, "refused by the procedure");
    });
    OpenOptions options;
    options.owner = true;
    options.catalog = catalog;
    conn_ = Connection::Open(site().connection_string(), options);
  }
  Connection& conn() { return *conn_; }
  void Insert(int x) { conn().Execute("INSERT INTO T (x) VALUES (?)", {x}); }
  // Counted from the other connection: what the database really keeps.
  long StoredRows() {
    return site().owner().Query("SELECT count(*) AS n FROM T").Field("n").AsLong();
  }
  void TearDown() override {
    conn_.reset();
    BackendTest::TearDown();
  }

  std::unique_ptr<Connection> conn_;
};

// Every way the database can leave a guard's transaction by itself. After
// it, the operation's procedures catch the error and go on: nothing they do
// may run in autocommit, and the commit must fail.
TEST_P(TransactionFailureTest, LostTransactionRefusesEverythingUntilTheOutermostGuardIsGone) {
  struct Case {
    const char* what;
    std::function<void(Connection&)> lose;
    bool sqlite_only = false;
  } cases[] = {
      {"injected full disk",
       [](Connection& c) {
         c.SetFaultHook(std::make_shared<FailNthStatement>(1, Fault::kLostTransaction));
         c.Execute("INSERT INTO T (x) VALUES (9)");
       }},
      {"file may not grow",
       [](Connection& c) {
         c.LimitGrowth(0);
         for (int i = 0; i < 1000; ++i) {
           c.Execute("INSERT INTO T (x, pad) VALUES (?, ?)", {i, std::string(4000, 'p')});
         }
       },
       true},
      {"ROLLBACK sent as a statement", [](Connection& c) { c.Execute("ROLLBACK"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.sqlite_only && OnPostgres()) continue;
    {
      Transaction outer(conn());
      Insert(1);
      {
        Transaction inner(conn());  // a procedure's own guard
        Insert(2);
        EXPECT_TRUE(IsLostError(ErrorTextOf([&] { c.lose(conn()); })));
      }
      conn().SetFaultHook(nullptr);
      EXPECT_TRUE(conn().TransactionLost());
      EXPECT_TRUE(conn().TransactionFailed());
      EXPECT_FALSE(conn().InTransaction()) << "what was left of it is rolled back";
      // The engine catches and goes on: every statement is refused.
      const std::function<void()> refused[] = {
          [&] { Insert(3); },
          [&] { conn().Query("SELECT count(*) FROM T"); },
          [&] { conn().Call("SL_Test_InsertTwice", {4}); },
          [&] { Transaction nested(conn()); },
          [&] { outer.Commit(); },
      };
      for (const auto& body : refused) EXPECT_TRUE(IsLostError(ErrorTextOf(body)));
      EXPECT_EQ(StoredRows(), 0) << "nothing ran in autocommit";
    }
    EXPECT_EQ(conn().GuardDepth(), 0);
    EXPECT_FALSE(conn().TransactionLost());
    if (c.sqlite_only) conn().LimitGrowth(-1);
    // The next operation starts afresh.
    {
      Transaction next(conn());
      Insert(5);
      next.Commit();
    }
    EXPECT_EQ(StoredRows(), 1);
    conn().Execute("DELETE FROM T");
  }
}

// An error inside a write transaction fails the operation as a whole, even
// when the code that met it caught it and went on.
TEST_P(TransactionFailureTest, ACaughtErrorInsideAWriteTransactionRefusesTheCommit) {
  // The first error as each database words it: SQLite's, then PostgreSQL's.
  struct Case {
    const char* what;
    std::function<void(Connection&)> fail;
    const char* first_error;
    const char* first_error_on_server = nullptr;
  } cases[] = {
      {"statement", [](Connection& c) { c.Execute("INSERT INTO NoSuchTable VALUES (1)"); },
       "no such table", "\"nosuchtable\" does not exist"},
      {"constraint", [](Connection& c) { c.Execute("INSERT INTO T (x) VALUES (NULL)"); },
       "NOT NULL", "not-null constraint"},
      {"query", [](Connection& c) { c.Query("SELECT NoSuchColumn FROM T"); }, "no such column",
       "column \"nosuchcolumn\" does not exist"},
      {"procedure", [](Connection& c) { c.Call("SL_Test_Refuse", {}); },
       "refused by the procedure"},
      {"procedure's statement", [](Connection& c) { c.Call("SL_Test_InsertTwice", {Value()}); },
       "NOT NULL", "not-null constraint"},
      // An error raised outside the connection (a conversion in the engine)
      // that unwinds a procedure's guard.
      {"guard left by an error",
       [](Connection& c) {
         Transaction inner(c);
         c.Execute("INSERT INTO T (x) VALUES (7)");
         Raise(err::kOverflow, "Overflow");
       },
       "rolled back"},
      {"error boundary", [](Connection& c) { c.FailTransaction("overflow in the engine"); },
       "overflow in the engine"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string first_error =
        OnPostgres() && c.first_error_on_server ? c.first_error_on_server : c.first_error;
    {
      Transaction outer(conn());
      Insert(1);
      try {
        c.fail(conn());
      } catch (const VbError&) {
        // caught and gone on, as a procedure's own handler does
      }
      EXPECT_TRUE(conn().TransactionFailed());
      EXPECT_FALSE(conn().TransactionLost());
      EXPECT_NE(conn().TransactionFailure().find(first_error), std::string::npos)
          << conn().TransactionFailure();
      Insert(2);  // statements still run: the transaction is whole, only doomed
      const std::string text = ErrorTextOf([&] { outer.Commit(); });
      EXPECT_NE(text.find("nothing of it was saved"), std::string::npos) << text;
      EXPECT_NE(text.find(first_error), std::string::npos) << text;
    }
    EXPECT_EQ(StoredRows(), 0);
    EXPECT_FALSE(conn().TransactionFailed()) << "the next operation starts afresh";
  }
}

TEST_P(TransactionFailureTest, ErrorsOutsideAWriteTransactionFailNothingLater) {
  // A read transaction keeps the catch-and-go-on of checks and reads.
  {
    Transaction read(conn(), Transaction::Mode::kRead);
    EXPECT_NE(ErrorTextOf([&] { conn().Query("SELECT NoSuchColumn FROM T"); }), "");
    EXPECT_FALSE(conn().TransactionFailed());
    read.Commit();
  }
  // An error in autocommit belongs to no operation.
  EXPECT_NE(ErrorTextOf([&] { conn().Call("SL_Test_Refuse", {}); }), "");
  conn().FailTransaction("no transaction to fail");
  {
    Transaction write(conn());
    conn().Call("SL_Test_InsertTwice", {1});  // a procedure's committed savepoint
    EXPECT_FALSE(conn().TransactionFailed());
    write.Commit();
  }
  EXPECT_EQ(StoredRows(), 2);
}

// The hook reaches every statement of an operation, including those a
// procedure runs and the guards' own, and its k-th fault leaves nothing.
TEST_P(TransactionFailureTest, FaultHookCountsEveryStatementAndEachFaultLeavesNothing) {
  struct Recorder : FaultHook {
    std::vector<StatementKind> kinds;
    Fault Before(StatementKind kind, std::string_view) override {
      kinds.push_back(kind);
      return Fault::kNone;
    }
  };
  // An operation as the engine writes one: its own handlers swallow errors.
  const auto operation = [&] {
    Transaction tx(conn());
    Insert(1);
    try {
      conn().Call("SL_Test_InsertTwice", {2});
    } catch (const VbError&) {
    }
    tx.Commit();
  };
  auto recorder = std::make_shared<Recorder>();
  conn().SetFaultHook(recorder);
  operation();
  conn().SetFaultHook(nullptr);
  using K = StatementKind;
  const std::vector<K> expected = {K::kTransactionControl,
                                   K::kExecute,
                                   K::kCall,
                                   K::kTransactionControl,
                                   K::kQuery,
                                   K::kExecute,
                                   K::kExecute,
                                   K::kTransactionControl,
                                   K::kTransactionControl};
  EXPECT_EQ(recorder->kinds, expected);
  const long all_rows = StoredRows();
  ASSERT_EQ(all_rows, 3);
  conn().Execute("DELETE FROM T");

  for (Fault fault : {Fault::kError, Fault::kLostTransaction}) {
    long k = 1;
    for (;; ++k) {
      SCOPED_TRACE("statement " + std::to_string(k));
      auto hook = std::make_shared<FailNthStatement>(k, fault);
      conn().SetFaultHook(hook);
      const std::string text = ErrorTextOf(operation);
      conn().SetFaultHook(nullptr);
      if (!hook->fired()) {
        EXPECT_EQ(text, "");
        EXPECT_EQ(StoredRows(), all_rows);
        break;
      }
      EXPECT_NE(text, "") << "the operation reports its failure";
      EXPECT_EQ(StoredRows(), 0) << "and keeps nothing";
      EXPECT_EQ(conn().GuardDepth(), 0);
    }
    EXPECT_EQ(k, static_cast<long>(expected.size()) + 1);
    conn().Execute("DELETE FROM T");
  }
}

// A write on a full disk: the database refuses it and keeps nothing of the
// transaction; the guard says so and refuses the commit.
TEST_P(TransactionFailureTest, FullDiskRefusesTheWholeTransaction) {
  if (OnPostgres()) GTEST_SKIP() << "a server's disk is not limited from a test";
  Insert(1);
  conn().LimitGrowth(16 * 1024);
  std::string failure;
  {
    Transaction tx(conn());
    Insert(2);
    for (int i = 0; i < 1000 && failure.empty(); ++i) {
      failure = ErrorTextOf([&] {
        conn().Execute("INSERT INTO T (x, pad) VALUES (?, ?)", {i, std::string(2000, 'p')});
      });
    }
    EXPECT_NE(failure.find("full"), std::string::npos) << failure;
    EXPECT_TRUE(IsLostError(ErrorTextOf([&] { tx.Commit(); })));
  }
  EXPECT_TRUE(IsLostError(failure)) << failure;
  EXPECT_EQ(StoredRows(), 1);
  // Small writes that fit still work outside the operation.
  Insert(3);
  EXPECT_EQ(StoredRows(), 2);
}

MDG_ON_BOTH_BACKENDS(TransactionFailureTest);

}  // namespace
}  // namespace mdg::db
