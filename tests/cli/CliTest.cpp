// The command-line tool driving the component on a demo site, as a host
// would: each run logs on, opens the component, answers its dialogs from
// --yes / --no or from what the terminal types, and exits with its code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "cli/DemoSiteCliTest.h"
#include "platform/db/Connection.h"

namespace mdg::cli {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// Demo site groups and door groups the tests lean on.
constexpr Long kSecureAreas = 3;
// Some expected texts below spell this ID out, such as "CANCEL 4" and "EDIT 4 Night Shift Two", so
// a change of the value has to be made there too.
constexpr Long kNightShift = 4;
constexpr Long kLoadingBay = 16;  // "South Tower Loading Bay", in several groups

// The helpers read the site's tables through Owner() and not through the tool, so that what a run
// prints can be held against what it stored.
class CliTest : public DemoSiteCliTest {
 protected:
  // The query has to name its result column n and return a row, which a plain count does even when
  // nothing matches.
  long Count(const std::string& sql, const db::Args& args = {}) {
    return Owner().Query(sql, args).Field("n").AsLong();
  }
  // The query has to name its column id. The IDs come back in the order the SQL gives, with
  // duplicates kept, so a caller that compares lists needs an ORDER BY.
  std::vector<Long> Ids(const std::string& sql, const db::Args& args) {
    std::vector<Long> ids;
    for (db::Recordset rs = Owner().Query(sql, args); !rs.IsEOF(); rs.MoveNext()) {
      ids.push_back(rs.Field("id").AsLong());
    }
    return ids;
  }
  // Sorting by ID lets the lists of two groups, or a list and a literal, be compared directly with
  // ==.
  std::vector<Long> Members(Long group) {
    return Ids(
        "SELECT DoorGroupID AS id FROM MasterDoorGroupsToDoorGroups WHERE MasterDoorGroupID = ?"
        " ORDER BY DoorGroupID",
        {db::Value(group)});
  }
  // 0 when no group has the name.
  Long GroupNamed(const std::string& name) {
    const std::vector<Long> ids =
        Ids("SELECT MasterDoorGroupID AS id FROM MasterDoorGroups WHERE MasterDoorGroupName = ?",
            {db::Value(name)});
    // Zero can stand for "no such group" because IDs on the command line start at 1. Where a name
    // occurred more than once, the first row would be taken.
    return ids.empty() ? 0 : ids.front();
  }
  // What the component reported to the host's error log, and the host
  // transactions it left open: nothing, after a run that went well.
  void ExpectNoErrorsAndNoOpenTransactions() {
    // Both counts cover the whole table and not just the last run, so a call at the end of a test
    // answers for the runs before it.
    EXPECT_EQ(Count("SELECT count(*) AS n FROM HostErrorLog"), 0);
    EXPECT_EQ(Count("SELECT count(*) AS n FROM HostTransactions WHERE Closed = 0"), 0);
  }
};

TEST_F(CliTest, NewGroupQueuesItsZonesUnderClosedTransactionsAndTellsTheHost) {
  const MdgRun run = Mdg({"new", "--name", "Lobby Cover", "--add", "1,2", "--yes"});

  EXPECT_EQ(run.code, 0) << run.out << run.err;
  // The new ID is not known beforehand. It is looked up by name in the table, and the host's ADD
  // line then has to carry the same number.
  const Long id = GroupNamed("Lobby Cover");
  ASSERT_NE(id, 0);
  EXPECT_THAT(run.out, HasSubstr("\nADD " + std::to_string(id) + " Lobby Cover\n"));
  EXPECT_THAT(Members(id), ElementsAreArray({1, 2}));
  ExpectNoErrorsAndNoOpenTransactions();

  // Every queued zone command is listed once, with its controller and its
  // closed host transaction.
  const MdgRun queue = Mdg({"queue"});
  EXPECT_EQ(queue.code, 0) << queue.err;
  db::Recordset rs = Owner().Query(
      "SELECT TranID, ControllerID, DeviceID FROM TransactionSets"
      " WHERE DeviceType = 'MASTER_ACCESS_ZONE'");
  int zones = 0;
  for (; !rs.IsEOF(); rs.MoveNext(), ++zones) {
    // For transaction 12, controller 3 and zone 5 the pattern asks for a line that starts with 12,
    // has "(3)" before the device type and ends in "5 closed". The part [^\n]* lets the
    // controller's name be anything but keeps the match on one line.
    const std::regex line("\n" + std::to_string(rs.Field("TranID").AsLong()) + " +[^\n]*\\(" +
                          std::to_string(rs.Field("ControllerID").AsLong()) +
                          "\\) +MASTER_ACCESS_ZONE +" +
                          std::to_string(rs.Field("DeviceID").AsLong()) + " +closed\n");
    EXPECT_TRUE(std::regex_search(queue.out, line)) << queue.out;
  }
  // Without this check the loop would pass on an empty table and prove nothing.
  EXPECT_GT(zones, 0);
  // The loop above shows that each stored command is listed. Counting the device type in the
  // output covers the other direction: a line printed twice, or one with no row behind it, would
  // make the numbers differ.
  int listed = 0;
  for (auto at = queue.out.find("MASTER_ACCESS_ZONE"); at != std::string::npos;
       at = queue.out.find("MASTER_ACCESS_ZONE", at + 1)) {
    ++listed;
  }
  EXPECT_EQ(listed, zones);
}

TEST_F(CliTest, DeletionShowsWhatItRemovesAndTheAnswerDecides) {
  const long credentials =
      Count("SELECT count(*) AS n FROM UserCredentialFunctions WHERE MasterDoorGroupID = ?",
            {db::Value(kFacilities)});
  // The group must hold credentials in the demo data, or there would be nothing for the warning to
  // show and nothing for the later zero to prove.
  ASSERT_GT(credentials, 0);

  // The declined run comes first because it has to leave the group in place for the accepted one.
  const MdgRun declined = Mdg({"delete", "--id", std::to_string(kFacilities), "--no"});
  EXPECT_EQ(declined.code, 1);
  EXPECT_THAT(declined.out, HasSubstr("CredentialID"));  // the warning's table
  EXPECT_THAT(declined.out, HasSubstr("-> No\n"));
  EXPECT_THAT(declined.out, Not(HasSubstr("DELETE")));
  EXPECT_EQ(GroupNamed("Facilities"), kFacilities);

  const MdgRun accepted = Mdg({"delete", "--id", std::to_string(kFacilities), "--yes"});
  EXPECT_EQ(accepted.code, 0) << accepted.err;
  // The two lines have to be adjacent: the host hears of the deletion directly after the answer,
  // with the ID of the Facilities group, 2.
  EXPECT_THAT(accepted.out, HasSubstr("-> Yes\nDELETE 2\n"));
  EXPECT_EQ(GroupNamed("Facilities"), 0);
  // The same count was above zero at the start, so the deletion took the group's credential rows
  // along with the group.
  EXPECT_EQ(Count("SELECT count(*) AS n FROM UserCredentialFunctions WHERE MasterDoorGroupID = ?",
                  {db::Value(kFacilities)}),
            0);
  ExpectNoErrorsAndNoOpenTransactions();
}

TEST_F(CliTest, SaveAsCopiesUnderANameNoGroupOrDoorGroupHas) {
  struct Case {
    const char* name;
    int code;
  } cases[] = {
      {"Night Shift Copy", 0},
      {"Night Shift", 1},        // another master door group's name
      {"North Tower Lifts", 1},  // a door group's name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count is taken afresh for each case because the first one adds a group. The two refused
    // names are then measured against the larger number.
    const long groups = Count("SELECT count(*) AS n FROM MasterDoorGroups");
    const MdgRun run =
        Mdg({"save-as", "--id", std::to_string(kNightShift), "--name", c.name, "--yes"});
    EXPECT_EQ(run.code, c.code) << run.out << run.err;
    // The closing notification is the same whether the copy was made or refused, so only the ADD
    // line and the exit code tell the two apart.
    EXPECT_THAT(run.out, HasSubstr("SHUTDOWN2 0\n"));
    if (c.code == 0) {
      const Long copy = GroupNamed(c.name);
      ASSERT_NE(copy, 0);
      EXPECT_THAT(run.out, HasSubstr("ADD " + std::to_string(copy) + " " + c.name + "\n"));
      // The copy must hold the same door groups as its source, which the run itself leaves
      // unchanged.
      EXPECT_EQ(Members(copy), Members(kNightShift));
    } else {
      EXPECT_THAT(run.out, Not(HasSubstr("ADD ")));
      EXPECT_EQ(Count("SELECT count(*) AS n FROM MasterDoorGroups"), groups);
    }
  }
  ExpectNoErrorsAndNoOpenTransactions();
}

TEST_F(CliTest, SaveAsTakesTheNameTypedAtTheTerminal) {
  // There is no --name and no --yes here, so the name comes from the input line. The spaces around
  // it must be dropped: the lookup below uses the bare name, and the ADD line ends right after it.
  const MdgRun run = Mdg({"save-as", "--id", std::to_string(kNightShift)}, "  Typed Copy \n");

  EXPECT_EQ(run.code, 0) << run.out << run.err;
  const Long copy = GroupNamed("Typed Copy");
  ASSERT_NE(copy, 0);
  EXPECT_THAT(run.out, HasSubstr("ADD " + std::to_string(copy) + " Typed Copy\n"));
}

TEST_F(CliTest, EditRenamesOnOKAndLeavesTheGroupOnCancel) {
  // The cases share one group and depend on their order: --no has to leave the old name in place,
  // and --yes then changes it for good.
  struct Case {
    const char* answer;
    int code;
    const char* notification;
    const char* name_after;
  } cases[] = {
      {"--no", 1, "CANCEL 4\n", "Night Shift"},
      {"--yes", 0, "EDIT 4 Night Shift Two\n", "Night Shift Two"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const MdgRun run =
        Mdg({"edit", "--id", std::to_string(kNightShift), "--name", "Night Shift Two", c.answer});
    EXPECT_EQ(run.code, c.code) << run.out << run.err;
    EXPECT_THAT(run.out, HasSubstr(c.notification));
    EXPECT_THAT(run.out, HasSubstr("SHUTDOWN"));
    // Finding the same ID under the expected name shows that the edit changed the existing row and
    // did not replace it with a new one.
    EXPECT_EQ(GroupNamed(c.name_after), kNightShift);
  }
  // The component lock went with the dialog.
  EXPECT_EQ(Count("SELECT count(*) AS n FROM HostComponentLocks"), 0);
  ExpectNoErrorsAndNoOpenTransactions();
}

TEST_F(CliTest, AnOperatorWhoMayNotAddIsToldAndTheRequestEnds) {
  const MdgRun run = Mdg({"new", "--name", "Guarded", "--operator", "Guard", "--yes"});

  EXPECT_EQ(run.code, 1);
  // No group came into being, so both notifications carry ID 0. They follow each other directly,
  // and --yes does not get the request past the missing right.
  EXPECT_THAT(run.out, HasSubstr("CANCEL 0\nSHUTDOWN 0\n"));
  EXPECT_EQ(GroupNamed("Guarded"), 0);
}

TEST_F(CliTest, DeletedDoorGroupLeavesEveryGroupThatHeldIt) {
  // The groups are noted before the run, because the rows that link them to the door group are
  // what it removes.
  const std::vector<Long> holders =
      Ids("SELECT MasterDoorGroupID AS id FROM MasterDoorGroupsToDoorGroups WHERE DoorGroupID = ?"
          " ORDER BY MasterDoorGroupID",
          {db::Value(kLoadingBay)});
  // With a single holder the test could not tell a run that handles each group from one that stops
  // after the first.
  ASSERT_GE(holders.size(), 2u);
  // The host has taken the door group's doors away before it asks.
  Owner().Execute("DELETE FROM DoorGroupsToAccessZones WHERE DoorGroupID = ?",
                  {db::Value(kLoadingBay)});

  const MdgRun run = Mdg({"dg-update", "--dg", std::to_string(kLoadingBay), "--name",
                          "South Tower Loading Bay", "--deleted", "--yes"});

  EXPECT_EQ(run.code, 0) << run.out << run.err;
  EXPECT_EQ(Count("SELECT count(*) AS n FROM MasterDoorGroupsToDoorGroups WHERE DoorGroupID = ?",
                  {db::Value(kLoadingBay)}),
            0);
  // The audit log needs one detail entry per former holder: for three groups, three entries. The
  // name given on the command line is the one that appears in the text.
  EXPECT_EQ(Count("SELECT count(*) AS n FROM HostAuditLog WHERE EntryKind = 'Detail'"
                  " AND EventText LIKE 'South Tower Loading Bay was deleted from %'"),
            static_cast<long>(holders.size()));
  // Losing the door group changes the zones on the controllers as well, so commands for them must
  // have been queued.
  EXPECT_GT(Count("SELECT count(*) AS n FROM TransactionSets"
                  " WHERE DeviceType = 'MASTER_ACCESS_ZONE'"),
            0);
  ExpectNoErrorsAndNoOpenTransactions();
}

TEST_F(CliTest, CommandLinesThatCannotRunExitWithTheUsageCode) {
  // The causes differ: an unknown command, a missing ID, two answers that contradict each other, a
  // list entry that is no number, and a well-formed ID that the demo site does not have.
  const std::vector<std::vector<std::string>> cases = {
      {"frobnicate"},
      {"edit", "--name", "No Id", "--yes"},
      {"delete", "--id", "3", "--yes", "--no"},
      {"new", "--name", "Bad List", "--add", "3,x", "--yes"},
      {"new", "--name", "Unknown Door Group", "--add", "999", "--yes"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    const MdgRun run = Mdg(args);
    EXPECT_EQ(run.code, 2) << run.out << run.err;
    EXPECT_FALSE(run.err.empty());
  }
  // That last case can only be detected by looking into the site, so it also has to be shown that
  // the refusal came before the group was written.
  EXPECT_EQ(GroupNamed("Unknown Door Group"), 0);
  // This command line names its own site, which is why it goes through MdgRaw; the calls through
  // Mdg carry no --db.
  const MdgRun missing = MdgRaw({"delete", "--id", "3", "--db", (dir_ / "none.db").string()});
  EXPECT_EQ(missing.code, 2);
  EXPECT_THAT(missing.err, HasSubstr("none.db"));
}

TEST_F(CliTest, ListsGiveTheIdsThatOtherCommandsTake) {
  struct Case {
    const char* what;
    const char* table;
  } cases[] = {
      {"groups", "MasterDoorGroups"},
      {"door-groups", "DoorGroups"},
      {"controllers", "Controllers"},
      {"operators", "HostOperators"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MdgRun run = Mdg({"list", c.what, "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const nlohmann::json answer = nlohmann::json::parse(run.out);
    // A placeholder can bind a value but not a table name, so the name is joined into the SQL. It
    // comes from the fixed cases above.
    EXPECT_EQ(static_cast<long>(answer["rows"].size()),
              Count(std::string("SELECT count(*) AS n FROM ") + c.table));
    const MdgRun text = Mdg({"list", c.what});
    // The plain listing is checked against the names in the JSON answer, so both forms have to
    // cover the same rows.
    for (const auto& row : answer["rows"]) {
      EXPECT_THAT(text.out, HasSubstr(row["name"].get<std::string>()));
    }
  }
  EXPECT_EQ(Mdg({"list", "doors"}).code, 2);
}

TEST_F(CliTest, ShowGivesAGroupsDoorGroupsAndItsZoneOnEachController) {
  const MdgRun run = Mdg({"show", std::to_string(kFacilities), "--json"});
  ASSERT_EQ(run.code, 0) << run.err;
  const nlohmann::json group = nlohmann::json::parse(run.out)["group"];
  std::vector<Long> door_groups;
  for (const auto& dg : group["door_groups"]) door_groups.push_back(dg["id"].get<Long>());
  // Members() sorts by ID, so the answer has to give the door groups in that order too.
  EXPECT_EQ(door_groups, Members(kFacilities));
  ASSERT_FALSE(group["master_access_zones"].empty());
  for (const auto& zone : group["master_access_zones"]) {
    // Each zone in the answer is traced back to the tables: exactly one row may link this group to
    // a zone with that controller and that index.
    EXPECT_EQ(Count("SELECT count(*) AS n FROM MasterDoorGroupsToMAZs l"
                    " JOIN ControllerMasterAccessZones z"
                    " ON z.ControllerMasterAccessZoneID = l.ControllerMasterAccessZoneID"
                    " WHERE l.MasterDoorGroupID = ? AND z.ControllerID = ?"
                    " AND z.MasterAccessZoneIndex = ?",
                    {db::Value(kFacilities), db::Value(zone["controller_id"].get<Long>()),
                     db::Value(zone["zone_index"].get<Long>())}),
              1);
  }
  // One credential can have several rows for the same group, so credentials are counted and not
  // rows: two rows for one card count once.
  EXPECT_EQ(group["credentials"].get<long>(),
            Count("SELECT count(DISTINCT CredentialID) AS n FROM UserCredentialFunctions"
                  " WHERE MasterDoorGroupID = ?",
                  {db::Value(kFacilities)}));

  const MdgRun missing = Mdg({"show", "999"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_THAT(missing.err, HasSubstr("no master door group 999"));
}

TEST_F(CliTest, CapacityListsTheFullestControllersFirst) {
  const MdgRun run = Mdg({"capacity", "--json"});
  ASSERT_EQ(run.code, 0) << run.err;
  const nlohmann::json rows = nlohmann::json::parse(run.out)["rows"];
  EXPECT_EQ(static_cast<long>(rows.size()), Count("SELECT count(*) AS n FROM Controllers"));
  // A used share is at most 1, so starting at 2 lets the first row pass whatever its value.
  double last = 2;
  for (const auto& row : rows) {
    const double zones = row["master_access_zones_used"].get<double>() /
                         row["master_access_zone_pool"].get<double>();
    // A controller is as full as the scarcer of its two resources: 3 of 4 zones and 51 of 255
    // indexes give 0.75 and 0.2, so it ranks at 0.75. The values are read as double because
    // integer division would turn both shares into 0.
    const double indexes = row["function_group_indexes_used"].get<double>() / 255;
    EXPECT_LE(std::max(zones, indexes), last);
    last = std::max(zones, indexes);
    EXPECT_EQ(row["zones"].size(), row["master_access_zones_used"].get<std::size_t>());
  }
  const Long first = rows.front()["controller_id"].get<Long>();
  const MdgRun one = Mdg({"capacity", "--controller", std::to_string(first)});
  EXPECT_EQ(one.code, 0);
  // Restricted to one controller, the plain form has to show its ID in brackets at the end of a
  // heading, with the zone figures on the next line.
  EXPECT_THAT(one.out, HasSubstr("(" + std::to_string(first) + ")\n  master access zones"));
  EXPECT_EQ(Mdg({"capacity", "--controller", "9999"}).code, 1);
}

// The events of a --json answer of this type.
std::vector<nlohmann::json> EventsOf(const nlohmann::json& answer, const std::string& type) {
  // The events keep the order of the answer, which is what makes front(), back() and a comparison
  // of whole sequences meaningful. The answer must have "events" and each event a "type": reading
  // a missing key of a const json object is undefined.
  std::vector<nlohmann::json> events;
  for (const auto& e : answer["events"]) {
    if (e["type"] == type) events.push_back(e);
  }
  return events;
}

TEST_F(CliTest, JsonAnswersHoldTheCallbacksMessagesAndTheCommandsQueued) {
  const MdgRun run = Mdg({"new", "--name", "Lobby Cover", "--add", "1,2", "--yes", "--json"});
  ASSERT_EQ(run.code, 0) << run.err;
  const nlohmann::json answer = nlohmann::json::parse(run.out);  // nothing else on stdout
  EXPECT_EQ(answer["command"], "new");
  EXPECT_EQ(answer["exit_code"], 0);
  const Long id = GroupNamed("Lobby Cover");
  std::vector<std::string> actions;
  for (const auto& e : EventsOf(answer, "callback")) actions.push_back(e["action"]);
  // The comparison is exact: these two callbacks, in this order, and no third.
  EXPECT_THAT(actions, ElementsAreArray({"ADD", "SHUTDOWN"}));
  EXPECT_EQ(EventsOf(answer, "callback").front()["id"].get<Long>(), id);
  const auto questions = EventsOf(answer, "message");
  ASSERT_FALSE(questions.empty());
  EXPECT_EQ(questions.front()["answer"], "OK");

  // What it queued is exactly what the queue now holds, all of it new.
  const nlohmann::json queue = nlohmann::json::parse(Mdg({"queue", "--json"}).out);
  // The arrays are compared whole, which can only hold if the site's queue was empty before the
  // run.
  EXPECT_EQ(answer["queued"], queue["queued"]);
  EXPECT_FALSE(answer["queued"].empty());
  for (const auto& row : answer["queued"]) EXPECT_EQ(row["transaction"], "closed");
}

TEST_F(CliTest, JsonAnswersHoldTheWarningsRowsAndTheRefusals) {
  const MdgRun declined = Mdg({"delete", "--id", std::to_string(kFacilities), "--no", "--json"});
  EXPECT_EQ(declined.code, 1);
  const nlohmann::json answer = nlohmann::json::parse(declined.out);
  const auto warnings = EventsOf(answer, "warning");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings.front()["answer"], "No");
  ASSERT_FALSE(warnings.front()["lists"].empty());
  // The first index picks a list and the second a row in it. A row is an object with the column
  // names as keys, the same column that the plain output shows in its table.
  EXPECT_TRUE(warnings.front()["lists"][0][0].contains("CredentialID"));
  EXPECT_TRUE(answer["queued"].empty());

  const MdgRun refused = Mdg(
      {"save-as", "--id", std::to_string(kNightShift), "--name", "Night Shift", "--yes", "--json"});
  EXPECT_EQ(refused.code, 1);
  const nlohmann::json refusal = nlohmann::json::parse(refused.out);
  const auto boxes = EventsOf(refusal, "message");
  ASSERT_FALSE(boxes.empty());
  // Other messages may come before it, so the last one is taken. A lone OK button marks it as a
  // notice and not a question.
  EXPECT_EQ(boxes.back()["buttons"], "OK");

  const MdgRun missing = Mdg({"show", "999", "--json"});
  EXPECT_EQ(missing.code, 1);
  // With --json the error is part of the answer on standard output, while the plain form of the
  // same command puts it on the error stream.
  EXPECT_THAT(nlohmann::json::parse(missing.out)["error"].get<std::string>(),
              HasSubstr("no master door group 999"));
}

// dg-check --zones judges the doors a door group brings: a door group of
// "Night Shift" that would take a door of "Secure Areas" brings the seeded
// conflict (credential 1001) there; the same door group keeping its doors
// brings nothing.
TEST_F(CliTest, DoorGroupCheckWithZonesJudgesTheDoorsTheDoorGroupBrings) {
  // The text has one placeholder and is used twice in a single statement below, so the arguments
  // there follow the order of the two copies: first Secure Areas, then Night Shift.
  const std::string group_doors =
      "SELECT DISTINCT a.AccessZoneID AS id, z.ControllerID AS controller"
      " FROM MasterDoorGroupsToDoorGroups m"
      " INNER JOIN DoorGroupsToAccessZones a ON a.DoorGroupID = m.DoorGroupID"
      " INNER JOIN ControllerStdAccesszones z ON z.AccessZoneID = a.AccessZoneID"
      " WHERE m.MasterDoorGroupID = ?";
  // Door groups that Secure Areas holds as well are left out, so that the one picked belongs to
  // Night Shift alone of the two.
  const std::vector<Long> night =
      Ids("SELECT DoorGroupID AS id FROM MasterDoorGroupsToDoorGroups m"
          " WHERE m.MasterDoorGroupID = ? AND DoorGroupID NOT IN (SELECT DoorGroupID FROM"
          " MasterDoorGroupsToDoorGroups WHERE MasterDoorGroupID = ?) ORDER BY DoorGroupID",
          {db::Value(kNightShift), db::Value(kSecureAreas)});
  // These are the doors Secure Areas has and Night Shift lacks: with doors 5 and 6 in one and 6
  // and 7 in the other, only 5 remains. Such a door is new to Night Shift when the door group
  // brings it.
  const std::vector<Long> secure_only =
      Ids(group_doors + " AND a.AccessZoneID NOT IN (SELECT id FROM (" + group_doors +
              ") held) ORDER BY 1",
          {db::Value(kSecureAreas), db::Value(kNightShift)});
  // Both lists are read with front() below, which is undefined on an empty vector, so the test has
  // to stop here if the demo data yields none.
  ASSERT_FALSE(night.empty());
  ASSERT_FALSE(secure_only.empty());
  const std::string dg = std::to_string(night.front());
  // Builds the comma-separated form the options take, such as "4,9,12". The comma goes before each
  // entry but the first, and no rows give an empty string.
  auto joined = [this](const std::string& sql, const db::Args& args) {
    std::string list;
    for (Long id : Ids(sql, args)) list += (list.empty() ? "" : ",") + std::to_string(id);
    return list;
  };
  const std::string zones = joined(
      "SELECT AccessZoneID AS id FROM DoorGroupsToAccessZones WHERE DoorGroupID = ? ORDER BY 1",
      {db::Value(night.front())});
  // The list covers the controllers of the present doors and of the door to be added. Both runs
  // can therefore use the same --contain, and the extra door is the only difference between them.
  const std::string controllers = joined(
      "SELECT DISTINCT z.ControllerID AS id FROM ControllerStdAccesszones z"
      " WHERE z.AccessZoneID IN (SELECT AccessZoneID FROM DoorGroupsToAccessZones"
      " WHERE DoorGroupID = ?) OR z.AccessZoneID = ? ORDER BY 1",
      {db::Value(night.front()), db::Value(secure_only.front())});

  // This run is the control: with the doors unchanged it must pass, so the refusal of the next one
  // can only come from the added door.
  const MdgRun keeps =
      Mdg({"dg-check", "--dg", dg, "--contain", controllers, "--zones", zones, "--yes"});
  EXPECT_EQ(keeps.code, 0) << keeps.out << keeps.err;

  const MdgRun brings = Mdg({"dg-check", "--dg", dg, "--contain", controllers, "--zones",
                             zones + "," + std::to_string(secure_only.front()), "--yes"});
  EXPECT_EQ(brings.code, 1) << brings.out << brings.err;
  EXPECT_THAT(brings.out + brings.err, HasSubstr("1001")) << brings.out << brings.err;
  // A conflict is a regular answer of the check, so even the refused run must leave no entry in
  // the error log and no open transaction.
  ExpectNoErrorsAndNoOpenTransactions();
}

}  // namespace
}  // namespace mdg::cli
