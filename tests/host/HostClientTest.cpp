// The host client object over a site database: logging on, identity, the
// error log and audit trail, host transactions and help.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include "HostSite.h"
#include "host/client/HostErrors.h"
#include "platform/db/Transaction.h"

namespace mdg::hostapp {
namespace {

// Runs HostClient objects against a temporary site database and checks both what they return and
// the rows they leave behind. Each test logs clients on from named workstations, lets them log or
// take transaction IDs, then reads the host tables back through the site's owner connection.
// Refusals arrive as VbError and are compared by number. An ID comes from BeginTran, or from
// BeginTranIn inside a save's own database transaction, and is finished with EndTranEx; one taken
// in a save lasts only if that save commits.
class HostClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.AddOperator(7, "Smith");
    host_.AddOperator(8, "Jones");
  }
  // Clients are locals of the test bodies, so they end before this member and its database go
  // away.
  HostSite host_;
};

// Gives the number of the VbError that f throws, or 0 when f returns normally, so an expected 0
// below means the call succeeded. An exception of another type passes through and fails the test.
std::int32_t ErrorNumberOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const VbError& e) {
    return e.number();
  }
  return 0;
}

TEST_F(HostClientTest, LogsOnAKnownOperatorOnly) {
  // The lower-case name finds the operator stored as "Smith", and the client then reports the
  // stored spelling, not the typed one.
  auto client = host_.LogOn("smith", "WS-1");
  EXPECT_EQ(client->OperatorName(), "Smith");
  EXPECT_EQ(client->OperatorID(), 7);
  EXPECT_EQ(client->ComputerName(), "WS-1");
  EXPECT_EQ(client->ServerName(), host_.site.path());

  EXPECT_EQ(ErrorNumberOf([&] { host_.LogOn("Nobody", "WS-1"); }), hosterr::kUnknownOperator);
  const auto missing = host_.site.dir() / "missing.db";
  EXPECT_EQ(ErrorNumberOf([&] {
              HostClient("sqlite:" + missing.string(), "Smith", HostSite::Settings("WS-1"));
            }),
            hosterr::kNoDatabase);
  // SQLite normally creates a file that it is asked to open, so a refused logon must also be shown
  // to leave no empty database behind.
  EXPECT_FALSE(std::filesystem::exists(missing));

  auto settings = HostSite::Settings("");
  // A server name in the settings wins over the one otherwise taken from the connection, which was
  // the site's path above.
  settings.server_name = "SITE-SERVER";
  HostClient pinned(host_.site.connection_string(), "Jones", settings);
  EXPECT_EQ(pinned.ServerName(), "SITE-SERVER");
  EXPECT_FALSE(pinned.ComputerName().empty());  // the machine's own name
}

// Builds its own HostSite because the fixture's already has operators. Jones is added first and
// also sorts first by name, yet Smith logs on: the lowest OperatorID decides, 7 before 8.
TEST(HostClientFirstOperatorTest, WithoutANameTheSitesFirstOperatorLogsOn) {
  HostSite host;
  // An empty name on a site without operators raises the automation error, not the
  // unknown-operator number that a wrong name gives.
  EXPECT_EQ(ErrorNumberOf([&] { host.LogOn("", "WS-1"); }), err::kAutomationError);
  host.AddOperator(8, "Jones");
  host.AddOperator(7, "Smith");
  auto client = host.LogOn("", "WS-1");
  EXPECT_EQ(client->OperatorName(), "Smith");
  EXPECT_EQ(client->OperatorID(), 7);
}

TEST_F(HostClientTest, FixApostropheDoublesEachApostrophe) {
  auto client = host_.LogOn("Smith", "WS-1");
  EXPECT_EQ(client->Fix_Apostrophe("O'Brien's door"), "O''Brien''s door");
  // Two apostrophes become four: existing pairs are not recognised as already doubled, so text
  // must pass through this once only.
  EXPECT_EQ(client->Fix_Apostrophe("''"), "''''");
  EXPECT_EQ(client->Fix_Apostrophe("Lobby"), "Lobby");
}

TEST_F(HostClientTest, ErrorAndAuditRowsNameOperatorAndWorkstation) {
  auto client = host_.LogOn("Smith", "WS-1");
  // The two line numbers differ on purpose: 40 travels inside the ErrorInfo and 41 is the separate
  // argument. The row must keep 41, as checked below.
  client->LogError(12, ErrorInfo{6, "Overflow", "MasterDoorGroups", 40},
                   "MMasterDoorGroup:SetMasterAccessZoneData", 41, 0);
  client->LogEvent("Master door group added", "Master Door Group", 12, "Lobby", 1172);
  client->DetailLogEvent("Front was added to Lobby", "Master Door Group", 12, "Lobby");
  client->DetailLogEvent("x", "Master Door Group", 12, "Lobby", std::string("second"));

  auto e = host_.site.owner().Query("SELECT * FROM HostErrorLog");
  ASSERT_FALSE(e.IsEOF());
  EXPECT_EQ(e["OperatorName"].AsString(), "Smith");
  EXPECT_EQ(e["WorkstationName"].AsString(), "WS-1");
  EXPECT_EQ(e["ComponentID"].AsLong(), 12);
  EXPECT_EQ(e["ErrorNumber"].AsLong(), 6);
  EXPECT_EQ(e["Description"].AsString(), "Overflow");
  EXPECT_EQ(e["Source"].AsString(), "MasterDoorGroups");
  EXPECT_EQ(e["Location"].AsString(), "MMasterDoorGroup:SetMasterAccessZoneData");
  EXPECT_EQ(e["LineNumber"].AsLong(), 41);
  EXPECT_FALSE(e["LoggedAt"].AsString().empty());

  // Sorting by kind and text makes the result independent of the order of logging: the event was
  // logged first but is read last, because "Detail" sorts before "Event".
  auto a = host_.site.owner().Query(
      "SELECT EntryKind, EventNumber, ComponentKind, ComponentID, ComponentName, EventText,"
      " SecondText, OperatorID, WorkstationName FROM HostAuditLog ORDER BY EntryKind, EventText");
  std::vector<std::string> rows;
  for (; !a.IsEOF(); a.MoveNext()) {
    EXPECT_EQ(a["OperatorID"].AsLong(), 7);
    EXPECT_EQ(a["WorkstationName"].AsString(), "WS-1");
    // Each row becomes one string so that a single comparison covers all its fields. ToLogText
    // writes a null as NULL, which tells a second text that was not given from an empty one.
    rows.push_back(a["EntryKind"].AsString() + "|" + a["EventNumber"].ToLogText() + "|" +
                   a["ComponentKind"].AsString() + "|" + a["ComponentID"].ToLogText() + "|" +
                   a["ComponentName"].AsString() + "|" + a["EventText"].AsString() + "|" +
                   a["SecondText"].ToLogText());
  }
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "Detail|0|Master Door Group|12|Lobby|Front was added to Lobby|NULL",
                      "Detail|0|Master Door Group|12|Lobby|x|second",
                      "Event|1172|Master Door Group|12|Lobby|Master door group added|NULL"}));
}

TEST_F(HostClientTest, TransactionIsRecordedOpenedAndClosedOnce) {
  auto client = host_.LogOn("Smith", "WS-1");
  const Long first = client->BeginTran();
  const Long second = client->BeginTran();
  EXPECT_GT(second, first);
  // The first transaction is closed while the second is still open, so closing need not follow the
  // order of opening.
  client->EndTranEx(first);

  auto rs = host_.site.owner().Query("SELECT * FROM HostTransactions WHERE TransactionID = ?",
                                     {db::Value(first)});
  ASSERT_FALSE(rs.IsEOF());
  EXPECT_EQ(rs["Closed"].AsLong(), 1);
  EXPECT_EQ(rs["OpenedByOperator"].AsString(), "Smith");
  EXPECT_EQ(rs["OpenedOnWorkstation"].AsString(), "WS-1");
  EXPECT_FALSE(rs["OpenedAt"].AsString().empty());
  EXPECT_EQ(rs["ClosedByOperator"].AsString(), "Smith");
  EXPECT_EQ(rs["ClosedOnWorkstation"].AsString(), "WS-1");
  EXPECT_FALSE(rs["ClosedAt"].AsString().empty());

  // Closing twice and closing an ID that was never recorded are both refused, but with different
  // numbers, so a caller can tell them apart.
  EXPECT_EQ(ErrorNumberOf([&] { client->EndTranEx(first); }), hosterr::kTransactionClosed);
  EXPECT_EQ(ErrorNumberOf([&] { client->EndTranEx(987654); }), hosterr::kUnknownTransaction);
}

TEST_F(HostClientTest, WorkstationsNeverShareATransactionID) {
  std::set<Long> seen;
  {
    auto a = host_.LogOn("Smith", "WS-1");
    auto b = host_.LogOn("Jones", "WS-2");
    for (int i = 0; i < 3; ++i) {
      // The two clients take turns, so a block of IDs shared by both would show up at once: insert
      // reports false in second for an ID already seen.
      EXPECT_TRUE(seen.insert(a->BeginTran()).second);
      EXPECT_TRUE(seen.insert(b->BeginTran()).second);
    }
  }
  // Clients that have gone away hand out nothing again, even the IDs they
  // left open (recorded open when they were taken).
  auto c = host_.LogOn("Smith", "WS-1");
  const Long next = c->BeginTran();
  EXPECT_EQ(seen.count(next), 0u);
  // The set is sorted, so rbegin is the highest of the six earlier IDs and the new one must exceed
  // them all, not just fill a gap.
  EXPECT_GT(next, *seen.rbegin());
  // Two clients with three rounds each left six rows open. The new client's own open row is
  // excluded, so logging on has closed none of the six, which have no commands in TransactionSets.
  EXPECT_EQ(host_.Count("SELECT COUNT(*) AS n FROM HostTransactions WHERE Closed = 0"
                        " AND TransactionID <> ?",
                        {db::Value(next)}),
            6);

  // A transaction left open by an earlier client can still be closed.
  c->EndTranEx(*seen.begin());
  EXPECT_EQ(host_.Count("SELECT Closed AS n FROM HostTransactions WHERE TransactionID = ?",
                        {db::Value(*seen.begin())}),
            1);
}

// A host that crashed after its commands were committed never closed their
// transactions: the next host to log on closes them. A host that was only
// slow (its commands committed, its EndTranEx still to come) closes its own
// all the same.
TEST_F(HostClientTest, CommandsLeftWithoutAClosedTransactionAreClosedAtTheNextLogOn) {
  Long left_open = 0;
  {
    auto crashed = host_.LogOn("Jones", "WS-2");
    left_open = crashed->BeginTran();
  }  // written open, as a host that ends with it open
  auto slow = host_.LogOn("Jones", "WS-3");
  const Long in_flight = slow->BeginTran();
  db::Connection& site = host_.site.owner();
  // This transaction has a command like the abandoned one below, but its client stays logged on
  // and has yet to close it.
  site.Execute(
      "INSERT INTO TransactionSets (TranID, ControllerID, DeviceType, DeviceID) "
      "VALUES (?, 4, 'MASTER_ACCESS_ZONE', 5)",
      {db::Value(in_flight)});
  // 900001 and 900002 were never begun through a client, so they have commands but no
  // HostTransactions row; the logon must supply a closed one. 900001 has two commands but still
  // counts as one transaction, which with 900002 and left_open makes the 3 expected below.
  site.Execute(
      "INSERT INTO TransactionSets (TranID, ControllerID, DeviceType, DeviceID) "
      "VALUES (900001, 1, 'MASTER_ACCESS_ZONE', 1), (900001, 1, 'ADD_CREDENTIAL', 2), "
      "(900002, 2, 'MASTER_ACCESS_ZONE', 3), (?, 3, 'MASTER_ACCESS_ZONE', 4)",
      {db::Value(left_open)});

  auto client = host_.LogOn("Smith", "WS-1");

  EXPECT_EQ(host_.Count("SELECT COUNT(*) AS n FROM HostTransactions WHERE Closed = 1 AND "
                        "TransactionID IN (900001, 900002, ?)",
                        {db::Value(left_open)}),
            3);
  // Zero open rows means the logon closed in_flight as well, although its client is still running.
  EXPECT_EQ(host_.Count("SELECT COUNT(*) AS n FROM HostTransactions WHERE Closed = 0"), 0);
  EXPECT_EQ(ErrorNumberOf([&] { client->EndTranEx(900001); }), hosterr::kTransactionClosed);
  // The row is already closed, yet the client that began it and has not ended it gets no error,
  // unlike the one closing 900001 above. Its close also puts WS-3 on the row as the closing
  // workstation.
  EXPECT_EQ(ErrorNumberOf([&] { slow->EndTranEx(in_flight); }), 0);
  EXPECT_EQ(host_.Count("SELECT ClosedOnWorkstation = 'WS-3' AS n FROM HostTransactions "
                        "WHERE TransactionID = ?",
                        {db::Value(in_flight)}),
            1);
}

TEST_F(HostClientTest, WorksWhileAnotherConnectionHoldsTheWriteLock) {
  auto client = host_.LogOn("Smith", "WS-1");
  Long id = 0;
  {
    // The component's save: its connection holds the write lock while it
    // takes transaction IDs and may report errors.
    db::Transaction save(host_.site.owner());
    // The ID is taken over the connection that already holds the write lock. SQLite allows one
    // writer at a time, so a write over the client's own connection could not proceed until the
    // save ends.
    id = client->BeginTranIn(host_.site.owner());
    client->LogError(3, ErrorInfo{94, "Invalid use of Null", "", 1}, "MPublic:ObtainLocks", 1, 0);
    save.Commit();
  }
  // The commit alone does not write the error: the client holds it until a later call of its own,
  // here EndTranEx, writes it together with the closing.
  EXPECT_EQ(host_.Count("SELECT COUNT(*) AS n FROM HostErrorLog"), 0);  // still queued
  client->EndTranEx(id);
  EXPECT_EQ(host_.Count("SELECT COUNT(*) AS n FROM HostErrorLog WHERE Location = ?",
                        {db::Value("MPublic:ObtainLocks")}),
            1);
  EXPECT_EQ(host_.Count("SELECT Closed AS n FROM HostTransactions WHERE TransactionID = ?",
                        {db::Value(id)}),
            1);
}

// The download service takes closed transactions in the order of their IDs,
// so a save that commits later must never carry a smaller ID, whichever
// workstation logged on first.
TEST_F(HostClientTest, TransactionIdsFollowTheOrderInWhichSavesCommit) {
  auto first_on = host_.LogOn("Smith", "WS-1");
  auto second_on = host_.LogOn("Jones", "WS-2");
  db::Connection& writer = host_.site.owner();
  // The ID is taken and committed within one call, so the order of calls to save is also the order
  // of commits.
  const auto save = [&](HostClient& client) {
    db::Transaction tx(writer);
    const Long id = client.BeginTranIn(writer);
    tx.Commit();
    return id;
  };
  // The client that logged on second saves first. If IDs were set aside at logon, its number could
  // be higher than the next save's; saving alternately would then break the rising order.
  const Long earlier = save(*second_on);
  const Long later = save(*first_on);
  EXPECT_GT(later, earlier);
  EXPECT_GT(save(*second_on), later);
}

// An ID taken in a save that rolls back was never handed out: no row is
// left, the next save may take the same number, and the rolled-back client
// closing it (as the component closes every ID it took) touches nothing of
// the other's.
TEST_F(HostClientTest, AnIdWhoseSaveRollsBackLeavesNothingBehind) {
  auto a = host_.LogOn("Smith", "WS-1");
  auto b = host_.LogOn("Jones", "WS-2");
  db::Connection& writer = host_.site.owner();
  Long rolled_back = 0;
  {
    // The scope ends without Commit, so the transaction rolls back and takes the new
    // HostTransactions row with it.
    db::Transaction tx(writer);
    rolled_back = a->BeginTranIn(writer);
  }
  const std::string row = "SELECT COUNT(*) AS n FROM HostTransactions WHERE TransactionID = ?";
  EXPECT_EQ(host_.Count(row, {db::Value(rolled_back)}), 0);

  Long taken = 0;
  {
    db::Transaction tx(writer);
    taken = b->BeginTranIn(writer);
    tx.Commit();
  }
  // Getting the same number again is expected: with the row gone, nothing records that it was ever
  // used.
  EXPECT_EQ(taken, rolled_back);
  // The number now belongs to the other client's row. Closing it from here must succeed quietly,
  // and the next check shows that row still open and still naming WS-2.
  EXPECT_EQ(ErrorNumberOf([&] { a->EndTranEx(rolled_back); }), 0);
  EXPECT_EQ(
      host_.Count(row + " AND Closed = 0 AND OpenedOnWorkstation = 'WS-2'", {db::Value(taken)}), 1);
  b->EndTranEx(taken);
  EXPECT_EQ(
      host_.Count(row + " AND Closed = 1 AND ClosedOnWorkstation = 'WS-2'", {db::Value(taken)}), 1);
}

TEST_F(HostClientTest, ShowHelpHandsTheTopicTextToTheFrontEnd) {
  auto client = host_.LogOn("Smith", "WS-1");
  std::vector<std::pair<Integer, std::string>> shown;
  // The handler only collects what it is given, so the number, order and content of the calls can
  // be checked afterwards.
  client->SetHelpHandler(
      [&](Integer topic, const std::string& text) { shown.emplace_back(topic, text); });
  client->ShowHelp(52);
  client->ShowHelp(9999);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].first, 52);
  // rfind with position 0 can match only at the start, so this tests that the text begins with the
  // title.
  EXPECT_EQ(shown[0].second.rfind("Master Door Group Properties", 0), 0u);
  // A topic without text still reaches the handler, with a notice that names the number asked for.
  EXPECT_NE(shown[1].second.find("9999"), std::string::npos);
}

}  // namespace
}  // namespace mdg::hostapp
