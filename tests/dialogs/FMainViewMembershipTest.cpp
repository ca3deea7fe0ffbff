// Moving door groups between "Contains:" and "Does not contain:", the move
// buttons' enabling, sorting by the header and the name box's key filter.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/FMainView.h"
#include "testsupport/MainViewFixture.h"
#include "testsupport/SiteBuilder.h"

namespace mdg {
namespace {

using testing::MainViewFixture;
using testing::Rows;
using testing::SiteBuilder;

class FMainViewMembershipTest : public ::testing::Test, protected MainViewFixture {
 protected:
  // Opens the dialog afresh, as a new request does.
  void Reopen(Long id) {
    // A loaded dialog ignores a new connection, so the unload has to come before SetDBConnection.
    // The calls are cleared next, which keeps the earlier unload out of what a test checks.
    if (dialog.IsLoaded()) dialog.Unload();
    dialog.SetDBConnection(env.site.OpenInRole());
    host().Clear();
    Open(id);
    ASSERT_TRUE(State().FormShown);
  }

  controls::ListView& Contains() { return dialog.lvwContains(); }
  controls::ListView& NotContains() { return dialog.lvwNotContains(); }
};

TEST_F(FMainViewMembershipTest, AddMovesTheSelectedRowsLastFirst) {
  SiteBuilder site(env.owner());
  // Row n is "Door n" with id 20 + n, so row 2 is D22. The names end in a single digit, so name
  // order and id order agree.
  for (long id = 21; id <= 28; ++id) site.DoorGroup(id, "Door " + std::to_string(id - 20), {});
  Reopen(0);

  // The plain click selects row 2 alone, and the extended clicks add rows 5 and 7 to it.
  NotContains().ClickItem(2);
  NotContains().ClickItem(5, /*extend=*/true);
  NotContains().ClickItem(7, /*extend=*/true);
  dialog.cmdAdd().Click();

  // The selection is taken from the bottom up and each row is appended: 7, then 5, then 2. The
  // target is not sorted afterwards, so the reversed order stays visible.
  EXPECT_EQ(RowsOf(Contains()), (Rows{"D27:Door 7", "D25:Door 5", "D22:Door 2"}));
  EXPECT_EQ(RowsOf(NotContains()),
            (Rows{"D21:Door 1", "D23:Door 3", "D24:Door 4", "D26:Door 6", "D28:Door 8"}));
  EXPECT_EQ(NotContains().SelectedItem(), nullptr);
  // After the move neither list has a current row, so only the two buttons that act on whole lists
  // are enabled.
  EXPECT_EQ(MoveButtons(), "0101");
  EXPECT_EQ(host().ErrorLocations(), std::vector<std::string>{});
}

// Three door groups, none a member; each case starts from the dialog as it
// opens (first row of "Does not contain:" current).
TEST_F(FMainViewMembershipTest, MoveButtonsFollowTheListsAfterEveryMove) {
  SiteBuilder(env.owner())
      .DoorGroup(10, "Lobby", {})
      .DoorGroup(11, "annex", {})
      .DoorGroup(13, "Garage", {});
  struct Case {
    const char* name;
    std::function<void(FMainView&)> act;
    Rows contains;
    Rows not_contains;
    std::string buttons;  // Remove, Remove all, Add, Add all
  } cases[] = {
      {"as opened", [](FMainView&) {}, {}, {"D11:annex", "D13:Garage", "D10:Lobby"}, "0011"},
      {"Add all",
       [](FMainView& d) { d.cmdAddAll().Click(); },
       {"D11:annex", "D13:Garage", "D10:Lobby"},
       {},
       "0100"},
      {"Add all, then Remove all",
       [](FMainView& d) {
         // Moving everything there and back restores the rows and their order but not the current
         // row, so Add stays off, unlike in the dialog as opened.
         d.cmdAddAll().Click();
         d.cmdRemoveAll().Click();
       },
       {},
       {"D11:annex", "D13:Garage", "D10:Lobby"},
       "0001"},
      {"Add all, then a row clicked",
       [](FMainView& d) {
         d.cmdAddAll().Click();
         d.lvwContains().ClickItem(2);
       },
       {"D11:annex", "D13:Garage", "D10:Lobby"},
       {},
       "1100"},
      {"Add without a current row",
       [](FMainView& d) {
         // With no current row Add has nothing to move, and the press also leaves the button
         // disabled.
         d.lvwNotContains().SetSelectedItem(nullptr);
         d.cmdAdd().Click();
       },
       {},
       {"D11:annex", "D13:Garage", "D10:Lobby"},
       "0001"},
      {"Add with the current row unselected",
       [](FMainView& d) {
         // Being current and being selected are separate: row 1 stays current, which keeps Add
         // enabled, but nothing is selected, so no row moves.
         d.lvwNotContains().ClickItem(1, /*extend=*/true);  // Ctrl+click takes it out
         d.cmdAdd().Click();
       },
       {},
       {"D11:annex", "D13:Garage", "D10:Lobby"},
       "0011"},
      {"double click on the only row left",
       [](FMainView& d) {
         // annex is selected from the opening, and this adds Garage. Add appends Garage, then
         // annex. Lobby is then the only row left, and the double click puts it last.
         d.lvwNotContains().ClickItem(2, /*extend=*/true);
         d.cmdAdd().Click();
         d.lvwNotContains().DoubleClick(1);
       },
       {"D13:Garage", "D11:annex", "D10:Lobby"},
       {},
       "0100"},
      {"Remove of two members",
       [](FMainView& d) {
         // Add all gives annex, Garage, Lobby. Rows 1 and 3 go back from the bottom up, so Lobby
         // arrives before annex and the list is left out of name order.
         d.cmdAddAll().Click();
         d.lvwContains().ClickItem(1);
         d.lvwContains().ClickItem(3, /*extend=*/true);
         d.cmdRemove().Click();
       },
       {"D13:Garage"},
       {"D10:Lobby", "D11:annex"},
       "0101"},
      {"double click on a member",
       [](FMainView& d) {
         d.cmdAddAll().Click();
         d.lvwContains().DoubleClick(3);
       },
       {"D11:annex", "D13:Garage"},
       {"D10:Lobby"},
       "0101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Nothing is saved in these cases, so the site is built once and opening the dialog afresh is
    // enough to restore the lists.
    Reopen(0);
    c.act(dialog);
    EXPECT_EQ(RowsOf(Contains()), c.contains);
    EXPECT_EQ(RowsOf(NotContains()), c.not_contains);
    EXPECT_EQ(MoveButtons(), c.buttons);
    EXPECT_EQ(host().ErrorLocations(), std::vector<std::string>{});
  }
}

TEST_F(FMainViewMembershipTest, AddWithoutACurrentRowFocusesTheList) {
  SiteBuilder(env.owner()).DoorGroup(10, "Lobby", {});
  Reopen(0);
  // The focus starts elsewhere, so finding it on the list afterwards shows that Add moved it
  // there.
  dialog.txtName().SetFocus();
  NotContains().SetSelectedItem(nullptr);
  dialog.cmdAdd().Click();
  EXPECT_TRUE(NotContains().HasFocus());
  EXPECT_EQ(NotContains().Count(), 1);
}

TEST_F(FMainViewMembershipTest, AddAllAppendsEveryRowAndSortsTheMembersByName) {
  SiteBuilder(env.owner())
      .DoorGroup(10, "Lobby", {})
      .DoorGroup(11, "annex", {})
      .DoorGroup(13, "Garage", {})
      .DoorGroup(14, "zeta", {})
      .MasterDoorGroup(5, "Main", {10});
  Reopen(5);

  dialog.cmdAddAll().Click();
  // Lobby was the only member and now stands third: the whole list is sorted, not just the rows
  // that joined. Letter case does not count, or annex would follow Lobby.
  EXPECT_EQ(RowsOf(Contains()), (Rows{"D11:annex", "D13:Garage", "D10:Lobby", "D14:zeta"}));
  EXPECT_TRUE(Contains().Sorted());
  EXPECT_EQ(NotContains().Count(), 0);

  // Nothing left to add: a second press changes nothing.
  dialog.cmdAddAll().Click();
  EXPECT_EQ(Contains().Count(), 4);
  EXPECT_EQ(host().ErrorLocations(), std::vector<std::string>{});
}

TEST_F(FMainViewMembershipTest, EachHeaderClickReversesTheOrder) {
  SiteBuilder(env.owner())
      .DoorGroup(10, "Lobby", {})
      .DoorGroup(11, "annex", {})
      .DoorGroup(13, "Garage", {});
  Reopen(0);

  // The list opens in ascending order, so the first click turns it to descending. Column 1
  // corresponds to sort key 0.
  NotContains().ClickColumn(1);
  EXPECT_EQ(RowsOf(NotContains()), (Rows{"D10:Lobby", "D13:Garage", "D11:annex"}));
  EXPECT_EQ(NotContains().SortOrder(), controls::kSortDescending);
  EXPECT_EQ(NotContains().SortKey(), 0);
  EXPECT_TRUE(NotContains().Sorted());

  NotContains().ClickColumn(1);
  EXPECT_EQ(RowsOf(NotContains()), (Rows{"D11:annex", "D13:Garage", "D10:Lobby"}));
  EXPECT_EQ(NotContains().SortOrder(), controls::kSortAscending);
}

TEST_F(FMainViewMembershipTest, ARowKeepsItsDoorGroupThroughEveryMove) {
  SiteBuilder(env.owner()).DoorGroup(10, "Lobby", {}).DoorGroup(13, "Garage", {});
  Reopen(0);
  // Every pass moves Garage over and back. The row is looked up by its key each time, because its
  // index changes as rows leave and join the lists.
  for (int round = 0; round < 3; ++round) {
    NotContains().DoubleClick(NotContains().Find("D13")->Index());
    Contains().DoubleClick(Contains().Find("D13")->Index());
  }
  NotContains().DoubleClick(NotContains().Find("D13")->Index());

  ASSERT_EQ(Contains().Count(), 1);
  EXPECT_EQ(Contains().Item(1).Text(), "Garage");
  // The key "D13" travels with the row and is where the door group's id is read from, so a lost or
  // renumbered key would attach the wrong door group.
  EXPECT_EQ(DoorGroupIDOfKey(Contains().Item(1).Key()), 13);
}

TEST_F(FMainViewMembershipTest, CommasAndPercentSignsAreNotTypedIntoTheName) {
  Reopen(0);
  controls::TextBox& name = dialog.txtName();
  // Type goes through the key filter. The comma and the percent sign are dropped and the blanks
  // stay, so "North, 100% secure" becomes "North 100 secure".
  name.Type("North, 100% secure");
  EXPECT_EQ(name.Text(), "North 100 secure");
  // Pasted text is taken as it is; the checks at OK judge it.
  name.SetSelText(",%");
  EXPECT_EQ(name.Text(), "North 100 secure,%");
  EXPECT_EQ(name.MaxLength(), 64);
}

}  // namespace
}  // namespace mdg
