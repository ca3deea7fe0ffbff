/*
 * Builds, fills and closes the dialog that edits one master door group. Loading checks the
 * operator's view rights, locks an existing group, fills the controls and two lists from the
 * database, and then shows the window. The group's ID, the connection and the host client must be
 * set first, because their setters do nothing once the shared component state says the form is
 * loaded. While customisation mode is active, OK, Cancel and Help select themselves for
 * customising instead of acting. Unloading hands back the owner, the lock and the connection,
 * reports to the parent and resets the shared state.
 */
#include "dialogs/FMainView.h"

#include <cstdint>

#include "engine/MMasterDoorGroup.h"
#include "platform/db/Placeholders.h"
#include "platform/errors/Error.h"
#include "platform/ui/KeyCodes.h"
#include "services/CenterForm.h"
#include "services/ComponentLock.h"
#include "services/ComponentState.h"
#include "services/Context.h"
#include "services/ErrorReport.h"

namespace mdg {

namespace {

constexpr Integer kF1 = 112;

constexpr const char* kDesignCaption = "Master Door Group Properties";
constexpr const char* kComponentName = "MASTER_DOOR_GROUP";

// The window with its frame, in twips.
constexpr Long kFormWidth = 7815;
constexpr Long kFormHeight = 6540;

// The arrow buttons stand between the lists: "Contains:" on the left, so the
// arrows pointing left add and those pointing right remove.
constexpr Long kListTop = 1800, kListWidth = 3015, kListHeight = 3180;
constexpr Long kContainsLeft = 360, kNotContainsLeft = 4320;
// The left list ends at 360 + 3015 = 3375 and the right one starts at 4320; the arrows fill 3555
// to 4155 between them. Change these numbers together.
constexpr Long kArrowLeft = 3555, kArrowWidth = 600, kArrowHeight = 375;
constexpr Long kButtonTop = 5580, kButtonWidth = 1215, kButtonHeight = 375;

void DesignList(controls::ListView& list, Long left) {
  list.Move(left, kListTop, kListWidth, kListHeight);
  list.AddColumn("Name", kListWidth - 360);
  list.SetMultiSelect(true);
}

void DesignArrow(controls::Button& button, const char* caption, Long top, const char* tool_tip) {
  button.SetCaption(caption);
  button.SetToolTipText(tool_tip);
  button.Move(kArrowLeft, top, kArrowWidth, kArrowHeight);
}

void DesignButton(controls::Button& button, const char* caption, Long left) {
  button.SetCaption(caption);
  button.Move(left, kButtonTop, kButtonWidth, kButtonHeight);
}

}  // namespace

std::string DoorGroupKey(Long door_group_id) {
  return "D" + std::to_string(door_group_id);
}

// "D17" gives 17. The first character is dropped without a look at what it is. An empty key is
// passed on as it stands, because substr(1) on an empty string would throw.
Long DoorGroupIDOfKey(const std::string& key) {
  return CLng(NumberFromText(key.empty() ? key : key.substr(1)));
}

FMainView::FMainView(ui::Ui& ui) : ui::Form("FMainView", ui) {
  // Lets the form see a key before the focused control does, which Form_KeyDown needs to catch
  // Escape and F1 wherever the focus is.
  KeyPreview = true;
  Width = kFormWidth;
  Height = kFormHeight;
}

FMainView::~FMainView() = default;

void FMainView::SetCustomizationControls(std::shared_ptr<ILocalizer> localizer,
                                         std::shared_ptr<IStretchHandle> handles) {
  customization_.SetControls(std::move(localizer), std::move(handles));
}

// The reference is good until the dialog unloads, when DestroyControls frees the set; don't keep
// it longer.
FMainView::ControlSet& FMainView::C() {
  EnsureLoaded();
  return *controls_;
}

controls::Label& FMainView::Label(int index) {
  ControlSet& c = C();
  switch (index) {
    case 0:
      return c.Label0;
    case 1:
      return c.Label1;
    case 2:
      return c.Label2;
    default:
      Raise(340, "Control array element '" + std::to_string(index) + "' doesn't exist");
  }
}

// --- Properties ------------------------------------------------------------

void FMainView::SetMasterDoorGroupID(Long id) {
  // The ID must stay the one that was locked: Form_Unload unlocks by this field, and the queries
  // use it too.
  if (State().FormLoaded) return;
  master_door_group_id_ = id;
}

// Reads controls_ directly instead of through C(), so that asking for the name doesn't load the
// dialog.
std::string FMainView::MasterDoorGroupName() const {
  return controls_ ? Trim(controls_->txtName.Text()) : std::string();
}

void FMainView::SetDBConnection(std::unique_ptr<db::Connection> connection) {
  GuardVoid("FMainView:Set_DBConnection", master_door_group_id_, [&] {
    // A connection passed in while the dialog is loaded is destroyed when the setter returns; the
    // current one stays in use.
    if (State().FormLoaded) return;
    connection_ = std::move(connection);
  });
}

std::shared_ptr<host::IHostClient> FMainView::NTConnection() const {
  return State().NTConnection;
}

void FMainView::SetNTConnection(std::shared_ptr<host::IHostClient> client) {
  GuardVoid("FMainView:Set_NTConnection", master_door_group_id_, [&] {
    if (State().FormLoaded) return;
    // The client lives in the shared component state, not in the form; the capacity checks hand it
    // to the warning dialog from there.
    State().NTConnection = std::move(client);
  });
}

// Turns a missing connection into a reportable error instead of a null dereference. There is none
// before SetDBConnection and none after Form_Unload.
db::Connection& FMainView::Conn() const {
  if (connection_ == nullptr) {
    Raise(3709,
          "The connection cannot be used to perform this operation. It is either closed or "
          "invalid in this context.");
  }
  return *connection_;
}

// --- Controls --------------------------------------------------------------

void FMainView::CreateControls() {
  SetCaption(kDesignCaption);
  controls_ = std::make_unique<ControlSet>();
  ControlSet& c = *controls_;

  c.Tabs.AddTab("General");
  c.Tabs.Move(120, 120, 7455, 5280);
  c.Label0.SetCaption("Master Door Group Name:");
  c.Label0.Move(360, 600, 2175, 255);
  c.txtName.SetMaxLength(kNameMaxLength);
  c.txtName.Move(2580, 560, 4755, 315);
  c.chkTag.SetCaption("Tag");
  c.chkTag.Move(360, 1020, 1335, 255);
  c.chkAlert.SetCaption("Alert");
  c.chkAlert.Move(1815, 1020, 1335, 255);
  c.Label2.SetCaption("Contains:");
  c.Label2.Move(kContainsLeft, 1500, 2175, 255);
  c.Label1.SetCaption("Does not contain:");
  c.Label1.Move(kNotContainsLeft, 1500, 2175, 255);
  DesignList(c.lvwContains, kContainsLeft);
  DesignList(c.lvwNotContains, kNotContainsLeft);
  DesignArrow(c.cmdAdd, "<", 2280, "Add a door group to this  master door group");
  DesignArrow(c.cmdAddAll, "<<", 2760, "Add all door groups to this  master door group");
  DesignArrow(c.cmdRemove, ">", 3480, "Remove a door group from this  master door group");
  DesignArrow(c.cmdRemoveAll, ">>", 3960, "Remove all door groups from this  master door group");
  // The three buttons start 1335 apart and are 1215 wide, which leaves 120 between them: OK ends
  // at 4815 and Cancel starts at 4935.
  DesignButton(c.cmdOK, "OK", 3600);
  c.cmdOK.SetDefault(true);
  DesignButton(c.cmdCancel, "Cancel", 4935);
  DesignButton(c.cmdHelp, "&Help", 6270);

  for (controls::Control* control : std::initializer_list<controls::Control*>{
           &c.Tabs, &c.Label0, &c.txtName, &c.chkTag, &c.chkAlert, &c.Label2, &c.lvwContains,
           &c.Label1, &c.lvwNotContains, &c.cmdAdd, &c.cmdAddAll, &c.cmdRemove, &c.cmdRemoveAll,
           &c.cmdOK, &c.cmdCancel, &c.cmdHelp}) {
    AddControl(*control);
  }
  // Wired after the set-up above, so none of those property changes can run one of the dialog's
  // handlers.
  WireHandlers(c);
}

void FMainView::DestroyControls() {
  controls_.reset();  // each control leaves the container as it goes
  // The remembered label was one of the controls just destroyed; without this a later drag would
  // pass on a dangling pointer.
  customization_.ForgetLabel();
}

// --- Loading ---------------------------------------------------------------

void FMainView::Form_Load() {
  // An error during the load counts as not shown, the same as a refusal, so the caller has one
  // flag to test.
  State().FormShown =
      Guard("FMainView:Form_Load", master_door_group_id_, false, [&] { return LoadAndShow(); });
}

// The order matters: rights come before the lock, so a refused operator locks nothing, and the
// lock comes before the fill, so the data shown is read while the group is held.
bool FMainView::LoadAndShow() {
  host::IHostClient& host = Host();
  host::ISecurity& security = host.Security();
  // The look (skin) belongs to the front end that presents the dialog.
  if (ShowViewableTabs(security) == 0) {
    Tabs().SetVisible(false);
    ShowInfo(host.GRS(177), host.GRS(2652));
    return false;
  }
  const Long id = master_door_group_id_;
  // A new group has ID 0 and no row yet, so there is nothing to lock.
  if (id > 0) {
    // "-1": a refusal is told to the operator in a message box.
    std::string message = "-1";
    std::string detail = "-1";
    if (!LockMasterDoorGroup(kMasterDoorGroupComponentType, id, message, detail)) return false;
  }
  // From here on the property setters are ignored, so the ID, connection and client can't change
  // while the dialog fills itself.
  State().FormLoaded = true;
  if (!InitObject()) {
    UnlockComponent(kMasterDoorGroupComponentType, id);
    return false;
  }
  // Without the right to save, the dialog still opens for reading, with OK disabled.
  if (!security.CanSave()) cmdOK().SetEnabled(false);
  // The previous owner is kept for Form_Unload to put back.
  m_OldOwner = ui().SetOwner(*this, Parent().hwnd());
  Show(false);
  // A new group is named first: what the operator types goes into the name.
  if (id == 0) txtName().SetFocus();
  return true;
}

// Starts from the full tab count and takes one off for each tab refused; with the single tab
// "General" refused it returns 0, and LoadAndShow turns the operator away. Rights are looked up by
// tab caption, so this has to run before customisation, which may replace the dialog's texts.
int FMainView::ShowViewableTabs(host::ISecurity& security) {
  controls::TabStrip& tabs = Tabs();
  int viewable = tabs.TabCount();
  for (int i = 0; i < tabs.TabCount(); ++i) {
    if (!security.SubPermissions(tabs.TabCaption(i)).CanView()) {
      tabs.SetTabVisible(i, false);
      --viewable;
    }
  }
  return viewable;
}

// The selected tab may be one that ShowViewableTabs has just hidden. If no tab is visible the
// selection stays as it was.
void FMainView::SelectFirstVisibleTab() {
  controls::TabStrip& tabs = Tabs();
  for (int i = 0; i < tabs.TabCount(); ++i) {
    if (tabs.TabVisible(i)) {
      tabs.SetSelectedIndex(i);
      return;
    }
  }
}

bool FMainView::AllTabsVisible() {
  controls::TabStrip& tabs = Tabs();
  for (int i = 0; i < tabs.TabCount(); ++i) {
    if (!tabs.TabVisible(i)) return false;
  }
  return true;
}

bool FMainView::InitObject() {
  // The pointer is put back after the guarded block rather than inside it, so it is also restored
  // when filling fails with an error.
  ui().SetMousePointer(ui::kHourglass);
  const bool filled = Guard("FMainView:InitObject", master_door_group_id_, false, [&] {
    ComponentState& s = State();
    host::IHostClient& host = Host();
    CenterForm(*this);
    // Read before the next line can change the selection.
    m_InitialTab = CByte(static_cast<std::int64_t>(Tabs().SelectedIndex()));
    SelectFirstVisibleTab();
    if (host.EnableCustomize()) ApplyCustomization();

    s.BeforeDGListEmpty = false;
    s.AfterDGListEmpty = false;
    s.AfterMAZEmpty = false;
    s.BeforeMAZEmpty = false;
    if (master_door_group_id_ == 0) {
      s.NewMDG = true;
      chkTag().SetValue(controls::kUnchecked);
      chkAlert().SetValue(controls::kUnchecked);
      SetCaption(host.GRS(2655, {host.GRS(1189)}));
    } else {
      ShowStoredGroup();
    }
    // Runs for a new group too, which needs the door groups on offer in the right-hand list.
    return InitializeDoorGroups();
  });
  ui().SetMousePointer(ui::kDefaultPointer);
  return filled;
}

void FMainView::ApplyCustomization() {
  ILocalizer& localizer = customization_.Localizer();
  // The localizer gets a borrowed pointer, while the dialog goes on owning the connection. The
  // connection, form number and version are set before ApplyCustomization, since stored
  // customisations are filed by them.
  localizer.SetConnection(connection_.get());
  localizer.SetFormNumber(kFormNumber);
  localizer.SetAppVersion(ComponentVersion());
  localizer.ApplyCustomization();
  Refresh();
  // Customising a dialog part of which the operator may not see would
  // store a layout for a dialog he never saw whole.
  if (AllTabsVisible()) localizer.SetAllowCustomize(true);
}

// A group whose row has gone keeps the design caption and an empty name; its
// member list still comes from the database.
void FMainView::ShowStoredGroup() {
  db::Recordset rs = Conn().Call("SL_MDG_FetchMasterDoorGroup", {master_door_group_id_});
  if (!rs.IsEOF()) {
    const std::string name = rs.Field("MasterDoorGroupName").AsString();
    SetCaption(Host().GRS(2655, {name}));
    txtName().SetText(name);
    chkTag().SetValue(rs.Field("Tag").AsBool() ? controls::kChecked : controls::kUnchecked);
    chkAlert().SetValue(rs.Field("Alert").AsBool() ? controls::kChecked : controls::kUnchecked);
  }
  rs.Close();
}

bool FMainView::InitializeDoorGroups() {
  return Guard("FMainView:InitializeDoorGroups", master_door_group_id_, false, [&] {
    ComponentState& s = State();
    controls::ListView& members = lvwContains();
    controls::ListView& others = lvwNotContains();
    // Cleared first because InitializeDoorGroups can be called again, and rows left over would
    // meet the same keys a second time.
    others.Clear();
    members.Clear();

    BuildBeforeMDGDoorGroupList();
    BuildBeforeMasterAccessZone(master_door_group_id_);

    // Door groups for V8 controllers only cannot be offered: they hold no
    // master access zones.
    db::Recordset rs;
    // A group without members needs its own query: an empty list would give "NOT IN ()", which is
    // not valid SQL.
    if (s.BeforeDGListEmpty) {
      rs = Conn().Query("SELECT * FROM DoorGroups  WHERE V8Only = 0 ORDER BY DoorGroupName");
    } else {
      db::Args ids;
      for (const DoorGroupEntry& member : s.BeforeMDGDoorGroups) {
        members.Add(DoorGroupKey(member.DoorGroupID), member.DoorGroupName);
        ids.emplace_back(member.DoorGroupID);
      }
      // The placeholders and the IDs must match in number: members 12, 7 and 30 give three of
      // each. The values travel as arguments and not as part of the SQL text.
      rs = Conn().Query("SELECT * FROM DoorGroups WHERE V8Only = 0 AND DoorGroupID NOT IN (" +
                            db::Placeholders(ids.size()) + ") ORDER BY DoorGroupName",
                        ids);
    }
    AddDoorGroupRows(rs);
    rs.Close();

    // List items count from 1, and an empty list has no item to select.
    if (members.Count() > 0) members.SetSelectedItem(&members.Item(1));
    if (others.Count() > 0) others.SetSelectedItem(&others.Item(1));
    // Comes after both lists are filled, because the buttons are enabled by what the lists hold.
    SetButtons();
    return true;
  });
}

// Appends from the current row to the end. Clearing the list and closing the recordset are left to
// the caller.
void FMainView::AddDoorGroupRows(db::Recordset& rs) {
  controls::ListView& others = lvwNotContains();
  for (; !rs.IsEOF(); rs.MoveNext()) {
    others.Add(DoorGroupKey(rs.Field("DoorGroupID").AsLong()),
               rs.Field("DoorGroupName").AsString());
  }
}

// --- Closing and keys ------------------------------------------------------

void FMainView::NotifyParent(Long id, const std::string& action, const std::string& text) const {
  Parent().CallBack(kComponentName, id, action, text);
}

// The parent hears "CANCEL" with the group's ID first, then "SHUTDOWN" with ID 0 from Form_Unload.
// Form_QueryUnload adds no second "CANCEL", as this unload comes from the form's own code.
void FMainView::CancelDialog() {
  NotifyParent(master_door_group_id_, "CANCEL");
  Unload();
}

void FMainView::cmdOK_Click() {
  if (customization_.Active()) {
    customization_.SelectControl(C().cmdOK);
    return;
  }
  // The result isn't needed here: ValidateAndSave itself unloads the dialog or leaves it open.
  ValidateAndSave();
}

void FMainView::cmdCancel_Click() {
  if (customization_.Active()) {
    customization_.SelectControl(C().cmdCancel);
    return;
  }
  CancelDialog();
}

void FMainView::cmdHelp_Click() {
  if (customization_.Active()) {
    customization_.SelectControl(C().cmdHelp);
    return;
  }
  Host().ShowHelp(kHelpTopic);
}

void FMainView::Form_KeyDown(Integer& KeyCode, Integer /*Shift*/) {
  try {
    if (KeyCode == kKeyEscape) {
      // The key goes no further: the control it was meant for goes away
      // with the dialog.
      KeyCode = 0;
      CancelDialog();
    } else if (KeyCode == kF1) {
      Host().ShowHelp(kHelpTopic);
    }
  } catch (...) {
    // A key must never break the dialog.
  }
}

void FMainView::Form_QueryUnload(bool& /*cancel*/, ui::UnloadMode mode) {
  // The close box arrives here without passing through CancelDialog, so the parent is told now.
  if (mode != ui::UnloadMode::kFormCode) NotifyParent(master_door_group_id_, "CANCEL");
}

// The localizer lets go of the window before the connection it was lent is closed. The unlock
// needs the group's ID, which is still in place. "SHUTDOWN" goes out before the shared state is
// reset, so the reset stays last.
void FMainView::Form_Unload() {
  customization_.Localizer().ReleaseForm(hwnd());
  ui().SetOwner(*this, m_OldOwner);
  customization_.Reset();
  m_DoorGroupIDList.clear();
  UnlockComponent(kMasterDoorGroupComponentType, master_door_group_id_);
  connection_.reset();
  NotifyParent(0, "SHUTDOWN");
  ResetComponentState();
}

}  // namespace mdg
