// The demo site as an operator meets it: every master door group can be
// edited without a warning, except the two that share the conflict seeded
// on purpose, and every door group may change as long as it keeps its
// doors.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "dialogs/FMainView.h"
#include "dialogs/FWarning.h"
#include "testsupport/BackendTest.h"
#include "testsupport/ComponentFixture.h"

namespace mdg {
namespace {

using testing::ComponentFixture;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The groups of the seeded conflict: the rule is symmetric, so saving either
// one shows it.
const std::set<std::string> kSeededConflict = {"Secure Areas", "Night Shift"};

// Runs edits through the real component and its main dialog on the demo site, as the host would,
// and reads the tables directly to choose what to edit. A modal script answers each FWarning with
// OK and notes its type in shown, so a test sees both whether a save went through and which
// warnings it raised. SaveEdited is the path for dialog edits: it empties shown, builds a new
// component, applies the edit and reports whether OK closed the dialog. The last test asks the
// component directly and has to empty shown itself.
class DemoSiteEditsTest : public testing::OnBothBackends {
 protected:
  DemoSiteEditsTest() {
    f.env.ui.SetModalScript("FWarning", [this](ui::Form& form) {
      auto& warning = static_cast<FWarning&>(form);
      shown.push_back(warning.Warning_Type);
      warning.cmdOK().Click();
    });
  }

  struct Group {
    Long id;
    std::string name;
  };
  // The list is copied out in full before it is returned, so no recordset is open on the table
  // while a caller saves groups.
  std::vector<Group> Groups() {
    std::vector<Group> groups;
    auto rs = f.env.owner().Query(
        "SELECT MasterDoorGroupID, MasterDoorGroupName FROM MasterDoorGroups ORDER BY 1");
    for (; !rs.IsEOF(); rs.MoveNext()) {
      groups.push_back({rs["MasterDoorGroupID"].AsLong(), rs["MasterDoorGroupName"].AsString()});
    }
    return groups;
  }
  // The query must name its column id, by alias if needed, because the loop reads that field.
  std::vector<std::string> Ids(const std::string& sql, const db::Args& args) {
    std::vector<std::string> ids;
    for (auto rs = f.env.owner().Query(sql, args); !rs.IsEOF(); rs.MoveNext()) {
      ids.push_back(rs.Field("id").AsString());
    }
    return ids;
  }
  // The comma goes in only once the list has text: 3 and 7 give "3,7", and no ids give an empty
  // string.
  static std::string Joined(const std::vector<std::string>& ids) {
    std::string list;
    for (const std::string& id : ids) list += (list.empty() ? "" : ",") + id;
    return list;
  }

  // Opens the properties dialog of the group, lets `edit` change it, and
  // presses OK. True when the dialog saved and closed.
  template <class Edit>
  bool SaveEdited(Long id, Edit edit) {
    shown.clear();
    NewRequest();
    f.component->SetMasterDoorGroupID(id);
    f.component->RaiseForm();
    FMainView& dialog = TheForms().MainView();
    // A dialog that did not load counts as not saved and edit is not called. For the seeded
    // groups, which expect false, the check on shown still tells this from a refusal.
    if (!dialog.IsLoaded()) return false;
    edit(dialog);
    dialog.cmdOK().Click();
    const bool saved = !dialog.IsLoaded();
    // A refused save leaves the dialog loaded with the edit in it, so Cancel has to close it
    // before the component shuts down.
    if (!saved) dialog.cmdCancel().Click();
    f.component->ShutDown();
    return saved;
  }

  // The host makes a new component object for each request.
  void NewRequest() {
    // Resetting first destroys the old component before the new one is built; a plain assignment
    // would have both alive for a moment.
    f.component.reset();
    f.component = std::make_unique<TolvekMasterDoorGroup>();
    f.component->SetDBConnectionString(f.env.site.connection_string());
    f.component->SetNTConnection(f.env.host);
    f.component->SetParent(f.env.host);
  }

  static void Move(controls::ListView& from, Long doorGroup, controls::Button& button) {
    const controls::ListItem* row = from.Find(DoorGroupKey(doorGroup));
    // ASSERT leaves only this function, not the test: the failure is recorded, and SaveEdited goes
    // on to press OK without the move.
    ASSERT_NE(row, nullptr) << "door group " << doorGroup;
    from.ClickItem(row->Index());
    button.Click();
  }

  ComponentFixture f{SiteBackend(), testing::DemoSiteContent(1)};
  std::vector<Long> shown;
};

TEST_P(DemoSiteEditsTest, EveryGroupSavesATagToggleExceptTheTwoOfTheSeededConflict) {
  const std::vector<Group> groups = Groups();
  ASSERT_EQ(groups.size(), 5u);
  for (const Group& g : groups) {
    SCOPED_TRACE(g.name);
    const bool saved = SaveEdited(g.id, [](FMainView& dialog) {
      // The toggle changes no doors, so a warning can only come from what the group already holds.
      dialog.chkTag().SetValue(dialog.chkTag().Value() == 0 ? 1 : 0);
    });
    if (kSeededConflict.count(g.name) != 0) {
      EXPECT_FALSE(saved);
      EXPECT_THAT(shown, ElementsAre(Conflicts));
    } else {
      EXPECT_TRUE(saved);
      EXPECT_THAT(shown, IsEmpty());
    }
  }
  EXPECT_THAT(f.env.host->ErrorLocations(), IsEmpty());
}

TEST_P(DemoSiteEditsTest, EveryOtherGroupSavesWithADoorGroupRemovedAndAddedBack) {
  for (const Group& g : Groups()) {
    if (kSeededConflict.count(g.name) != 0) continue;
    SCOPED_TRACE(g.name);
    const std::vector<std::string> members =
        Ids("SELECT DoorGroupID AS id FROM MasterDoorGroupsToDoorGroups"
            " WHERE MasterDoorGroupID = ? ORDER BY DoorGroupID",
            {g.id});
    // An empty group would make front() undefined, and it has no door group to take out.
    ASSERT_FALSE(members.empty());
    const Long door_group = CLng(std::stol(members.front()));
    EXPECT_TRUE(SaveEdited(g.id, [&](FMainView& dialog) {
      Move(dialog.lvwContains(), door_group, dialog.cmdRemove());
    }));
    EXPECT_THAT(shown, IsEmpty());
    // The second save runs on a new component, so finding the row among those not contained shows
    // that the removal was stored. It also gives the group its members back before the next one is
    // tried.
    EXPECT_TRUE(SaveEdited(g.id, [&](FMainView& dialog) {
      Move(dialog.lvwNotContains(), door_group, dialog.cmdAdd());
    }));
    EXPECT_THAT(shown, IsEmpty());
  }
  EXPECT_THAT(f.env.host->ErrorLocations(), IsEmpty());
}

TEST_P(DemoSiteEditsTest, EveryDoorGroupMayChangeWhenItKeepsItsDoors) {
  const std::vector<std::string> door_groups =
      Ids("SELECT DISTINCT DoorGroupID AS id FROM MasterDoorGroupsToDoorGroups ORDER BY 1", {});
  ASSERT_GE(door_groups.size(), 5u);
  for (const std::string& dg : door_groups) {
    SCOPED_TRACE("door group " + dg);
    // The door group's present controllers and zones are passed as its state after the change,
    // with no added controllers. DISTINCT lists a controller once even when several of its zones
    // are used.
    const std::string controllers =
        Joined(Ids("SELECT DISTINCT z.ControllerID AS id FROM DoorGroupsToAccessZones d"
                   " INNER JOIN ControllerStdAccesszones z ON z.AccessZoneID = d.AccessZoneID"
                   " WHERE d.DoorGroupID = ? ORDER BY 1",
                   {std::stol(dg)}));
    const std::string zones = Joined(Ids(
        "SELECT AccessZoneID AS id FROM DoorGroupsToAccessZones WHERE DoorGroupID = ? ORDER BY 1",
        {std::stol(dg)}));
    shown.clear();
    EXPECT_TRUE(
        f.component->CanUpdateMDGWhenDoorGroupChanged(CLng(std::stol(dg)), controllers, "", zones));
    EXPECT_THAT(shown, IsEmpty());
  }
  EXPECT_THAT(f.env.host->ErrorLocations(), IsEmpty());
}

MDG_ON_BOTH_BACKENDS(DemoSiteEditsTest);

}  // namespace
}  // namespace mdg
