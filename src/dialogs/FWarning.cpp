/*
 * Runs the check chosen by Warning_Type and puts its findings to the operator in one modal window.
 * Loading drives it: CreateControls builds the controls, and Form_Load applies any customisation,
 * lets InitObject validate the ID lists, set texts and buttons and run the check, then shows the
 * window if InitObject says so. All list views share one rectangle, so a check must raise the
 * lists it filled. The button and Escape handlers just record the answer and hide the window; the
 * state stays readable until Form_Unload resets it. While customisation is active, clicks select
 * controls instead of answering.
 */
#include "dialogs/FWarning.h"

#include <cstdint>

#include "platform/errors/Error.h"
#include "platform/ui/KeyCodes.h"
#include "services/CenterForm.h"
#include "services/ComponentState.h"
#include "services/Context.h"
#include "services/ErrorReport.h"
#include "services/Logging.h"

namespace mdg {

namespace {

// The window's frame around its inner area, in twips.
constexpr Long kFrameWidth = 90;
constexpr Long kFrameHeight = 405;
constexpr Long kDesignScaleWidth = 5550;
constexpr Long kDesignScaleHeight = 4410;

// The lists end at 855 + 3000 = 3855, which leaves 75 twips above the buttons at 3930.
constexpr Long kListLeft = 225, kListTop = 855, kListWidth = 4935, kListHeight = 3000;
constexpr Long kButtonTop = 3930, kButtonWidth = 1120, kButtonHeight = 345;

// These two texts stay on screen when Warning_Type is outside the known range, because SetCaptions
// is then not reached.
constexpr const char* kDesignCaption = "Are you sure you want to delete this DoorGroup?";
constexpr const char* kDesignLabel =
    "Deleting the DoorGroup will also delete the following credentials and/or function group "
    "extensions from the controllers referenced by this DoorGroup, Are you sure you want to "
    "delete it?";
constexpr const char* kFGIndexLabel =
    "Adding doors from the following controller(s) causes some function group(s) which "
    "reference this door group through master door group to download. However, the following "
    "controllers do not have enough function group indexes available.";
constexpr const char* kFGIndexCaption = "Not Enough Function Group Indexes Available";

void DesignList(controls::ListView& list, std::initializer_list<const char*> columns) {
  list.Move(kListLeft, kListTop, kListWidth, kListHeight);
  for (const char* c : columns) list.AddColumn(c);
}

// All buttons share one row and size, so only the left edge varies. Yes ends at 2770 + 1120 =
// 3890, 150 before No at 4040, and No ends at 5160, the right edge of the lists (225 + 4935).
void DesignButton(controls::Button& button, const char* caption, Long left, bool visible) {
  button.SetCaption(caption);
  button.Move(left, kButtonTop, kButtonWidth, kButtonHeight);
  button.SetVisible(visible);
}

}  // namespace

FWarning::FWarning(ui::Ui& ui) : ui::Form("FWarning", ui) {
  // Form_KeyDown depends on this: the form has to see Escape before the focused control does.
  KeyPreview = true;
  // Names and columns of any length can be read by enlarging the window.
  BorderStyle = Border::kSizable;
  // The outer size is the inner design size plus the frame: 5550 + 90 = 5640 wide and 4410 + 405 =
  // 4815 high. ScaleWidth takes the same frame off again.
  Width = kDesignScaleWidth + kFrameWidth;
  Height = kDesignScaleHeight + kFrameHeight;
}

FWarning::~FWarning() {
  // The comparison leaves the registration alone when another presenter has taken the place
  // meanwhile.
  if (State().LockWarning == this) State().LockWarning = nullptr;
}

void FWarning::SetCustomizationControls(std::shared_ptr<ILocalizer> localizer,
                                        std::shared_ptr<IStretchHandle> handles) {
  customization_.SetControls(std::move(localizer), std::move(handles));
}

// controls_ is null while the dialog is not loaded, so code that may run at such a time has to
// come through here rather than use the pointer directly.
FWarning::ControlSet& FWarning::C() {
  EnsureLoaded();
  return *controls_;
}

// The dialog has a single label, with index 0; any other index raises error 340.
controls::Label& FWarning::Label(int index) {
  if (index != 0) Raise(340, "Control array element '" + std::to_string(index) + "' doesn't exist");
  return C().Label0;
}

Long FWarning::ScaleWidth() const {
  return Width - kFrameWidth;
}

void FWarning::CreateControls() {
  SetCaption(kDesignCaption);
  // A fresh set on each load gives every list its full height again, so the halving done by
  // PresentTwoLists does not carry over to the next showing.
  controls_ = std::make_unique<ControlSet>();
  ControlSet& c = *controls_;
  c.Label0.SetCaption(kDesignLabel);
  c.Label0.Move(225, 80, 5100, 870);
  DesignList(c.lvwDeleteMDG, {"UserID", "First Name", "Last Name", "CredentialID",
                              "CredentialDescription", "MasterDoorGroupID"});
  DesignList(c.lvwDeleteFGExt,
             {"Function Group Name", "Extension", "Function", "Master Door Group ID"});
  DesignList(c.lvwLocks,
             {"Credential/FunctionGroup ID", "Lock by Operator", "Lock by Workstation"});
  DesignList(c.lvwConflictCredentials, {"Door Group Name", "Controller Name", "CredentialID",
                                        "Function Name", "Function Category"});
  DesignList(c.lvwConflictFGExts, {"Door Group Name", "Controller Name", "Function Group Name",
                                   "Extension", "Function Name", "Function Category"});
  DesignList(c.lvwConflictCredentialsDueToDGChange,
             {"Controller Name", "Credential ID", "Function Name", "Function Category"});
  // "Gategory" is the caption operators have always seen here; keep it.
  DesignList(c.lvwConflictFGExtsDueToDGChange, {"Controller Name", "Function Group Name",
                                                "Extension", "Function Name", "Function Gategory"});
  DesignList(c.lvwControllersRunOutofMAZ, {"Door Group Name", "Controller Name"});
  DesignList(c.lvwControllersRunOutofMAZDueToDGChange, {"Controller Name"});
  DesignList(c.lvwMAZexceed8SAZLimit, {"Controller Name", "Door Group Name"});
  DesignList(c.lvwMAZexceed8SAZLimitDueToDGChange, {"Controller Name"});
  DesignList(c.lvwControllersRunOutofFGIndexDuetoDGChange,
             {"Controller Name", "# of Function Group Indexes needed"});
  DesignList(c.lvwUnbundleDoor, {"Door Group ID", "Door Group Name"});
  DesignButton(c.cmdOK, "OK", 1500, false);
  DesignButton(c.cmdYes, "Yes", 2770, true);
  DesignButton(c.cmdNo, "No", 4040, true);

  // The thirteen list views lie on one rectangle: the one in front is the
  // one the operator sees. Each control added comes in front of the others.
  AddControl(c.Label0);
  // The order runs from back to front: lvwUnbundleDoor ends up at the bottom and lvwDeleteMDG on
  // top. The latter is therefore the list seen when no check raises another one.
  for (controls::ListView* list :
       {&c.lvwUnbundleDoor, &c.lvwControllersRunOutofFGIndexDuetoDGChange,
        &c.lvwMAZexceed8SAZLimitDueToDGChange, &c.lvwMAZexceed8SAZLimit,
        &c.lvwControllersRunOutofMAZDueToDGChange, &c.lvwControllersRunOutofMAZ,
        &c.lvwConflictFGExtsDueToDGChange, &c.lvwConflictCredentialsDueToDGChange,
        &c.lvwConflictFGExts, &c.lvwConflictCredentials, &c.lvwLocks, &c.lvwDeleteFGExt,
        &c.lvwDeleteMDG}) {
    AddControl(*list);
  }
  AddControl(c.cmdOK);
  AddControl(c.cmdYes);
  AddControl(c.cmdNo);

  // Label_Click itself tests for customisation mode, so this handler needs no test, unlike those
  // of the buttons.
  c.Label0.OnClick = [this] { Label_Click(controls_->Label0); };
  c.cmdOK.OnClick = [this] {
    customization_.Active() ? customization_.SelectControl(controls_->cmdOK) : cmdOK_Click();
  };
  c.cmdYes.OnClick = [this] {
    customization_.Active() ? customization_.SelectControl(controls_->cmdYes) : cmdYes_Click();
  };
  c.cmdNo.OnClick = [this] {
    customization_.Active() ? customization_.SelectControl(controls_->cmdNo) : cmdNo_Click();
  };
  // Only these list views take part in customisation; the others ignore
  // clicks altogether.
  for (controls::ListView* list :
       {&c.lvwControllersRunOutofMAZ, &c.lvwConflictCredentials, &c.lvwConflictFGExts,
        &c.lvwDeleteMDG, &c.lvwDeleteFGExt, &c.lvwLocks, &c.lvwUnbundleDoor}) {
    // The list pointer is captured by value because the loop variable is gone by the time of a
    // click. It stays valid as long as the handler does, since both belong to the same ControlSet.
    list->OnClick = [this, list] {
      if (customization_.Active()) customization_.SelectControl(*list);
    };
  }
}

void FWarning::DestroyControls() {
  controls_.reset();  // each control leaves the container as it goes
  // A label that Label_Click passed on has just been destroyed with the set, so the customisation
  // must not keep it.
  customization_.ForgetLabel();
}

db::Connection& FWarning::Conn() const {
  // During a check this error ends up in InitObject's guard, so a missing connection counts as a
  // failed check.
  if (db_ == nullptr) Raise(err::kObjectNotSet);
  return *db_;
}

// --- Loading and showing ---------------------------------------------------

void FWarning::Form_Load() {
  GuardVoid("FWarning:Form_Load", 0, [&] {
    if (Host().EnableCustomize()) {
      // The connection, form number and version are handed over before the customisation is
      // applied, and customising is allowed only afterwards. InitObject runs later still, so the
      // texts from SetCaptions are the last ones set.
      ILocalizer& localizer = customization_.Localizer();
      localizer.SetConnection(db_);
      localizer.SetFormNumber(kFormNumber);
      localizer.SetAppVersion(ComponentVersion());
      localizer.ApplyCustomization();
      Refresh();
      localizer.SetAllowCustomize(true);
    }
    Long type = Warning_Type;
    // False means either nothing found or a failed check; NoConflict() tells the two apart. The
    // dialog stays loaded in both cases, and unloading it is left to the caller.
    if (!InitObject(type)) return;

    // InitObject has already put back the pointer it found, so this saves the caller's own pointer
    // and not the hourglass of the check.
    m_SavedMousePointer = ui().MousePointer();
    ui().SetMousePointer(ui::kDefaultPointer);
    ShowModally();
  });
}

void FWarning::ShowModally() {
  // An error from this unowned showing reaches the guard in Form_Load, whereas ShowModalOwnedBy
  // swallows its own.
  if (!parent_) {
    WriteToLogFile("Showing Warning dialog. No parent window");
    Show(true, 0);
    return;
  }
  ShowModalOwnedBy(*this, parent_);
}

// --- The common frame of the checks ----------------------------------------

bool FWarning::InitObject(Long& WarningType) {
  // The pointer is put back after the guard, so it is restored after a failed check as well.
  const Integer pointer = ui().MousePointer();
  ui().SetMousePointer(ui::kHourglass);
  // The fallback of false keeps the dialog hidden after an error, and no_conflict_ is left
  // untouched, so a failure does not look like a clear result.
  const bool show = Guard("FWarning:InitObject", 0, false, [&] {
    CenterForm(*this);
    // The lists are validated before RunCheck, so a bad character fails the check before its
    // queries run.
    RequireIdList(ListOfControllers);
    RequireIdList(ListOfDoorGroups);
    RequireIdList(ListOfAccessZones);
    // The known types are 1 to 9. A value such as 0, which Form_Unload leaves behind, shows the
    // dialog without running a check. A type added after the last one needs this bound moved, and
    // its own cases in ClearListsOf, SetCaptions and RunCheck.
    if (WarningType < DeleteMDG || WarningType > ControllersRunOutofFGIndexDuetoDGChange) {
      return true;  // the design captions, empty lists, Yes and No
    }
    ClearListsOf(WarningType);
    SetCaptions(WarningType);
    // Deleting is the one type that asks a question; the others only report, so Yes and No give
    // way to OK.
    if (WarningType != DeleteMDG) ShowOnlyOK();
    if (!RunCheck(WarningType)) {
      no_conflict_ = true;
      return false;
    }
    // Delete and lock findings leave the flag as it was, which is false after construction or an
    // unload.
    if (WarningType != DeleteMDG && WarningType != Locks) no_conflict_ = false;
    return true;
  });
  ui().SetMousePointer(pointer);
  return show;
}

// Only the characters are judged, not the structure: "12, 7" passes, as do an empty list and ",,",
// while "12;7" and "-3" raise error 5.
void FWarning::RequireIdList(const std::string& list) const {
  for (char ch : list) {
    if ((ch < '0' || ch > '9') && ch != ',' && ch != ' ') {
      Raise(5, "An ID list holds a character other than a digit, a comma or a blank", "FWarning");
    }
  }
}

// Only the lists that the type fills are emptied; an unknown type clears nothing.
void FWarning::ClearListsOf(Long type) {
  ControlSet& c = C();
  switch (type) {
    case DeleteMDG:
      c.lvwDeleteMDG.Clear();
      c.lvwDeleteFGExt.Clear();
      break;
    case Locks:
      c.lvwLocks.Clear();
      break;
    case Conflicts:
      c.lvwConflictCredentials.Clear();
      c.lvwConflictFGExts.Clear();
      break;
    case ConflictsDueToDGChange:
      c.lvwConflictCredentialsDueToDGChange.Clear();
      c.lvwConflictFGExtsDueToDGChange.Clear();
      break;
    case ControllersRunOutofMAZ:
      c.lvwControllersRunOutofMAZ.Clear();
      break;
    case ControllersRunOutofMAZDueToDGChange:
      c.lvwControllersRunOutofMAZDueToDGChange.Clear();
      break;
    case MAZexceed8SAZLimit:
      c.lvwMAZexceed8SAZLimit.Clear();
      break;
    case MAZexceed8SAZLimitDueToDGChange:
      c.lvwMAZexceed8SAZLimitDueToDGChange.Clear();
      break;
    case ControllersRunOutofFGIndexDuetoDGChange:
      c.lvwControllersRunOutofFGIndexDuetoDGChange.Clear();
      break;
    default:
      break;
  }
}

void FWarning::SetCaptions(Long type) {
  host::IHostClient& host = Host();
  struct Texts {
    Integer label;
    Integer caption;
  };
  // Types that break out of the switch share the two calls at the end; types that return have set
  // their texts themselves. Several types share a window caption and differ only in the label, as
  // with 2703.
  Texts texts{0, 0};
  switch (type) {
    case DeleteMDG:
      // The text for 2684 is fetched first and passed as an argument to 2683.
      Label(0).SetCaption(host.GRS(2683, {host.GRS(2684)}));
      SetCaption(host.GRS(2682));
      return;
    case ControllersRunOutofFGIndexDuetoDGChange:
      // This type takes its wording from the constants above instead of asking the host.
      Label(0).SetCaption(kFGIndexLabel);
      SetCaption(kFGIndexCaption);
      return;
    case Locks:
      texts = {2706, 2707};
      break;
    case Conflicts:
      texts = {2704, 2703};
      break;
    case ConflictsDueToDGChange:
      texts = {2736, 2703};
      break;
    case ControllersRunOutofMAZ:
      texts = {2667, 2669};
      break;
    case ControllersRunOutofMAZDueToDGChange:
      texts = {2732, 2669};
      break;
    case MAZexceed8SAZLimit:
      texts = {2671, 2703};
      break;
    case MAZexceed8SAZLimitDueToDGChange:
      texts = {2733, 2703};
      break;
    default:
      return;
  }
  Label(0).SetCaption(host.GRS(texts.label));
  SetCaption(host.GRS(texts.caption));
}

void FWarning::ShowOnlyOK() {
  ControlSet& c = C();
  // Centres OK in the inner width. At the design width that is (5550 - 1120) / 2 = 2215, in place
  // of the 1500 set by CreateControls.
  c.cmdOK.SetLeft(CLng((static_cast<double>(ScaleWidth()) - c.cmdOK.Width()) / 2));
  c.cmdOK.SetVisible(true);
  c.cmdYes.SetVisible(false);
  c.cmdNo.SetVisible(false);
}

bool FWarning::RunCheck(Long type) {
  switch (type) {
    case DeleteMDG:
      return CheckDeleteMDG();
    case Locks:
      return CheckLocks();
    case Conflicts:
      return CheckConflicts();
    case ConflictsDueToDGChange:
      return CheckConflictsDueToDGChange();
    case ControllersRunOutofMAZ:
      return CheckControllersRunOutofMAZ();
    case ControllersRunOutofMAZDueToDGChange:
      return CheckControllersRunOutofMAZDueToDGChange();
    case MAZexceed8SAZLimit:
      return CheckMAZexceed8SAZLimit();
    case MAZexceed8SAZLimitDueToDGChange:
      return CheckMAZexceed8SAZLimitDueToDGChange();
    case ControllersRunOutofFGIndexDuetoDGChange:
      return CheckControllersRunOutofFGIndexDuetoDGChange();
    default:
      // InitObject filters out unknown types before calling, so this matches its own answer for
      // them: show the dialog.
      return true;
  }
}

bool FWarning::PresentOneList(controls::ListView& list) {
  if (list.Count() == 0) return false;
  // Without this the list would stay hidden behind those added after it, as all lists cover the
  // same rectangle.
  list.ZOrder();
  return true;
}

bool FWarning::PresentTwoLists(controls::ListView& first, controls::ListView& second) {
  const bool first_rows = first.Count() > 0;
  const bool second_rows = second.Count() > 0;
  if (!first_rows && !second_rows) return false;
  if (first_rows) first.ZOrder();
  if (second_rows) second.ZOrder();
  // Each list keeps the full rectangle when it alone has rows. With both filled, the heights go
  // from 3000 to 1500, and the second moves to 855 + 1500 = 2355. The top is computed last because
  // it needs the halved height of the first.
  if (first_rows && second_rows) {
    first.SetHeight(CLng(first.Height() / 2.0));
    second.SetHeight(CLng(second.Height() / 2.0));
    second.SetTop(first.Top() + first.Height());
  }
  return true;
}

// --- Answers ---------------------------------------------------------------

void FWarning::cmdOK_Click() {
  // OK leaves yes_clicked_ alone, so an acknowledged report does not read as a Yes.
  Hide();
}

void FWarning::cmdYes_Click() {
  yes_clicked_ = true;
  // Hiding ends the modal showing but does not unload, so the caller can still read the answer.
  Hide();
}

void FWarning::cmdNo_Click() {
  yes_clicked_ = false;
  Hide();
}

void FWarning::Form_KeyDown(Integer& KeyCode, Integer /*Shift*/) {
  try {
    // Escape also closes the types that offer only OK, and no_conflict_ keeps its value then.
    if (KeyCode == kKeyEscape) {
      yes_clicked_ = false;
      Hide();
    }
  } catch (...) {
    // A key must never break the dialog.
  }
}

// --- Unloading -------------------------------------------------------------

void FWarning::Form_Unload() {
  customization_.Localizer().ReleaseForm(hwnd());
  customization_.Reset();
  db_ = nullptr;
  nt_connection_ = nullptr;
  parent_.Clear();
  // The answer and the result are wiped here, so a caller has to read them before unloading.
  yes_clicked_ = false;
  Warning_Type = 0;
  no_conflict_ = false;
  ListOfControllers.clear();
  ListOfDoorGroups.clear();
  ListOfAccessZones.clear();
  ui().SetMousePointer(m_SavedMousePointer);
}

void FWarning::ShowLockWarning(db::Connection& connection, host::IHostClient& client,
                               host::WindowHandle owner) {
  SetDBConnection(&connection);
  SetNTConnection(&client);
  Warning_Type = Locks;
  // A handle of 0 stands for no owner and must not be stored: parent_ would then count as set, and
  // ShowModally would take the owned path.
  if (owner != 0) SetParentWindow(owner);
  // Loading runs the lock check and, on a finding, returns only after the operator has answered.
  // Unloading then drops the borrowed connection and client pointers.
  EnsureLoaded();
  Unload();
}

// --- Customisation mode ----------------------------------------------------

void FWarning::Localizer_CustomizeStart() {
  customization_.Start();
}

void FWarning::Label_Click(controls::Label& label) {
  // Outside customisation mode a click on the label has no effect.
  if (!customization_.Active()) return;
  customization_.Handles().SetDispatchMember5(0);
  customization_.SelectLabel(label);
}

void FWarning::MhStretch1_Stretched() {
  customization_.Stretched();
}

void FWarning::Localizer_CustomizeEnd() {
  customization_.End(*this);
}

}  // namespace mdg
