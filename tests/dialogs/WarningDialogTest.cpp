// How the warning dialog presents its findings, takes the operator's answer,
// guards its inputs and puts the screen back as it found it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dialogs/FWarning.h"
#include "dialogs/Forms.h"
#include "platform/ui/KeyCodes.h"
#include "services/DatabaseLocks.h"
#include "testsupport/CatalogOverride.h"
#include "testsupport/RecordingCustomization.h"
#include "testsupport/SiteBuilder.h"
#include "testsupport/WarningFixture.h"

namespace mdg {
namespace {

using testing::CustomizationLog;
using testing::RecordingStretch;
using testing::Rows;
using testing::SiteBuilder;
using testing::WarningFixture;

// The fixture's members (warning, ui, env, answer, shown) are inherited, so the tests use them
// unqualified. A test sets the dialog's inputs and calls Load(), which runs the check and, when
// the dialog is shown, hands it to answer. Results such as YesClicked() must be read before
// Unload(), which resets them.
class WarningDialogTest : public ::testing::Test, protected WarningFixture {
 protected:
  // Group 5 with a user credential and a function group extension, so that
  // a deletion check fills both lists.
  void BuildDeletionSite() {
    // Credential 100 and extension 300 both refer to group 5, which gives one row for each
    // deletion list. Mind the argument order: CredentialFunction takes the function before the
    // group, ExtensionFunction the group before the function.
    SiteBuilder(env.owner())
        .MasterDoorGroup(5, "Main", {})
        .Function(1, {.name = "Unlock", .category = "Door"})
        .User(1, "Ada", "Lovelace")
        .Credential(100, {.user = 1})
        .CredentialFunction(100, 1, 5)
        .FunctionGroup(30, "Cleaners")
        .FunctionGroupExtension(300, 30, "12")
        .ExtensionFunction(3000, 300, 5, 1);
  }
};

// The three ways to close the dialog must leave the same layout and differ only in YesClicked().
// Escape counts as No.
TEST_F(WarningDialogTest, BothDeletionListsShareTheRectangleAndTheAnswerIsKept) {
  BuildDeletionSite();
  struct Case {
    const char* name;
    std::function<void(FWarning&)> answer;
    bool yes;
  } cases[] = {
      {"Yes", [](FWarning& w) { w.cmdYes().Click(); }, true},
      {"No", [](FWarning& w) { w.cmdNo().Click(); }, false},
      {"Escape", [](FWarning& w) { w.KeyDown(kKeyEscape); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answer = c.answer;
    // The connection and the type are set again in each round because Unload() clears both.
    warning.SetDBConnection(env.connection.get());
    warning.Warning_Type = DeleteMDG;
    warning.MasterDoorGroupID = 5;
    Load();

    // Read while the form is still loaded, since unloading puts YesClicked() back to false.
    EXPECT_EQ(warning.YesClicked(), c.yes);
    EXPECT_FALSE(warning.NoConflict());
    controls::ListView& users = warning.lvwDeleteMDG();
    controls::ListView& extensions = warning.lvwDeleteFGExt();
    EXPECT_EQ(FrontLists(2), (std::vector<std::string>{"lvwDeleteFGExt", "lvwDeleteMDG"}));
    // The 3000 units of the common list rectangle are split in two: the users take 855 to 855 +
    // 1500 = 2355, and the extensions start there with the other 1500.
    EXPECT_EQ(
        (std::vector<Long>{users.Top(), users.Height(), extensions.Top(), extensions.Height()}),
        (std::vector<Long>{855, 1500, 2355, 1500}));
    EXPECT_TRUE(warning.cmdYes().Visible());
    EXPECT_TRUE(warning.cmdNo().Visible());
    EXPECT_FALSE(warning.cmdOK().Visible());
    EXPECT_EQ(warning.Caption(), "GRS(2682)");
    // The label's text is a lookup that takes the result of a second lookup as its argument, hence
    // the nested form.
    EXPECT_EQ(warning.Label(0).Caption(), "GRS(2683,GRS(2684))");
    warning.Unload();
  }
}

// A deletion's lists stop at the cap and count the rest in a last row; a
// list within the cap is shown whole, without one.
TEST_F(WarningDialogTest, DeletionListsStopAtTheCapAndCountTheRest) {
  // Five credentials, 100 to 104, and two extension functions refer to group 5, so the two lists
  // have different lengths and one cap can cut the first while leaving the second whole.
  SiteBuilder site(env.owner());
  site.MasterDoorGroup(5, "Main", {}).Function(1, {.name = "Unlock", .category = "Door"});
  site.FunctionGroup(30, "Cleaners").FunctionGroupExtension(300, 30, "12");
  // The credentials have no user, so their user columns cannot tell the rows apart. The test reads
  // the CredentialID column instead.
  for (Long id = 100; id < 105; ++id) site.Credential(id, {}).CredentialFunction(id, 1, 5);
  site.ExtensionFunction(3000, 300, 5, 1).ExtensionFunction(3001, 300, 5, 2);
  // A cap of 2 leaves 5 - 2 = 3 credentials for the last row, while the two extensions just fit. A
  // cap of 1 leaves 4 and 1. A cap of 5 equals the number of credentials, so nothing is cut.
  struct Case {
    Long cap;
    std::vector<std::string> users;       // the first column, row by row
    std::vector<std::string> extensions;  // likewise
  } cases[] = {
      {2, {"100", "101", "... and 3 more"}, {"Cleaners", "Cleaners"}},
      {1, {"100", "... and 4 more"}, {"Cleaners", "... and 1 more"}},
      {5, {"100", "101", "102", "103", "104"}, {"Cleaners", "Cleaners"}},
      {FWarning::kDefaultListCap, {"100", "101", "102", "103", "104"}, {"Cleaners", "Cleaners"}},
  };
  // Reads one column of a list, top to bottom. Column 0 is the item's own text and higher numbers
  // are sub-items, so CredentialID, the fourth caption, is column 3.
  const auto first_column = [](controls::ListView& list, int column) {
    std::vector<std::string> cells;
    // List items are numbered from 1.
    for (int i = 1; i <= list.Count(); ++i) {
      const controls::ListItem& item = list.Item(i);
      // The counting row carries its text in the first column whatever column is asked for. rfind
      // with position 0 matches only at the start of the text, so it works as a prefix test.
      cells.push_back(column == 0 || item.Text().rfind("...", 0) == 0 ? item.Text()
                                                                      : item.SubItems(column));
    }
    return cells;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cap);
    answer = [](FWarning& w) { w.cmdNo().Click(); };
    warning.SetListCap(c.cap);
    warning.SetDBConnection(env.connection.get());
    warning.Warning_Type = DeleteMDG;
    warning.MasterDoorGroupID = 5;
    Load();
    EXPECT_EQ(first_column(warning.lvwDeleteMDG(), 3), c.users);  // CredentialID
    EXPECT_EQ(first_column(warning.lvwDeleteFGExt(), 0), c.extensions);
    warning.Unload();
  }
  // Leaves the dialog with the default cap, whichever case comes last in the table.
  warning.SetListCap(FWarning::kDefaultListCap);
}

// Conflicts has a list for credentials and one for extensions. Here no credential exists, so the
// extension list alone has rows and must not be cut to half height as in the deletion test.
TEST_F(WarningDialogTest, OneFilledListOfATwoListTypeKeepsTheWholeRectangleWithOnlyOK) {
  // Lobby belongs to groups 5 and 6, and extension 300 holds function 1 at the one and function 2
  // at the other, which is a conflict on the same door.
  SiteBuilder(env.owner())
      .Controller(7, {.name = "North"})
      .DoorGroup(10, "Lobby", {{7, 1}})
      .MasterDoorGroup(5, "Main", {10})
      .MasterDoorGroup(6, "Other", {10})
      .FunctionGroup(30, "Cleaners")
      .FunctionGroupExtension(300, 30, "12")
      .ExtensionFunction(3000, 300, 5, 1)
      .ExtensionFunction(3001, 300, 6, 2);
  warning.Warning_Type = Conflicts;
  warning.MasterDoorGroupID = 5;
  warning.ListOfDoorGroups = "10";
  Load();

  // An assertion that ends the test, because the layout checked below means nothing if the dialog
  // did not come up exactly once.
  ASSERT_EQ(shown, 1);
  EXPECT_EQ(FrontLists(1), (std::vector<std::string>{"lvwConflictFGExts"}));
  EXPECT_EQ(warning.lvwConflictCredentials().Count(), 0);
  EXPECT_EQ(warning.lvwConflictFGExts().Top(), 855);
  // The full 3000, against 1500 each when both lists have rows.
  EXPECT_EQ(warning.lvwConflictFGExts().Height(), 3000);
  EXPECT_TRUE(warning.cmdOK().Visible());
  EXPECT_FALSE(warning.cmdYes().Visible());
  EXPECT_FALSE(warning.cmdNo().Visible());
  // Centred in the window's inner width.
  EXPECT_EQ(warning.cmdOK().Left() * 2 + warning.cmdOK().Width(), warning.ScaleWidth());
  EXPECT_FALSE(warning.YesClicked());
}

// Unlike the checks that stay hidden when they find nothing, a lock warning is shown with an empty
// list too. NoConflict() stays false in that case as well.
TEST_F(WarningDialogTest, LockWarningIsShownEvenWithoutEntriesAndListsOnlyFlaggedOnes) {
  // A reference to the component's shared state, so the changes below are what the dialog reads
  // when it loads.
  ComponentState& s = State();
  // Entries left from an earlier request; only the flags say they count.
  s.LockedCredentials.Append({100, "Operator2", "WS2", false});
  s.LockedFunctionGroups.Append({30, "Operator3", "WS3"});
  struct Case {
    bool credentials_locked, groups_locked;
    Rows rows;
  } cases[] = {
      {false, false, {}},
      {false, true, {"Function Group - 30|Operator3|WS3"}},
  };
  for (const Case& c : cases) {
    // Both lists hold an entry in both rounds. The credential flag is false each time, so that
    // entry must never turn up in the rows, and the group entry appears only in the second round.
    s.CredentialsLocked = c.credentials_locked;
    s.FunctionGroupsLocked = c.groups_locked;
    // The counter runs on across loads, so it is reset to let each round expect exactly one
    // showing.
    shown = 0;
    warning.Warning_Type = Locks;
    Load();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(FrontLists(1), (std::vector<std::string>{"lvwLocks"}));
    EXPECT_EQ(RowsOf(warning.lvwLocks()), c.rows);
    EXPECT_EQ(warning.Caption(), "GRS(2707)");
    EXPECT_FALSE(warning.NoConflict());
    warning.Unload();
  }
}

// Runs the whole path from a refused lock request to the warning, using the process's dialog from
// Forms instead of the fixture's own.
TEST_F(WarningDialogTest, LocksHeldByOthersAreListedInOneWarningCredentialsFirst) {
  SiteBuilder(env.owner())
      .MasterDoorGroup(5, "Main", {})
      .User(1, "Ada", "Lovelace")
      .Credential(100, {.user = 1})
      .CredentialFunction(100, 1, 5)
      .FunctionGroup(30, "Cleaners")
      .FunctionGroupExtension(300, 30, "1")
      .ExtensionFunction(3000, 300, 5, 1);
  // The function group lock is inserted first on purpose of the check below: the credential must
  // still come first in the list, so its place cannot come from the order of insertion.
  env.owner().Execute("INSERT INTO FunctionGroupLocks VALUES (30, 'Operator2', 'WS2', '', NULL)");
  env.owner().Execute("INSERT INTO CredentialLocks VALUES (100, 'Operator3', 'WS3', '', NULL)");
  Forms forms(ui);  // registers the process's warning dialog for the lock warning
  // Filled while the dialog is up, because it is already unloaded when ObtainLocks() returns.
  Rows listed;
  // Stands in for the operator during the modal showing: it copies the rows and then clicks OK to
  // close the dialog.
  ui.SetModalScript("FWarning", [&](ui::Form&) {
    ++shown;
    listed = RowsOf(forms.Warning().lvwLocks());
    forms.Warning().cmdOK().Click();
  });

  // The last argument is the window handle that must arrive as the dialog's owner, as the SetOwner
  // call below confirms.
  EXPECT_FALSE(ObtainLocks(5, kMasterDoorGroupLockMode, 4242));

  EXPECT_EQ(shown, 1);
  EXPECT_EQ(listed, (Rows{"Credential - 100|Operator3|WS3", "Function Group - 30|Operator2|WS2"}));
  EXPECT_EQ(ui.CallsStartingWith("SetOwner:FWarning"),
            (std::vector<std::string>{"SetOwner:FWarning:4242"}));
  EXPECT_FALSE(forms.Warning().IsLoaded());
  // The refused request must not leave a credential lock in Operator1's name.
  EXPECT_TRUE(testing::CredentialsLocked(env.owner(), "OperatorName = ?1", {"Operator1"}).empty());
}

// Digits, commas and spaces are what an ID list may hold, as the lists "8, 7" and "3, 4" elsewhere
// show. A tab, a sign, a letter or other punctuation rejects the input.
TEST_F(WarningDialogTest, AnIDListWithAnyOtherCharacterFailsBeforeAnyStatement) {
  struct Case {
    const char* controllers;
    const char* door_groups;
    const char* zones = "";
  } cases[] = {
      {"7;8", ""},  {"", "10)"}, {"7 OR 1=1", ""}, {"", "10,-1"},
      {"7\t8", ""}, {"", "1e3"}, {"7", "", "3;4"}, {"", "", "1 OR 1=1"},
  };
  // Each list is checked even if the chosen type has no use for it: "10)" fails as a door group
  // list although this type works on controllers, and a good "7" does not make up for the zones
  // "3;4".
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.controllers) + "/" + c.door_groups + "/" + c.zones);
    // Clears the errors of the round before, so that exactly one location is expected each time.
    env.host->Clear();
    env.connection->ResetStats();
    // Set in each round, because Unload() replaces the pointer with the saved one.
    ui.SetMousePointer(ui::kHourglass);
    warning.SetDBConnection(env.connection.get());
    warning.Warning_Type = ControllersRunOutofMAZDueToDGChange;
    warning.ListOfControllers = c.controllers;
    warning.ListOfDoorGroups = c.door_groups;
    warning.ListOfAccessZones = c.zones;
    Load();

    // Both counters must stay at zero: the lists are refused before the database is asked
    // anything.
    EXPECT_EQ(env.connection->stats().statements, 0u);
    EXPECT_EQ(env.connection->stats().calls, 0u);
    // Not reset between rounds, so this also covers the rounds before.
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(warning.NoConflict());
    EXPECT_EQ(env.host->ErrorLocations(), (std::vector<std::string>{"FWarning:InitObject"}));
    EXPECT_EQ(ui.MousePointer(), ui::kHourglass);
    warning.Unload();
  }
}

// A caller that looks only at NoConflict() must not take a failed check for a clear result. The
// flag is false both for findings and for a failure; the logged error location and the missing
// dialog tell them apart.
TEST_F(WarningDialogTest, AFailingCheckShowsNothingAndLeavesNoConflictFalse) {
  // The same kind of conflict as with extensions, now through credential 100, which holds function
  // 1 at group 5 and function 2 at group 6, both containing Lobby.
  SiteBuilder(env.owner())
      .Controller(7, {.name = "North"})
      .DoorGroup(10, "Lobby", {{7, 1}})
      .MasterDoorGroup(5, "Main", {10})
      .MasterDoorGroup(6, "Other", {10})
      .User(1, "Ada", "Lovelace")
      .Credential(100, {.user = 1})
      .CredentialFunction(100, 1, 5)
      .CredentialFunction(100, 2, 6);
  // The controller of a conflicting credential cannot be found.
  env.connection->SetProcedureCatalog(testing::CatalogOverriding(
      "sp_FetchController",
      [](db::Connection&, const db::Args&, db::OutputValues&) { return db::Recordset(); }));
  warning.Warning_Type = Conflicts;
  warning.MasterDoorGroupID = 5;
  warning.ListOfDoorGroups = "10";
  Load();

  EXPECT_EQ(shown, 0);
  EXPECT_FALSE(warning.NoConflict());
  EXPECT_EQ(env.host->ErrorLocations(), (std::vector<std::string>{"FWarning:InitObject"}));
}

// 0 and 10 are the nearest values on either side of the valid range. Such a type is no error: the
// form comes up with the texts it was designed with and empty lists.
TEST_F(WarningDialogTest, ATypeOutsideOneToNineShowsTheDesignWithYesAndNo) {
  for (Long type : {0, 10}) {
    SCOPED_TRACE(type);
    shown = 0;
    warning.Warning_Type = type;
    Load();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(warning.Caption(), "Are you sure you want to delete this DoorGroup?");
    EXPECT_EQ(warning.Label(0).Caption(),
              "Deleting the DoorGroup will also delete the following credentials and/or "
              "function group extensions from the controllers referenced by this DoorGroup, "
              "Are you sure you want to delete it?");
    EXPECT_TRUE(warning.cmdYes().Visible());
    EXPECT_TRUE(warning.cmdNo().Visible());
    EXPECT_FALSE(warning.cmdOK().Visible());
    // No answer is set in this test, so this is the outcome of the fixture's own answer while Yes
    // and No are on offer.
    EXPECT_TRUE(warning.YesClicked());
    // The controls are of mixed kinds; the cast picks out the list views, and a null result skips
    // the rest.
    for (controls::Control* c : warning.Controls()) {
      if (auto* list = dynamic_cast<controls::ListView*>(c)) {
        EXPECT_EQ(list->Count(), 0) << list->Name();
      }
    }
    warning.Unload();
  }
}

TEST_F(WarningDialogTest, TheListViewsCarryTheirColumnCaptions) {
  // Loaded without a warning type, so captions and positions are those of the design, before any
  // check has moved or filled a list.
  Load();
  auto captions = [](const controls::ListView& list) {
    std::vector<std::string> out;
    for (int i = 1; i <= list.ColumnCount(); ++i) out.push_back(list.Column(i).Text());
    return out;
  };
  EXPECT_EQ(captions(warning.lvwConflictFGExtsDueToDGChange()),
            (std::vector<std::string>{"Controller Name", "Function Group Name", "Extension",
                                      "Function Name", "Function Gategory"}));
  EXPECT_EQ(captions(warning.lvwDeleteMDG()),
            (std::vector<std::string>{"UserID", "First Name", "Last Name", "CredentialID",
                                      "CredentialDescription", "MasterDoorGroupID"}));
  EXPECT_EQ(captions(warning.lvwControllersRunOutofFGIndexDuetoDGChange()),
            (std::vector<std::string>{"Controller Name", "# of Function Group Indexes needed"}));
  // The list views lie on top of each other in one rectangle, which is why other tests ask which
  // ones are in front. A new list view must use the same rectangle and raise this count.
  int lists = 0;
  for (controls::Control* c : warning.Controls()) {
    if (dynamic_cast<controls::ListView*>(c) == nullptr) continue;
    ++lists;
    EXPECT_EQ((std::vector<Long>{c->Left(), c->Top(), c->Width(), c->Height()}),
              (std::vector<Long>{225, 855, 4935, 3000}))
        << c->Name();
  }
  EXPECT_EQ(lists, 13);
}

// The pointer before the last showing comes back at every unload; before the
// first showing of the process that is the default arrow.
TEST_F(WarningDialogTest, TheMousePointerIsSavedAtShowingAndRestoredAtEveryUnload) {
  ui.SetMousePointer(ui::kHourglass);
  warning.Warning_Type = ControllersRunOutofMAZDueToDGChange;
  // An empty list leaves the check nothing to find, which gives a load and unload without a
  // showing.
  warning.ListOfControllers = "";
  Load();  // nothing found, never shown yet
  EXPECT_EQ(shown, 0);
  warning.Unload();
  // The hourglass set above is not kept: without a showing nothing was saved, so the unload sets
  // the default.
  EXPECT_EQ(ui.MousePointer(), ui::kDefaultPointer);

  // Starts at a value that cannot pass for the expected pointer if the callback never runs.
  Integer while_shown = -1;
  answer = [&](FWarning& w) {
    while_shown = ui.MousePointer();
    w.cmdOK().Click();
  };
  ui.SetMousePointer(ui::kHourglass);
  warning.Warning_Type = Locks;
  Load();
  // The saved hourglass is replaced by the arrow for as long as the operator has to answer.
  EXPECT_EQ(while_shown, ui::kDefaultPointer);
  warning.Unload();
  EXPECT_EQ(ui.MousePointer(), ui::kHourglass);

  // Differs from the saved hourglass, so the last check can tell a restored pointer from an
  // untouched one. The controller list is empty again because the unload cleared it.
  ui.SetMousePointer(ui::kDefaultPointer);
  warning.Warning_Type = ControllersRunOutofMAZDueToDGChange;
  Load();  // nothing found: the pointer saved at the last showing returns
  warning.Unload();
  EXPECT_EQ(ui.MousePointer(), ui::kHourglass);
}

// A caller that uses the dialog again must set the type, the lists, the connection and the parent
// anew, but finds the two IDs from last time still in place.
TEST_F(WarningDialogTest, UnloadingResetsTheInputsButKeepsTheIDs) {
  warning.Warning_Type = Locks;
  warning.MasterDoorGroupID = 5;
  warning.DoorGroupID = 10;
  warning.ListOfControllers = "7";
  warning.ListOfDoorGroups = "10";
  warning.ListOfAccessZones = "3,4";
  warning.SetParentWindow(4242);
  // Calls the handler directly to get YesClicked() to true, so that its reset by the unload can be
  // seen.
  answer = [](FWarning& w) { w.cmdYes_Click(); };
  Load();
  EXPECT_TRUE(warning.YesClicked());
  warning.Unload();

  EXPECT_EQ(warning.Warning_Type, 0);
  EXPECT_EQ(warning.ListOfControllers, "");
  EXPECT_EQ(warning.ListOfDoorGroups, "");
  EXPECT_EQ(warning.ListOfAccessZones, "");
  EXPECT_FALSE(warning.YesClicked());
  EXPECT_FALSE(warning.NoConflict());
  EXPECT_EQ(warning.DBConnection(), nullptr);
  EXPECT_FALSE(warning.HasParent());
  EXPECT_EQ(warning.MasterDoorGroupID, 5);
  EXPECT_EQ(warning.DoorGroupID, 10);
}

// A dialog whose owner is refused is tried once more without one, so the third case has two show
// calls but still a single showing.
TEST_F(WarningDialogTest, TheOwnerWindowDecidesHowTheDialogIsShown) {
  struct Case {
    const char* name;
    bool parent;
    int failing_shows;  // the owner cannot own the dialog
    std::vector<std::string> shows;
    bool logged;
  } cases[] = {
      {"no parent", false, 0, {"ShowForm:FWarning:modal:owner=0"}, true},
      {"parent", true, 0, {"ShowForm:FWarning:modal:owner=4242"}, false},
      {"parent that cannot own it",
       true,
       1,
       {"ShowForm:FWarning:modal:owner=4242", "ShowForm:FWarning:modal:owner=0"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.ClearCalls();
    shown = 0;
    // Remembers the length of the log, so that only lines added by this round are counted.
    const std::size_t log_lines = env.LogLines().size();
    // Needed in each round that has a parent, since Unload() drops it. The host's window is the
    // 4242 in the expected calls.
    if (c.parent) warning.SetParent(*env.host);
    ui.FailNextModalShows(c.failing_shows);
    warning.Warning_Type = Locks;
    Load();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ui.CallsStartingWith("ShowForm:"), c.shows);
    // The line is logged when no parent was given, not when a given parent turned out unable to
    // own the dialog.
    EXPECT_EQ(env.LogLines().size() - log_lines, c.logged ? 1u : 0u);
    if (c.logged) {
      EXPECT_EQ(env.LogLines().back(), "Showing Warning dialog. No parent window");
    }
    // Falling back to no owner is not reported as an error.
    EXPECT_TRUE(env.host->errors.empty());
    warning.Unload();
  }
  // Nothing found: nothing shown, nothing logged.
  const std::size_t log_lines = env.LogLines().size();
  warning.Warning_Type = ControllersRunOutofMAZDueToDGChange;
  Load();
  EXPECT_EQ(env.LogLines().size(), log_lines);
}

// --- Customisation mode ------------------------------------------------------

// The shared recorder names a label by its caption; here the caption is a
// looked-up text, so the label is named by its control name instead.
class LabelNamingLocalizer : public testing::RecordingLocalizer {
 public:
  // The log is passed to the base and also kept here, so inherited and overridden calls end up in
  // one sequence. It is held by reference and must outlive the localizer.
  explicit LabelNamingLocalizer(CustomizationLog& log)
      : testing::RecordingLocalizer(log), log_(log) {}
  void SelectLabel(controls::Label& l, IStretchHandle&) override {
    log_.calls.push_back("SelectLabel:" + l.Name());
  }
  // The label pointer may be null, which is recorded as none.
  void HandleMoved(controls::Label*& l, IStretchHandle&) override {
    log_.calls.push_back("HandleMoved:" + (l ? l->Name() : std::string("none")));
  }

 private:
  CustomizationLog& log_;
};

// Between start and end of customisation a click picks a control for editing and must not close
// the dialog. Afterwards the keys answer again.
TEST_F(WarningDialogTest, InCustomisationModeClicksSelectControlsInsteadOfAnswering) {
  CustomizationLog log;
  warning.SetCustomizationControls(std::make_shared<LabelNamingLocalizer>(log),
                                   std::make_shared<RecordingStretch>(log));
  env.host->enable_customize = true;
  bool answered_while_customising = false;
  answer = [&](FWarning& w) {
    w.Localizer_CustomizeStart();
    w.cmdOK().Click();
    // If the click on OK had been taken as an answer, the dialog would be hidden by now.
    answered_while_customising = !w.Visible();
    w.lvwLocks().Click();
    w.lvwMAZexceed8SAZLimit().Click();  // takes no part in customisation
    w.Label(0).Click();
    w.MhStretch1_Stretched();
    w.Localizer_CustomizeEnd();
    // Customisation has ended, so Escape closes the dialog and lets Load() return.
    w.KeyDown(kKeyEscape);
  };
  warning.Warning_Type = Locks;
  Load();
  warning.Unload();

  EXPECT_FALSE(answered_while_customising);
  // Compared after the unload, so the sequence covers the dialog from its first connection to its
  // release. The list view that takes no part leaves no entry between lvwLocks and the label.
  EXPECT_EQ(log.calls, (std::vector<std::string>{
                           "Connection:set", "FormNumber:324", "AppVersion:" + ComponentVersion(),
                           "ApplyCustomization", "AllowCustomize:1", "Stretch.Container:set",
                           "SelectControl:cmdOK", "Stretch.Container:set", "SelectControl:lvwLocks",
                           "Stretch.Member5:0", "Stretch.Container:set", "SelectLabel:Label",
                           "HandleMoved:Label", "Stretch.Visible:0", "Stretch.Left:-700000",
                           "EndCustomization", "ReleaseForm"}));
  EXPECT_FALSE(warning.Customizing());
}

}  // namespace
}  // namespace mdg
