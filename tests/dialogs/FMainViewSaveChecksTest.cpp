// What OK refuses before anything is written: names that are empty, too
// long or taken, and memberships the controllers cannot hold. Each refusal
// leaves the dialog open with the operator's input, and the site unchanged.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/FWarning.h"
#include "testsupport/FMainViewSaveFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

using testing::FMainViewSaveFixture;
using testing::Rows;
using testing::SiteBuilder;

class FMainViewSaveChecksTest : public ::testing::Test, protected FMainViewSaveFixture {
 protected:
  // The dialog is as the operator left it: shown, OK enabled, the pointer
  // the default one, no save running, no progress on screen.
  void ExpectStillOpen(const std::string& tag) {
    // If the dialog has closed, that one failure is reported and the remaining checks, which
    // describe an open dialog, are skipped.
    EXPECT_TRUE(dialog.IsLoaded()) << tag;
    if (!dialog.IsLoaded()) return;
    EXPECT_TRUE(dialog.Visible()) << tag;
    EXPECT_TRUE(dialog.cmdOK().Enabled()) << tag;
    EXPECT_EQ(ui.MousePointer(), ui::kDefaultPointer) << tag;
    EXPECT_FALSE(State().Saving) << tag;
    EXPECT_FALSE(TheForms().Progress().IsLoaded()) << tag;
    EXPECT_EQ(host().CallBacks(), std::vector<std::string>{}) << tag;
    // A refusal comes before the transaction begins and leaves no entry in the event log.
    EXPECT_EQ(host().CallsTo("BeginTran").size(), 0u) << tag;
    EXPECT_EQ(host().CallsTo("LogEvent").size(), 0u) << tag;
  }
};

// Main (5) holds Lobby on controller 7; Other (6) and O'Neil (8) are empty.
void BuildNamedSite(SiteBuilder site) {
  // Lobby lies on controller 7 in zone 2, and Main has master access zone 1 there covering that
  // zone, so saving Main deals with a group that is really in use. Other and O'Neil only occupy
  // names.
  site.Controller(7, {.zones = {2}})
      .DoorGroup(10, "Lobby", {{7, 2}})
      .MasterDoorGroup(5, "Main", {10})
      .MasterAccessZone(7, 1, {2}, {5})
      .MasterDoorGroup(6, "Other", {})
      .MasterDoorGroup(8, "O'Neil", {});
}

TEST_F(FMainViewSaveChecksTest, RefusedNamesAreToldAndSelected) {
  // The name is what the operator enters, and the message carries it trimmed: "  Lobby " is
  // refused as "GRS(2745,Lobby)". Text 2665 stands for a name held by another master door group,
  // 2745 for one held by a door group, 2666 for a bad length.
  struct Case {
    const char* tag;
    Long id;
    std::string name;
    std::string message;
  };
  const Case cases[] = {
      {"another group's name, in other letters", 0, "other", "GRS(2665,other)"},
      {"another group's name for an existing group", 5, "Other", "GRS(2665,Other)"},
      {"a name with an apostrophe", 0, "O'Neil", "GRS(2665,O'Neil)"},
      {"a door group's name", 5, "lobby", "GRS(2745,lobby)"},
      {"a door group's name with blanks around it", 0, "  Lobby ", "GRS(2745,Lobby)"},
      {"blanks only", 0, "   ", "GRS(2666,64)"},
      {"65 characters", 0, std::string(65, 'x'), "GRS(2666,64)"},
      {"65 characters after trimming", 5, " " + std::string(65, 'y') + " ", "GRS(2666,64)"},
  };
  BuildNamedSite(SiteBuilder(env.owner()));
  // The content is taken once, before the first case. Since no case may write, the same copy
  // serves for all of them.
  const Rows before = SiteContent();

  for (const Case& c : cases) {
    if (dialog.IsLoaded()) dialog.Unload();
    dialog.SetDBConnection(env.site.OpenInRole());
    host().Clear();
    ui.ClearCalls();
    Open(c.id);
    ASSERT_TRUE(State().FormShown) << c.tag;
    // Pasted text is not cut by the box's limit.
    dialog.txtName().SetMaxLength(0);
    dialog.txtName().SetText(c.name);
    // The caret is moved off the start, so a selection beginning at 0 can only come from the
    // refusal.
    dialog.txtName().SetSelStart(1);

    PressOK();

    ASSERT_EQ(ui.message_boxes.size(), 1u) << c.tag;
    EXPECT_EQ(ui.message_boxes[0].text, c.message) << c.tag;
    EXPECT_EQ(ui.message_boxes[0].title, "GRS(2652)") << c.tag;
    EXPECT_EQ(ui.message_boxes[0].icon, ui::Icon::kInformation) << c.tag;
    ExpectStillOpen(c.tag);
    // Trimming serves the check alone: the box keeps the blanks as entered, and they are part of
    // the selection.
    EXPECT_EQ(dialog.txtName().Text(), c.name) << c.tag;
    EXPECT_EQ(dialog.txtName().SelStart(), 0) << c.tag;
    // The size in bytes equals the number of characters here because all the names in this test
    // are ASCII.
    EXPECT_EQ(dialog.txtName().SelLength(), static_cast<Long>(c.name.size())) << c.tag;
    EXPECT_TRUE(dialog.txtName().HasFocus()) << c.tag;
    EXPECT_EQ(ui.CallsStartingWith("ShowForm:FWarning").size(), 0u) << c.tag;
    EXPECT_EQ(SiteContent(), before) << c.tag;
  }
}

// Names are one name whatever their case in any alphabet, and however an
// accent is written (one character, or a letter and a combining accent).
TEST_F(FMainViewSaveChecksTest, NamesOutsideAsciiAreTakenWhateverTheirCase) {
  // The cases cover capitals outside ASCII, a letter followed by a combining accent, and a fold
  // that changes the length: ß becomes ss, so STRASSE meets Straße. The message repeats the name
  // as entered, not the folded form.
  const struct {
    const char* tag;
    std::string name;
    std::string message;
  } cases[] = {
      {"another group's name in capitals", "CAF\xC3\x89", "GRS(2665,CAF\xC3\x89)"},
      {"another group's name, accent combined", "cafe\xCC\x81", "GRS(2665,cafe\xCC\x81)"},
      {"a door group's name in capitals", "\xC3\x89T\xC3\x89", "GRS(2745,\xC3\x89T\xC3\x89)"},
      {"full case folding", "STRASSE", "GRS(2665,STRASSE)"},
  };
  // The last name is split into two literals because a hex escape takes in all hex digits after
  // it, and the final e is one.
  SiteBuilder(env.owner())
      .DoorGroup(10, "\xC3\x89t\xC3\xA9", {})  // Été
      .MasterDoorGroup(5, "Caf\xC3\xA9", {})   // Café
      .MasterDoorGroup(6,
                       "Stra\xC3\x9F"
                       "e",
                       {});  // Straße
  const Rows before = SiteContent();
  for (const auto& c : cases) {
    if (dialog.IsLoaded()) dialog.Unload();
    dialog.SetDBConnection(env.site.OpenInRole());
    host().Clear();
    ui.ClearCalls();
    Open(0);
    ASSERT_TRUE(State().FormShown) << c.tag;
    dialog.txtName().SetText(c.name);

    PressOK();

    ASSERT_EQ(ui.message_boxes.size(), 1u) << c.tag;
    EXPECT_EQ(ui.message_boxes[0].text, c.message) << c.tag;
    ExpectStillOpen(c.tag);
    EXPECT_EQ(SiteContent(), before) << c.tag;
  }
  // Different letters stay different names: an accent is not a case.
  if (dialog.IsLoaded()) dialog.Unload();
  dialog.SetDBConnection(env.site.OpenInRole());
  host().Clear();
  ui.ClearCalls();
  Open(0);
  // Dropping the accent gives a different name from Café, so this one must be saved.
  dialog.txtName().SetText("Cafe");
  PressOK();
  // Only the "name taken" text is searched for, and a failure prints the whole message.
  for (const auto& box : ui.message_boxes) {
    EXPECT_EQ(box.text.find("GRS(2665"), std::string::npos) << box.text;
  }
  // The new group receives id 7, the next after 6, and the callback reports ADD with that id and
  // the name as saved.
  EXPECT_EQ(host().CallBacks(), (std::vector<std::string>{"ADD:7:Cafe", "SHUTDOWN:0:"}));
}

// A group keeps its own name; 64 characters pass, counted as characters.
TEST_F(FMainViewSaveChecksTest, OwnNameAndSixtyFourCharactersPass) {
  struct Case {
    const char* tag;
    std::string name;
  };
  std::string accented;
  // Counting bytes would refuse this name, since each character takes two.
  for (int i = 0; i < 64; ++i) accented += "\xC3\xA9";  // 64 characters, 128 bytes
  const Case cases[] = {
      {"its own name", "Main"},
      {"its own name in other letters", "MAIN"},
      {"64 characters", std::string(64, 'z')},
      {"64 characters outside ASCII", accented},
  };
  BuildNamedSite(SiteBuilder(env.owner()));

  // These saves succeed, so the site changes from case to case: "MAIN" is compared with a group
  // already stored as "Main" under the same id 5, and later cases rename it further.
  for (const Case& c : cases) {
    if (dialog.IsLoaded()) dialog.Unload();
    dialog.SetDBConnection(env.site.OpenInRole());
    host().Clear();
    ui.ClearCalls();
    Open(5);
    ASSERT_TRUE(State().FormShown) << c.tag;
    dialog.txtName().SetText(c.name);

    PressOK();

    EXPECT_EQ(ui.message_boxes.size(), 0u) << c.tag;
    // An existing group is reported as EDIT under its own id, followed by SHUTDOWN, because a
    // successful OK also closes the dialog.
    EXPECT_EQ(host().CallBacks(), (std::vector<std::string>{"EDIT:5:" + c.name, "SHUTDOWN:0:"}))
        << c.tag;
    // The table is read directly to show that the name is stored exactly as typed, with its letter
    // case and accents.
    EXPECT_EQ(env.RowsOf("SELECT MasterDoorGroupName FROM MasterDoorGroups WHERE "
                         "MasterDoorGroupID = 5"),
              Rows{c.name})
        << c.tag;
  }
}

// Each case describes a site and what the operator changes; the check that
// refuses it either shows its warning type or a message box.
TEST(FMainViewSaveCapacityTest, RefusalsKeepTheDialogOpenAndWriteNothing) {
  // A case gives the site, the group to open (0 for a new one), the edit, and what must appear.
  // The progress flag tells how far the save went: the zone limits refuse before the progress
  // window is shown, the later checks after it.
  struct Case {
    const char* tag;
    std::function<void(SiteBuilder&)> site;
    Long open;
    std::function<void(FMainViewSaveFixture&)> edit;
    std::vector<Long> warnings;  // types shown, in order
    std::string message;         // "" for none
    bool progress_shown;
  };
  // Main (5) holds Lobby (7:2); a credential holds function 1 there.
  const auto main_with_credential = [](SiteBuilder& s) {
    // Garage lies on controller 12, where Main has no door group yet, so adding it makes that
    // controller join. The credential's function 1 at Main is what the conflict and lock cases
    // build on.
    s.Controller(7, {.zones = {2, 4}})
        .Controller(12, {.zones = {5}})
        .DoorGroup(10, "Lobby", {{7, 2}})
        .DoorGroup(12, "Garage", {{12, 5}})
        .MasterDoorGroup(5, "Main", {10})
        .MasterAccessZone(7, 1, {2}, {5})
        .User(1, "Ann", "Archer")
        .Credential(100, {.user = 1})
        .CredentialFunction(100, 1, 5);
  };
  const Case cases[] = {
      {"nine standard access zones on one controller",
       [](SiteBuilder& s) {
         // One door group spans nine zones of controller 7, one more than the eight that the
         // warning's name allows.
         s.Controller(7, {.zones = {1, 2, 3, 4, 5, 6, 7, 8, 9}})
             .DoorGroup(20, "Wide",
                        {{7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}, {7, 7}, {7, 8}, {7, 9}});
       },
       0,
       [](FMainViewSaveFixture& f) {
         // A new group starts without a name, and the name check would refuse it before the
         // capacity checks were reached.
         f.dialog.txtName().SetText("North");
         f.AddMembers({20});
       },
       {MAZexceed8SAZLimit},
       "",
       false},
      {"no free master access zone",
       [](SiteBuilder& s) {
         // Controller 8 has a pool of one master access zone, and Other already uses it for zone
         // 1. A new group with Yard in zone 2 would need a second.
         s.Controller(8, {.zones = {1, 2}, .mazPool = 1})
             .DoorGroup(21, "Hall", {{8, 1}})
             .DoorGroup(22, "Yard", {{8, 2}})
             .MasterDoorGroup(6, "Other", {21})
             .MasterAccessZone(8, 1, {1}, {6});
       },
       0,
       [](FMainViewSaveFixture& f) {
         f.dialog.txtName().SetText("North");
         f.AddMembers({22});
       },
       {ControllersRunOutofMAZ},
       "",
       false},
      // The slot check runs before the zone check, and alone refuses.
      {"nine standard access zones where no master access zone is free",
       [](SiteBuilder& s) {
         // Two limits are broken at once here: the pool's only entry belongs to Other, and Wide
         // spans nine zones. Just one warning may appear.
         s.Controller(8, {.zones = {1, 2, 3, 4, 5, 6, 7, 8, 9}, .mazPool = 1})
             .DoorGroup(21, "Hall", {{8, 1}})
             .DoorGroup(20, "Wide",
                        {{8, 1}, {8, 2}, {8, 3}, {8, 4}, {8, 5}, {8, 6}, {8, 7}, {8, 8}, {8, 9}})
             .MasterDoorGroup(6, "Other", {21})
             .MasterAccessZone(8, 1, {1}, {6});
       },
       0,
       [](FMainViewSaveFixture& f) {
         f.dialog.txtName().SetText("North");
         f.AddMembers({20});
       },
       {MAZexceed8SAZLimit},
       "",
       false},
      {"a credential would hold two functions on one door",
       [&](SiteBuilder& s) {
         // The credential holds function 1 through Main and function 2 through Other, which
         // contains Annex. Adding Annex to Main would give it both functions in zone 4 of
         // controller 7.
         main_with_credential(s);
         s.DoorGroup(11, "Annex", {{7, 4}})
             .MasterDoorGroup(6, "Other", {11})
             .MasterAccessZone(7, 2, {4}, {6})
             .Function(1, {.name = "Entry", .category = "Access"})
             .Function(2, {.name = "Exit", .category = "Access"})
             .CredentialFunction(100, 2, 6);
       },
       5,
       [](FMainViewSaveFixture& f) { f.AddMembers({11}); },
       {Conflicts},
       "",
       true},
      {"a joining controller without enough function group indexes",
       [&](SiteBuilder& s) {
         main_with_credential(s);
         // Eight function groups extended to Main, two of which hold an
         // index on controller 12 already; 250 of its 255 slots are taken.
         s.FunctionGroup(60, "Filler");
         // Each group from 51 to 58 gets an extension with the same number as its own, tied to
         // Main (5), so all eight come along when Main reaches a new controller.
         for (long g = 51; g <= 58; ++g) {
           s.FunctionGroup(g, "Group " + std::to_string(g))
               .FunctionGroupExtension(g, g, "1")
               .ExtensionFunction(g, g, 5, 3);
         }
         // These two indexes and the 248 of the filler make 250, which leaves 5 of 255 free. Six
         // of the eight groups still need one, so the save is refused by a single slot. The
         // message names all eight, including the two already placed.
         s.FunctionGroupIndex(51, 12, 249).FunctionGroupIndex(52, 12, 250);
         // The recursive query yields the numbers 1 to 248 and gives each to the filler group, so
         // one statement takes the place of 248 inserts.
         s.connection().Execute(
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 248) "
             "INSERT INTO FunctionGroupIDtoFGIndex (FunctionGroupID, ControllerID, "
             "FunctionGroupIndex) SELECT 60, 12, i FROM n");
       },
       5,
       [](FMainViewSaveFixture& f) { f.AddMembers({12}); },
       {},
       "Controller: Controller 12 does not have enough Function Group Index slots available for "
       "all the Function Groups (id:51,52,53,54,55,56,57,58) that this master door group "
       "references.",
       true},
      // The conflict check runs before the index check, and alone refuses.
      {"a conflict on a joining controller without a free function group index",
       [&](SiteBuilder& s) {
         // Both reasons to refuse are set up together. Garage would give the credential functions
         // 1 and 2 in zone 5 of controller 12, and group 51 would need an index there. Only the
         // conflict warning may appear, with no message box about the indexes.
         main_with_credential(s);
         // Through Other the credential holds another function on Garage's
         // doors; every index slot of controller 12 is taken.
         s.MasterDoorGroup(6, "Other", {12})
             .MasterAccessZone(12, 1, {5}, {6})
             .Function(1, {.name = "Entry", .category = "Access"})
             .Function(2, {.name = "Exit", .category = "Access"})
             .CredentialFunction(100, 2, 6)
             .FunctionGroup(60, "Filler")
             .FunctionGroup(51, "Group 51")
             .FunctionGroupExtension(51, 51, "1")
             .ExtensionFunction(51, 51, 5, 3);
         // This time the filler takes all 255 indexes, so not even a single group could be placed.
         s.connection().Execute(
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 255) "
             "INSERT INTO FunctionGroupIDtoFGIndex (FunctionGroupID, ControllerID, "
             "FunctionGroupIndex) SELECT 60, 12, i FROM n");
       },
       5,
       [](FMainViewSaveFixture& f) { f.AddMembers({12}); },
       {Conflicts},
       "",
       true},
      {"another operator holds a credential's lock",
       [&](SiteBuilder& s) {
         main_with_credential(s);
         // The lock row is written straight into the table for credential 100, which has a
         // function at Main and is therefore touched when Main's zones change.
         s.connection().Execute(
             "INSERT INTO CredentialLocks (CredentialID, OperatorName, WorkstationName) "
             "VALUES (100, 'Operator2', 'WS2')");
       },
       5,
       [](FMainViewSaveFixture& f) {
         f.dialog.chkAlert().SetValue(controls::kChecked);  // a member: the zones change
       },
       {Locks},
       "",
       true},
  };

  for (const Case& c : cases) {
    // A fresh site per case: the sites do not mix.
    FMainViewSaveFixture f;
    SiteBuilder site(f.env.owner());
    c.site(site);
    f.Open(c.open);
    ASSERT_TRUE(State().FormShown) << c.tag;
    c.edit(f);
    // The copy is taken after the edit, which so far exists only in the dialog. It is compared
    // again after OK, so anything the refused save had written would show.
    const Rows before = f.SiteContent();
    const std::string name = f.dialog.txtName().Text();
    // The calls made while opening, such as the lock on the group and the first showing of the
    // form, must not count in the checks on the save.
    f.host().Clear();
    f.ui.ClearCalls();

    f.PressOK();

    // The whole list is compared, so a second warning after the expected one would fail the case
    // as well.
    EXPECT_EQ(f.warnings, c.warnings) << c.tag;
    if (c.message.empty()) {
      EXPECT_EQ(f.ui.message_boxes.size(), 0u) << c.tag;
    } else {
      ASSERT_EQ(f.ui.message_boxes.size(), 1u) << c.tag;
      EXPECT_EQ(f.ui.message_boxes[0].text, c.message) << c.tag;
      EXPECT_EQ(f.ui.message_boxes[0].title, "GRS(2652)") << c.tag;
    }
    EXPECT_EQ(f.ui.CallsStartingWith("ShowForm:FProgress").size(), c.progress_shown ? 1u : 0u)
        << c.tag;
    EXPECT_TRUE(f.dialog.IsLoaded()) << c.tag;
    // The checks below read the open dialog, so a case whose dialog has closed is left here and
    // the next one still runs.
    if (!f.dialog.IsLoaded()) continue;
    EXPECT_TRUE(f.dialog.cmdOK().Enabled()) << c.tag;
    EXPECT_EQ(f.ui.MousePointer(), ui::kDefaultPointer) << c.tag;
    EXPECT_FALSE(State().Saving) << c.tag;
    EXPECT_FALSE(TheForms().Progress().IsLoaded()) << c.tag;
    EXPECT_EQ(f.dialog.txtName().Text(), name) << c.tag;
    EXPECT_EQ(f.host().CallBacks(), std::vector<std::string>{}) << c.tag;
    EXPECT_EQ(f.host().CallsTo("BeginTran").size(), 0u) << c.tag;
    // A refusal is a normal outcome, so it must not be recorded as an error.
    EXPECT_EQ(f.host().ErrorLocations(), std::vector<std::string>{}) << c.tag;
    EXPECT_EQ(f.SiteContent(), before) << c.tag;
  }
}

}  // namespace
}  // namespace mdg
