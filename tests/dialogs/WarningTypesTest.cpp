// Every warning type on one small site: what it finds, and that it shows
// nothing when there is nothing to find.
#include <gtest/gtest.h>

#include <ostream>

#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/FWarning.h"
#include "testsupport/CatalogOverride.h"
#include "testsupport/SiteBuilder.h"
#include "testsupport/WarningFixture.h"

namespace mdg {
namespace {

using testing::Rows;
using testing::SiteBuilder;

// Controller 7 "North" has one master access zone, used by group 6.
// Controller 8 "South" has two free ones. Controller 20 "East" has one, used
// by group 5 alone.
// Door groups: 10 Lobby (North 1), 11 Stairs (North 2..9), 12 Garage
// (South 1), 13 Loose (South 2, in no master door group).
// Master door groups: 5 Main {Lobby, Stairs}, 6 Other {Lobby}, 9 Empty {}.
// Credential 100 (Ada Lovelace) holds Unlock at Main and Open at Other: the
// same door (Lobby) would be told two things. Template 101 holds Unlock at
// Main. Function group Cleaners, extension 12, conflicts the same way.
void BuildSite(SiteBuilder& site) {
  // Shared by both test suites below, so a change here can alter the rows of many cases. Lobby's
  // one door and the eight of Stairs make nine on North, one above the limit of eight. Function 2
  // has a custom name, and the expected rows show Open, not Arm.
  site.Controller(7, {.name = "North", .mazPool = 1})
      .Controller(8, {.name = "South", .mazPool = 2})
      .Controller(20, {.name = "East", .zones = {1}, .mazPool = 1})
      .DoorGroup(10, "Lobby", {{7, 1}})
      .DoorGroup(11, "Stairs", {{7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}, {7, 7}, {7, 8}, {7, 9}})
      .DoorGroup(12, "Garage", {{8, 1}})
      .DoorGroup(13, "Loose", {{8, 2}})
      .MasterDoorGroup(5, "Main", {10, 11})
      .MasterDoorGroup(6, "Other", {10})
      .MasterDoorGroup(9, "Empty", {})
      .MasterAccessZone(7, 1, {1}, {6})
      .MasterAccessZone(20, 1, {1}, {5})
      .Function(1, {.name = "Unlock", .category = "Door"})
      .Function(2, {.name = "Arm", .category = "Door", .customName = "Open"})
      .User(1, "Ada", "Lovelace")
      .Credential(100, {.user = 1, .description = "Card 100"})
      .Credential(101, {.description = "Visitor", .isTemplate = true})
      .CredentialFunction(100, 1, 5)
      .CredentialFunction(100, 2, 6)
      .CredentialFunction(101, 1, 5)
      .FunctionGroup(30, "Cleaners")
      .FunctionGroupExtension(300, 30, "12")
      .ExtensionFunction(3000, 300, 5, 1)
      .ExtensionFunction(3001, 300, 6, 2);
}

// CountRows is used here to read a single number: the query selects the zone's ID, not a count.
// The IDs come from the database, so the cases look them up by controller and index instead of
// writing them down.
Long ZoneID(testing::EngineFixture& env, Long controller, int index) {
  return CLng(
      testing::CountRows(env.owner(),
                         "SELECT ControllerMasterAccessZoneID FROM ControllerMasterAccessZones"
                         " WHERE ControllerID = ? AND MasterAccessZoneIndex = ?",
                         {controller, index}));
}

// The standard access zone (door) `index` of the controller, as a list of one.
std::string Door(testing::EngineFixture& env, Long controller, int index) {
  // Returned as text, because the dialog takes its zones as a comma-separated list and a case can
  // join several doors.
  return std::to_string(testing::CountRows(env.owner(),
                                           "SELECT AccessZoneID FROM ControllerStdAccesszones"
                                           " WHERE ControllerID = ? AND AccessZoneIndex = ?",
                                           {controller, index}));
}

// Builds a snapshot entry. The slots are filled from the front and the rest keep their initial
// value. The loop does not check the length, so the caller must not pass more slots than SAZ has.
// An ID of 0 is used for zones that are given without one.
MasterAccessZoneEntry Zone(Long controller, std::vector<Byte> slots, Long id = 0) {
  MasterAccessZoneEntry e;
  e.ControllerID = controller;
  e.MasterAccessZoneID = id;
  for (std::size_t i = 0; i < slots.size(); ++i) e.SAZ[i] = slots[i];
  return e;
}

// The zones of group 5 after its change, and before it (none when `before`
// is empty).
void SetSnapshots(std::vector<MasterAccessZoneEntry> after,
                  std::vector<MasterAccessZoneEntry> before) {
  // The flags and the lists are separate state and must agree, so both are set here from the same
  // vectors. The lists are erased before anything is appended, so no earlier entries remain.
  ComponentState& s = State();
  s.AfterMAZEmpty = after.empty();
  s.BeforeMAZEmpty = before.empty();
  s.AfterMasterAccessZone.Erase();
  s.BeforeMasterAccessZone.Erase();
  for (auto& e : after) s.AfterMasterAccessZone.Append(e);
  for (auto& e : before) s.BeforeMasterAccessZone.Append(e);
}

// Nine function groups reach door group 14 through group 15; `held` of them
// already hold an index on North, and `others` other function groups fill
// more of North's indexes.
void BuildIndexSite(testing::EngineFixture& env, int held, int others) {
  // The needed groups get the IDs 401 to 409, and the first ones, as many as held says, get the
  // indexes 1 to held on North. The others continue from there: with held = 3 and others = 247
  // they take 4 to 250, so 250 are in use and 6 groups still need one.
  SiteBuilder site(env.owner());
  site.DoorGroup(14, "Vault", {{7, 10}}).MasterDoorGroup(15, "Vault group", {14});
  for (int i = 1; i <= 9; ++i) {
    site.FunctionGroup(400 + i, "Needed " + std::to_string(i))
        .FunctionGroupExtension(4000 + i, 400 + i, "1")
        .ExtensionFunction(40000 + i, 4000 + i, 15, 1);
    if (i <= held) site.FunctionGroupIndex(400 + i, 7, i);
  }
  // The recursion starts with a row for 1, so at least one group is added even if others is 0. The
  // IDs start at 1001, clear of the needed groups and of Cleaners.
  env.owner().Execute(
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?1)"
      " INSERT INTO FunctionGroups (FunctionGroupID, FunctionGroupName)"
      " SELECT 1000 + i, 'Other ' || i FROM n",
      {others});
  // Must follow the insert above, whose rows it reads. Group 1000 + i gets the index held + i,
  // directly after the ones already held; group 1001 with held = 3 gets 4.
  env.owner().Execute(
      "INSERT INTO FunctionGroupIDtoFGIndex (FunctionGroupID, ControllerID, FunctionGroupIndex)"
      " SELECT FunctionGroupID, 7, ?1 + FunctionGroupID - 1000 FROM FunctionGroups"
      " WHERE FunctionGroupID > 1000",
      {held});
}

struct Case {
  // Serves as the printed description and, stripped to letters and digits by CaseName(), as the
  // test name, so it must stay unique after that.
  const char* name;
  Long type;
  // Runs on the fixture after BuildSite(), so it can add to the site as well as set the dialog's
  // inputs.
  std::function<void(testing::WarningFixture&)> arrange;
  // The filled list views, as they stand in front of the others; empty when
  // nothing is found.
  std::vector<std::string> lists{};
  // One entry for each name in lists, in the same order, with the cells of a row joined by "|".
  std::vector<Rows> rows{};
};

// Names the case in test output, instead of its bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// List names go from the front backwards, so in the types with two lists the extensions come
// before the credentials. A case without lists expects that nothing is found and nothing shown.
const Case kCases[] = {
    {"DeleteMDG found: users (a template as Template) and extensions",
     DeleteMDG,
     [](auto& f) { f.warning.MasterDoorGroupID = 5; },
     {"lvwDeleteFGExt", "lvwDeleteMDG"},
     {{"Cleaners|12|UnlockDoor|5"}, {"1|Ada|Lovelace|100|Card 100|5", "|Template||101|Visitor|5"}}},
    {"DeleteMDG found: a customised function name",
     DeleteMDG,
     [](auto& f) { f.warning.MasterDoorGroupID = 6; },
     {"lvwDeleteFGExt", "lvwDeleteMDG"},
     {{"Cleaners|12|OpenDoor|6"}, {"1|Ada|Lovelace|100|Card 100|6"}}},
    {"DeleteMDG nothing found", DeleteMDG, [](auto& f) { f.warning.MasterDoorGroupID = 9; }},

    {"Conflicts found",
     Conflicts,
     [](auto& f) {
       // Lobby is in Main and in Other, and credential 100 and extension 12 hold Unlock at the one
       // and Open at the other. The rows name the function held at the group being checked.
       // Template 101 has a function at Main only and so has no conflict.
       f.warning.MasterDoorGroupID = 5;
       f.warning.ListOfDoorGroups = "10";
     },
     {"lvwConflictFGExts", "lvwConflictCredentials"},
     {{"Lobby|North|Cleaners|12|Unlock|Door"}, {"Lobby|North|100|Unlock|Door"}}},
    {"Conflicts nothing found on other doors", Conflicts,
     [](auto& f) {
       // Garage is in no master door group, so no other group can give its door a second function.
       f.warning.MasterDoorGroupID = 5;
       f.warning.ListOfDoorGroups = "12";
     }},

    {"ConflictsDueToDGChange found in both groups of the door group",
     ConflictsDueToDGChange,
     [](auto& f) {
       // Other also holds a door of North (10) that Main does not, so each
       // group may gain a door the other holds.
       SiteBuilder(f.env.owner()).DoorGroup(16, "Hall", {{7, 10}});
       // Written straight into the table because group 6 already exists. Main now holds North's
       // doors 1 to 9 and Other holds 1 and 10, so each has a door the other lacks, and rows for
       // both functions are expected.
       f.env.owner().Execute(
           "INSERT INTO MasterDoorGroupsToDoorGroups (MasterDoorGroupID, DoorGroupID)"
           " VALUES (6, 16)");
       f.warning.DoorGroupID = 10;
       f.warning.ListOfControllers = "7";
     },
     {"lvwConflictFGExtsDueToDGChange", "lvwConflictCredentialsDueToDGChange"},
     {{"North|Cleaners|12|Unlock|Door", "North|Cleaners|12|Open|Door"},
      {"North|100|Unlock|Door", "North|100|Open|Door"}}},
    {"ConflictsDueToDGChange per controller: only doors a group does not hold yet",
     ConflictsDueToDGChange,
     [](auto& f) {
       // Without Hall, Main already holds each North door that Other has. Only Other can gain one,
       // from doors 2 to 9, so only its function, Open, is listed.
       f.warning.DoorGroupID = 10;
       f.warning.ListOfControllers = "7";
     },
     {"lvwConflictFGExtsDueToDGChange", "lvwConflictCredentialsDueToDGChange"},
     {{"North|Cleaners|12|Open|Door"}, {"North|100|Open|Door"}}},
    {"ConflictsDueToDGChange per door: Lobby keeping its door brings nothing",
     ConflictsDueToDGChange,
     [](auto& f) {
       // With zones given, the check looks at single doors. Door 1 is already held by both groups
       // through Lobby, so neither gains anything.
       f.warning.DoorGroupID = 10;
       f.warning.ListOfControllers = "7";
       f.warning.ListOfAccessZones = Door(f.env, 7, 1);
     }},
    {"ConflictsDueToDGChange per door: Lobby gaining a door of Stairs",
     ConflictsDueToDGChange,
     [](auto& f) {
       // Door 2 is in Stairs and therefore already in Main. Through the changed Lobby it would be
       // new to Other only, where Open meets the Unlock held at Main.
       f.warning.DoorGroupID = 10;
       f.warning.ListOfControllers = "7";
       f.warning.ListOfAccessZones = Door(f.env, 7, 1) + "," + Door(f.env, 7, 2);
     },
     {"lvwConflictFGExtsDueToDGChange", "lvwConflictCredentialsDueToDGChange"},
     {{"North|Cleaners|12|Open|Door"}, {"North|100|Open|Door"}}},
    {"ConflictsDueToDGChange for a door group in no master door group", ConflictsDueToDGChange,
     [](auto& f) {
       // Loose is in no master door group, so there is no group whose doors would change.
       f.warning.DoorGroupID = 13;
       f.warning.ListOfControllers = "8";
     }},

    {"ControllersRunOutofMAZ found: North's only zone belongs to another group",
     ControllersRunOutofMAZ,
     [](auto& f) {
       // Makes group 5 the one being edited. It now needs doors 1 and 2 on North, whose single
       // zone holds only door 1 and is used by group 6, so it can be neither shared nor rewritten.
       // Both listed door groups have doors on North, which gives two rows.
       f.env.component.id = 5;
       f.warning.ListOfDoorGroups = "10,11";
       SetSnapshots({Zone(7, {1, 2})}, {Zone(7, {9}, ZoneID(f.env, 7, 1))});
     },
     {"lvwControllersRunOutofMAZ"},
     {{"Lobby|North", "Stairs|North"}}},
    {"ControllersRunOutofMAZ nothing found: the group's own zone can be rewritten",
     ControllersRunOutofMAZ,
     [](auto& f) {
       // East's single zone is used by group 5 alone, so changing its doors from 1 to 1 and 2
       // affects no other group and needs no free zone.
       f.env.component.id = 5;
       f.warning.ListOfDoorGroups = "10";
       SetSnapshots({Zone(20, {1, 2})}, {Zone(20, {1}, ZoneID(f.env, 20, 1))});
     }},
    {"ControllersRunOutofMAZ nothing found: a zone in use can be shared", ControllersRunOutofMAZ,
     [](auto& f) {
       // North has no free zone, but the one used by group 6 holds exactly door 1, the same set
       // group 5 asks for. There is no earlier zone to rewrite here, so sharing is the only way
       // out.
       f.env.component.id = 5;
       f.warning.ListOfDoorGroups = "10";
       SetSnapshots({Zone(7, {1})}, {});
     }},

    {"ControllersRunOutofMAZDueToDGChange found",
     ControllersRunOutofMAZDueToDGChange,
     [](auto& f) { f.warning.ListOfControllers = "8, 7"; },
     {"lvwControllersRunOutofMAZDueToDGChange"},
     {{"North"}}},
    {"ControllersRunOutofMAZDueToDGChange nothing found", ControllersRunOutofMAZDueToDGChange,
     [](auto& f) { f.warning.ListOfControllers = "8"; }},

    {"MAZexceed8SAZLimit found: nine zones on North",
     MAZexceed8SAZLimit,
     [](auto& f) { f.warning.ListOfDoorGroups = "10,11"; },
     {"lvwMAZexceed8SAZLimit"},
     {{"North|Lobby", "North|Stairs"}}},
    {"MAZexceed8SAZLimit nothing found: exactly eight", MAZexceed8SAZLimit,
     [](auto& f) { f.warning.ListOfDoorGroups = "11"; }},

    {"MAZexceed8SAZLimitDueToDGChange found through Main",
     MAZexceed8SAZLimitDueToDGChange,
     [](auto& f) {
       // Main keeps the eight doors of Stairs on North, and the changed Lobby adds at least one
       // more, which makes nine. Other contains only Lobby and stays below the limit.
       f.warning.DoorGroupID = 10;
       f.warning.ListOfControllers = "7";
     },
     {"lvwMAZexceed8SAZLimitDueToDGChange"},
     {{"North"}}},
    {"MAZexceed8SAZLimitDueToDGChange for a door group in no master door group",
     MAZexceed8SAZLimitDueToDGChange,
     [](auto& f) {
       // No master door group contains Loose, so there is no total to exceed.
       f.warning.DoorGroupID = 13;
       f.warning.ListOfControllers = "7";
     }},

    {"FG indexes: 250 used, 3 held, 9 to place: one short",
     ControllersRunOutofFGIndexDuetoDGChange,
     [](auto& f) {
       // 3 + 247 = 250 indexes are in use and 9 - 3 = 6 groups still need one. That would make
       // 256, and the expected shortage of 1 puts the limit at 255. South has none of these
       // indexes in use and gets no row.
       BuildIndexSite(f.env, 3, 247);
       f.warning.DoorGroupID = 14;
       f.warning.ListOfControllers = "8,7";
     },
     {"lvwControllersRunOutofFGIndexDuetoDGChange"},
     {{"North|1"}}},
    {"FG indexes: exactly enough", ControllersRunOutofFGIndexDuetoDGChange,
     [](auto& f) {
       // One fewer than above: 3 + 246 = 249 in use plus 6 to place is 255, which just fits.
       BuildIndexSite(f.env, 3, 246);
       f.warning.DoorGroupID = 14;
       f.warning.ListOfControllers = "7";
     }},
    {"FG indexes: no controller listed", ControllersRunOutofFGIndexDuetoDGChange,
     [](auto& f) {
       // Nine groups on top of 250 would be four too many on North, but the check covers only
       // listed controllers, and none is listed.
       BuildIndexSite(f.env, 0, 250);
       f.warning.DoorGroupID = 14;
     }},
};

// A case's description as a test name.
std::string CaseName(const char* text) {
  // googletest accepts only letters, digits and underscores in a parameter name, so spaces and
  // punctuation are dropped: "Conflicts found" becomes Conflictsfound. Two descriptions that
  // differ only in dropped characters would clash.
  std::string name;
  for (char ch : std::string(text)) {
    // The cast matters because isalnum is undefined for negative values, which a plain char may
    // have.
    if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
  }
  return name;
}

class WarningTypesTest : public ::testing::TestWithParam<Case> {
 protected:
  // Runs before the test body, so arrange always starts from the complete common site.
  void SetUp() override {
    SiteBuilder site(f.env.owner());
    BuildSite(site);
  }
  // A member, not a base as in the dialog's own tests, because the arrange functions take the
  // fixture as their argument.
  testing::WarningFixture f;
};

TEST_P(WarningTypesTest, ShowsWhatTheChecksFindAndNothingOtherwise) {
  const Case& c = GetParam();
  c.arrange(f);
  // Set after arrange, so the type in the table is the one that counts.
  f.warning.Warning_Type = c.type;

  f.Load();

  // Checked first, because a check that failed would also show nothing and could pass for one that
  // found nothing.
  EXPECT_EQ(f.env.host->ErrorLocations(), std::vector<std::string>{});
  if (c.lists.empty()) {
    EXPECT_EQ(f.shown, 0);
    // True only after a check that ran to its end and found nothing. The dialog was not shown, and
    // the caller may go on.
    EXPECT_TRUE(f.warning.NoConflict());
    return;
  }
  EXPECT_EQ(f.shown, 1);
  EXPECT_FALSE(f.warning.NoConflict());
  // Asks for as many front lists as the case names, which checks the names and their order.
  EXPECT_EQ(f.FrontLists(c.lists.size()), c.lists);
  // Relies on rows being as long as lists; a case with too few entries would read past the end.
  for (std::size_t i = 0; i < c.lists.size(); ++i) {
    EXPECT_EQ(testing::WarningFixture::RowsOf(f.List(c.lists[i])), c.rows[i]) << c.lists[i];
  }
}

// The generator uses the descriptions as names, so a failing case can be recognised and filtered
// without counting positions in the table.
INSTANTIATE_TEST_SUITE_P(EachType, WarningTypesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return CaseName(info.param.name);
                         });

// What one procedure is sent by a type: its arguments, in order, on the
// edges where a check must send an empty list, build a list without a
// leading ",", or not ask at all.
struct StatementCase {
  const char* name;
  Long type;
  std::function<void(testing::WarningFixture&)> arrange;
  // The one procedure whose calls are recorded. The others run as usual and leave no trace in
  // calls.
  const char* procedure;
  // Each call's arguments joined by "|".
  std::vector<std::string> calls;
};

// Lets googletest print the description for this table too, found through the type's namespace.
void PrintTo(const StatementCase& c, std::ostream* os) {
  *os << c.name;
}

// The expected calls must match in number and order. An empty list means that the procedure is not
// called at all.
const StatementCase kStatementCases[] = {
    {"ControllersRunOutofMAZ with an empty after snapshot asks nothing",
     ControllersRunOutofMAZ,
     [](auto& f) {
       // With no zones wanted after the change, there is nothing to look for a place for, so
       // availability is never queried.
       f.env.component.id = 5;
       f.warning.ListOfDoorGroups = "10";
       SetSnapshots({}, {});
     },
     "SL_MDG_ControllersMAZAvailability",
     {}},
    {"ControllersRunOutofMAZ: no door group query when every controller is served",
     ControllersRunOutofMAZ,
     [](auto& f) {
       // North's {1} can share the zone of group 6, and East's {1, 2} can rewrite the zone that
       // group 5 holds alone. No controller is left short, so the second query would have nothing
       // to look up.
       f.env.component.id = 5;
       f.warning.ListOfDoorGroups = "10";
       SetSnapshots({Zone(7, {1}), Zone(20, {1, 2})}, {Zone(20, {1}, ZoneID(f.env, 20, 1))});
     },
     "SL_MDG_FetchDoorGroupsWhoseControllersRunOutOfMAZ",
     {}},
    {"ControllersRunOutofMAZ: door groups, then the short controllers",
     ControllersRunOutofMAZ,
     [](auto& f) {
       // South has free zones and drops out, North has none and stays. The call therefore carries
       // both door groups but only controller 7.
       f.env.component.id = 5;
       f.warning.ListOfDoorGroups = "10,11";
       SetSnapshots({Zone(8, {1}), Zone(7, {1, 2})}, {});
     },
     "SL_MDG_FetchDoorGroupsWhoseControllersRunOutOfMAZ",
     {"10,11|7"}},
    {"MAZexceed8SAZLimitDueToDGChange: a group of the changed door group alone sends an empty list",
     MAZexceed8SAZLimitDueToDGChange,
     [](auto& f) {
       // Lobby is in Main and in Other, which gives two calls. The first argument lists the
       // group's other door groups: 11 for Main and nothing for Other, which must still be sent as
       // an empty text.
       f.warning.DoorGroupID = 10;
       f.warning.ListOfControllers = "7";
     },
     "SL_MDG_FetchControllersHavingMoreThan8SAZsInOneControllerDueToDGChange",
     {"11|7|10", "|7|10"}},
    {"ConflictsDueToDGChange: each group, the door group and the caller's controllers",
     ConflictsDueToDGChange,
     [](auto& f) {
       // One call for each master door group that contains Lobby, with the group first, then the
       // door group, then the controllers as given.
       f.warning.DoorGroupID = 10;
       f.warning.ListOfControllers = "8";
     },
     "SL_MDG_FetchControllersTobeContainedInAMDGAfterDGChanged",
     {"5|10|8", "6|10|8"}},
    {"ConflictsDueToDGChange: the caller's controllers first, then the group's",
     ConflictsDueToDGChange,
     [](auto& f) {
       // Main still reaches North through Stairs, so 7 is added after the caller's 8. Other has no
       // door group besides Lobby, so its list stays at 8.
       f.warning.DoorGroupID = 10;
       f.warning.ListOfControllers = "8";
     },
     "kek_FetchConflictingCredentialsControllersforMDGDueToDGChange",
     {"5|8,7", "6|8"}},
    {"ConflictsDueToDGChange with zones: the zones and the door group follow",
     ConflictsDueToDGChange,
     [](auto& f) {
       // The zones are passed on exactly as given, the space included, and come before the door
       // group.
       f.warning.DoorGroupID = 10;
       f.warning.ListOfControllers = "8";
       f.warning.ListOfAccessZones = "3, 4";
     },
     "kek_FetchConflictingFunctionGroupControllersforMDGDueToDGChange",
     {"5|8,7|3, 4|10", "6|8|3, 4|10"}},
    {"ConflictsDueToDGChange with no controllers given: no leading comma",
     ConflictsDueToDGChange,
     [](auto& f) {
       // With nothing in front, Main's list must be "7" and not ",7". For Other both parts are
       // empty, so the argument is an empty text, seen as nothing after the "|".
       f.warning.DoorGroupID = 10;
       f.warning.ListOfControllers = "";
     },
     "kek_FetchConflictingCredentialsControllersforMDGDueToDGChange",
     {"5|7", "6|"}},
};

class WarningStatementsTest : public ::testing::TestWithParam<StatementCase> {
 protected:
  // Builds the same site as the suite above, so the IDs in the expected calls can be read against
  // its description.
  void SetUp() override {
    SiteBuilder site(f.env.owner());
    BuildSite(site);
  }
  testing::WarningFixture f;
};

TEST_P(WarningStatementsTest, SendsTheArgumentsOfItsType) {
  const StatementCase& c = GetParam();
  // Comes before the catalog is replaced, so statements made while arranging are not recorded.
  c.arrange(f);
  // Declared outside the replacement, which holds it by reference; it must live until Load() has
  // returned.
  std::vector<std::string> calls;
  const std::string procedure = c.procedure;
  // Replaces one procedure with a recorder that passes the call on to the original. The name is
  // captured by value, so the replacement does not depend on a local variable for it.
  f.env.connection->SetProcedureCatalog(testing::CatalogOverriding(
      procedure,
      [&calls, procedure](db::Connection& conn, const db::Args& args, db::OutputValues& out) {
        std::string call;
        for (std::size_t i = 0; i < args.size(); ++i) {
          // A null argument is written as NULL to keep it apart from an empty text, which adds
          // nothing after its separator. Several cases depend on that difference.
          call += (i == 0 ? "" : "|") + (args[i].IsNull() ? "NULL" : args[i].AsString());
        }
        calls.push_back(call);
        // Returning the real result lets the check carry on as it would without the recorder, so
        // later calls depend on true data.
        return testing::SiteProcedure(procedure)(conn, args, out);
      }));
  f.warning.Warning_Type = c.type;

  f.Load();

  // An error would cut the check short, and missing calls could then look like the expected empty
  // list.
  EXPECT_EQ(f.env.host->ErrorLocations(), std::vector<std::string>{});
  EXPECT_EQ(calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(EachType, WarningStatementsTest, ::testing::ValuesIn(kStatementCases),
                         [](const ::testing::TestParamInfo<StatementCase>& info) {
                           return CaseName(info.param.name);
                         });

}  // namespace
}  // namespace mdg
