// Master door group procedures: creation, renaming, copying, deletion and
// membership.
#include <gtest/gtest.h>

#include "platform/db/Transaction.h"
#include "platform/errors/Error.h"
#include "testsupport/BackendTest.h"
#include "testsupport/SiteBuilder.h"

namespace mdg::database {
namespace {

using testing::CountRows;
using testing::LongColumn;
using testing::SiteBuilder;

// Calls the SL_MDG_ procedures by name and checks what they answer, what they fetch back and which
// rows they leave in the tables. SetUp seeds one site through the owner's connection and then
// opens conn_ in the application role, through which the tests make their procedure calls. They
// count on the seeded ids: master door group 5, "Main", holds door groups 10 and 11 and one zone
// of controller 7, while door group 12 is for V8 only. Creating, renaming and linking refuse by
// raising VbError, but the save-as procedure refuses through its return value.
class MasterDoorGroupProcedures : public testing::BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    // A skip raised in the base SetUp ends only that function, so without this return the seeding
    // would go on for a test already skipped.
    if (IsSkipped()) return;
    // Group 5 is named from several sides, by door group links, a zone, a credential's function
    // and an extension's function, so that copying and deleting it have something to keep or
    // remove in each table they are checked on.
    SiteBuilder(site().owner())
        .Controller(7, {.zones = {2, 4}, .mazPool = 2})
        .DoorGroup(10, "Lobby", {{7, 2}})
        .DoorGroup(11, "Annex", {{7, 4}})
        .DoorGroup(12, "Old wing", {}, /*v8Only=*/true)
        .MasterDoorGroup(5, "Main", {10, 11}, /*tag=*/true)
        .MasterAccessZone(7, 1, {2, 4}, {5}, /*tag=*/true)
        .Credential(100, {.user = 1})
        .CredentialFunction(100, 1, 5)
        .FunctionGroup(3, "Cleaners")
        .FunctionGroupExtension(30, 3, "12")
        .ExtensionFunction(300, 30, 5, 1);
    conn_ = site().OpenInRole();
  }
  // Stays null when SetUp was skipped.
  std::unique_ptr<db::Connection> conn_;
};

TEST_P(MasterDoorGroupProcedures, CreateReturnsTheNewIdAndStoresFlagsAsZeroOrOne) {
  db::OutputValues out;
  // The name carries blanks at both ends and the tag comes as -1, the platform's True; what is
  // read back is the trimmed name and 1.
  conn_->Call("SL_MDG_CreateMasterDoorGroup", {"  Night shift ", -1, 0}, out);
  const long id = db::OutputByName(out, "MDGID").AsLong();
  EXPECT_EQ(id, 6);
  auto rs = conn_->Call("SL_MDG_FetchMasterDoorGroup", {id});
  EXPECT_EQ(rs.Field("MasterDoorGroupName").AsString(), "Night shift");
  EXPECT_EQ(rs.Field("Tag").AsLong(), 1);
  EXPECT_EQ(rs.Field("Alert").AsLong(), 0);
}

TEST_P(MasterDoorGroupProcedures, NamesAreRefusedWhenTakenEmptyOrTooLong) {
  const std::string n64(64, 'x');
  std::string e64;
  for (int i = 0; i < 64; ++i) e64 += "\xC3\xA9";  // é: lengths count characters, not bytes
  // The cases run in order on one site, so an accepted name is still there for the next case. Were
  // the 65-character name cut to 64 and stored, the 64-character case after it would be refused as
  // taken.
  const struct {
    const char* what;
    std::string name;
    bool accepted;
  } cases[] = {
      {"another group's name, other case", "MAIN", false},
      {"a door group's name", "lobby", false},
      {"blanks only", "   ", false},
      {"65 characters", n64 + "y", false},
      {"64 characters", n64, true},
      {"64 letters outside ASCII, 128 bytes", e64, true},
      {"an apostrophe", "O'Neil", true},
  };
  for (const auto& tc : cases) {
    bool created = true;
    try {
      conn_->Call("SL_MDG_CreateMasterDoorGroup", {tc.name, 0, 0});
    } catch (const VbError&) {
      // Only a VbError counts as a refusal; another exception passes this handler and fails the
      // test.
      created = false;
    }
    EXPECT_EQ(created, tc.accepted) << tc.what;
  }
}

// "Café" and "CAFÉ" are one name: a second group by it is refused, and a
// copy answers 2 (a master door group's name) or 3 (a door group's).
TEST_P(MasterDoorGroupProcedures, NamesOutsideAsciiAreOneNameWhateverTheirCase) {
  // Gives the refusal of "ÉTÉ" below a door group to clash with, since no seeded name has a letter
  // outside ASCII.
  SiteBuilder(site().owner()).DoorGroup(13, "\xC3\x89t\xC3\xA9", {});  // Été
  conn_->Call("SL_MDG_CreateMasterDoorGroup", {"Caf\xC3\xA9", 0, 0});
  EXPECT_THROW(conn_->Call("SL_MDG_CreateMasterDoorGroup", {"CAF\xC3\x89", 0, 0}), VbError);
  EXPECT_THROW(conn_->Call("SL_MDG_CreateMasterDoorGroup", {"\xC3\x89T\xC3\x89", 0, 0}), VbError);
  // Here the accent is a combining character after a plain E, so the bytes differ from the stored
  // "Café" in more than case, and the name is still taken.
  EXPECT_THROW(conn_->Call("SL_MDG_UpdateMasterDoorGroup", {5, "CAFE\xCC\x81", 0, 0}), VbError);
  // An accent is not a matter of case: "Cafe" is free although "Café" exists, so that copy answers
  // 0.
  const struct {
    const char* name;
    long answer;
  } copies[] = {{"cAF\xC3\x89", 2}, {"\xC3\xA9T\xC3\xA9", 3}, {"Cafe", 0}};
  for (const auto& c : copies) {
    db::OutputValues out;
    conn_->Call("SL_MDG_SaveAsMasterDoorGroup", {5, c.name}, out);
    EXPECT_EQ(db::OutputByName(out, "return_value").AsLong(), c.answer) << c.name;
  }
}

TEST_P(MasterDoorGroupProcedures, UpdateRenamesButNeverOntoAnotherName) {
  conn_->Call("SL_MDG_UpdateMasterDoorGroup", {5, "main", 0, 1});  // its own name, new case
  auto rs = conn_->Call("SL_MDG_FetchMasterDoorGroup", {5});
  EXPECT_EQ(rs.Field("MasterDoorGroupName").AsString(), "main");
  EXPECT_EQ(rs.Field("Alert").AsLong(), 1);
  // Group 6 needs a name of its own before it can try to take group 5's. The update of group 99
  // uses a free name, so only the unknown id can be the reason for its refusal.
  SiteBuilder(site().owner()).MasterDoorGroup(6, "Side", {});
  EXPECT_THROW(conn_->Call("SL_MDG_UpdateMasterDoorGroup", {6, "MAIN", 0, 0}), VbError);
  EXPECT_THROW(conn_->Call("SL_MDG_UpdateMasterDoorGroup", {99, "Nobody", 0, 0}), VbError);
}

TEST_P(MasterDoorGroupProcedures, SaveAsAnswersWithItsReturnValue) {
  // The answers are 0 for a copy made, 1 for an unknown source group, 2 for a name a master door
  // group has, 3 for one a door group has and 4 for a blank name. "ANNEX" gives 3 because it
  // matches door group 11 whatever the case.
  const struct {
    long from;
    const char* name;
    int result;
  } cases[] = {
      {5, "Copy of Main", 0}, {99, "Copy", 1}, {5, "Main", 2}, {5, "ANNEX", 3}, {5, " ", 4},
  };
  for (const auto& tc : cases) {
    db::OutputValues out;
    conn_->Call("SL_MDG_SaveAsMasterDoorGroup", {tc.from, tc.name}, out);
    EXPECT_EQ(db::OutputByName(out, "return_value").AsLong(), tc.result) << tc.name;
    // Both sides are truth values: a copy must bring a new id, and a refusal must leave it zero.
    EXPECT_EQ(db::OutputByName(out, "NewMDGID").AsLong() != 0, tc.result == 0) << tc.name;
  }
  // The seeded group and the one copy make two, so the four refused calls stored no group.
  EXPECT_EQ(CountRows(*conn_, "SELECT COUNT(*) FROM MasterDoorGroups"), 2);
}

TEST_P(MasterDoorGroupProcedures, SaveAsCopiesDoorGroupsFlagsAndZonesButNoCredentials) {
  db::OutputValues out;
  conn_->Call("SL_MDG_SaveAsMasterDoorGroup", {5, "Copy of Main"}, out);
  const long copy = db::OutputByName(out, "NewMDGID").AsLong();
  EXPECT_EQ(LongColumn(conn_->Call("SL_MDG_FetchDoorGroupDetailsByMDG", {copy}), "DoorGroupID"),
            (std::vector<long>{11, 10}));  // by name: Annex, Lobby
  EXPECT_EQ(conn_->Call("SL_MDG_FetchMasterDoorGroup", {copy}).Field("Tag").AsLong(), 1);
  // The copy is linked to zone 1, the zone group 5 already has, and takes no second one from
  // controller 7's pool of two.
  EXPECT_EQ(
      LongColumn(conn_->Call("SL_MDG_FetchMasterDoorGroupMAZs", {copy}), "MasterAccessZoneIndex"),
      (std::vector<long>{1}));
  // Group 5 has a function of credential 100 and one of extension 30, so an empty answer for the
  // copy means they were left behind, not that there was nothing to copy.
  EXPECT_TRUE(conn_->Call("SL_MDG_FetchMasterDoorGroupUserCredentials", {copy}).IsEOF());
  EXPECT_TRUE(conn_->Call("SL_MDG_FetchFunctionGroupExtbyMasterDoorGroup", {copy}).IsEOF());
}

TEST_P(MasterDoorGroupProcedures, DeleteRemovesTheGroupAndEverythingThatNamesIt) {
  conn_->Call("SL_MDG_DeleteMasterDoorGroup", {5});
  // Each of these tables has a MasterDoorGroupID column, so one query checks both the group's own
  // row and the rows that refer to it.
  const struct {
    const char* table;
  } cases[] = {{"MasterDoorGroups"},
               {"MasterDoorGroupsToDoorGroups"},
               {"MasterDoorGroupsToMAZs"},
               {"UserCredentialFunctions"},
               {"FunctionGroupExtensionFunctions"}};
  for (const auto& tc : cases) {
    EXPECT_EQ(CountRows(*conn_, "SELECT COUNT(*) FROM " + std::string(tc.table) +
                                    " WHERE MasterDoorGroupID = 5"),
              0)
        << tc.table;
  }
  // The zone is the caller's to free: it is untouched.
  EXPECT_EQ(
      CountRows(*conn_, "SELECT COUNT(*) FROM ControllerMasterAccessZones WHERE bUsedByAnyMDG = 1"),
      1);
  // The credential, the function group and its extension stay.
  EXPECT_EQ(CountRows(*conn_, "SELECT COUNT(*) FROM UserCredentials"), 1);
  EXPECT_EQ(CountRows(*conn_, "SELECT COUNT(*) FROM FunctionGroupExtensions"), 1);
}

TEST_P(MasterDoorGroupProcedures, AWriteJoinsTheCallersTransactionAndGoesWithItsRollback) {
  {
    // The braces set the transaction's life: it is destroyed at the end of the block without a
    // commit, and that undoes the delete.
    db::Transaction outer(*conn_);
    conn_->Call("SL_MDG_DeleteMasterDoorGroup", {5});
    // The connection sees its own uncommitted delete, which shows that the rows found after the
    // block were brought back and not merely never removed.
    EXPECT_TRUE(conn_->Call("SL_MDG_FetchMasterDoorGroup", {5}).IsEOF());
  }  // not committed
  EXPECT_FALSE(conn_->Call("SL_MDG_FetchMasterDoorGroup", {5}).IsEOF());
  // The links and the credential's function return with the group, so the procedure's deletes all
  // belonged to the outer transaction and none was committed on its own.
  EXPECT_EQ(LongColumn(conn_->Call("SL_MDG_FetchDoorGroupsByMDG", {5}), "DoorGroupID"),
            (std::vector<long>{10, 11}));
  EXPECT_FALSE(conn_->Call("SL_MDG_FetchMasterDoorGroupUserCredentials", {5}).IsEOF());
}

TEST_P(MasterDoorGroupProcedures, MembershipLinksOnlyDoorGroupsThatCanHoldZones) {
  conn_->Call("SL_MDG_CreateMDGToDG", {5, 10});                         // already there: left alone
  EXPECT_THROW(conn_->Call("SL_MDG_CreateMDGToDG", {5, 12}), VbError);  // V8 only
  EXPECT_THROW(conn_->Call("SL_MDG_CreateMDGToDG", {5, 99}), VbError);  // no such door group
  // Still one row for door group 10 after linking it again, and no trace of the two refused links.
  EXPECT_EQ(LongColumn(conn_->Call("SL_MDG_FetchDoorGroupsByMDG", {5}), "DoorGroupID"),
            (std::vector<long>{10, 11}));
  EXPECT_EQ(LongColumn(conn_->Call("SL_MDG_FetchMasterDoorGroupsByDG", {10}), "MasterDoorGroupID"),
            (std::vector<long>{5}));
}

TEST_P(MasterDoorGroupProcedures, ALinkToADeletedDoorGroupIsStillFoundByItsId) {
  // Removes only the door group's own row; the link from group 5 outlives it, and both directions
  // of lookup below still return it.
  site().owner().Execute("DELETE FROM DoorGroups WHERE DoorGroupID = 11");
  EXPECT_EQ(LongColumn(conn_->Call("SL_MDG_FetchMasterDoorGroupsByDG", {11}), "MasterDoorGroupID"),
            (std::vector<long>{5}));
  EXPECT_EQ(LongColumn(conn_->Call("SL_MDG_FetchDoorGroupsByMDG", {5}), "DoorGroupID"),
            (std::vector<long>{10, 11}));
  // Its doors are gone, so it adds no standard access zone any more.
  EXPECT_EQ(LongColumn(conn_->Call("SL_MDG_FetchSAZusedbyMDG", {5}), "AccessZoneIndex"),
            (std::vector<long>{2}));
}

MDG_ON_BOTH_BACKENDS(MasterDoorGroupProcedures);

}  // namespace
}  // namespace mdg::database
