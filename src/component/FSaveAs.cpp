/*
 * Asks for a new name and keeps the answer in new_mdg_name_, which stays empty until OK accepts
 * one. Loading builds the controls first; Form_Load then clears the old answer, offers a proposed
 * name and picks the owner window that ShowModal passes on. OK and Cancel both end by hiding the
 * form rather than unloading it, and the caller reads the answer before it unloads. While
 * customisation is active, clicks on the controls go to customization_ instead.
 */
#include "component/FSaveAs.h"

#include "component/HostReports.h"
#include "platform/errors/Error.h"
#include "platform/ui/KeyCodes.h"
#include "services/CenterForm.h"
#include "services/ComponentState.h"
#include "services/Context.h"
#include "services/ErrorReport.h"

namespace mdg {

namespace {

// Design geometry, in twips.
constexpr Long kFormWidth = 4890;
constexpr Long kFormHeight = 1965;
constexpr Long kButtonTop = 1020, kButtonWidth = 1215, kButtonHeight = 375;

}  // namespace

FSaveAs::FSaveAs(ui::Ui& ui) : ui::Form("FSaveAs", ui) {
  // Escape pressed in the text box reaches Form_KeyDown only because the form sees keys first.
  KeyPreview = true;
  Width = kFormWidth;
  Height = kFormHeight;
}

FSaveAs::~FSaveAs() = default;

void FSaveAs::SetCustomizationControls(std::shared_ptr<ILocalizer> localizer,
                                       std::shared_ptr<IStretchHandle> handles) {
  customization_.SetControls(std::move(localizer), std::move(handles));
}

FSaveAs::ControlSet& FSaveAs::C() {
  // Loading creates controls_, so the dereference below depends on this call. Code that runs
  // during the load uses controls_ directly.
  EnsureLoaded();
  return *controls_;
}

void FSaveAs::CreateControls() {
  SetCaption("Save As Master Door Group");
  controls_ = std::make_unique<ControlSet>();
  ControlSet& c = *controls_;
  c.Label1.SetCaption("Save this Master Door Group under Name:");
  c.Label1.Move(120, 120, 4560, 255);
  c.txtNewName.Move(120, 435, 4560, 315);
  c.cmdOK.SetCaption("OK");
  c.cmdOK.Move(2010, kButtonTop, kButtonWidth, kButtonHeight);
  c.cmdOK.SetDefault(true);
  c.cmdCancel.SetCaption("Cancel");
  // The right edge is 3465 + 1215 = 4680, the same as the text box's 120 + 4560; OK ends at 3225,
  // which leaves a gap of 240.
  c.cmdCancel.Move(3465, kButtonTop, kButtonWidth, kButtonHeight);
  AddControl(c.Label1);
  AddControl(c.txtNewName);
  AddControl(c.cmdOK);
  AddControl(c.cmdCancel);

  c.Label1.OnClick = [this] { Label1_Click(); };
  c.txtNewName.OnClick = [this] {
    if (customization_.Active()) customization_.SelectControl(controls_->txtNewName);
  };
  c.txtNewName.OnKeyPress = [this](Long& KeyAscii) { txtNewName_KeyPress(KeyAscii); };
  // The mode is tested at each click, so one handler serves before, during and after customising.
  c.cmdOK.OnClick = [this] {
    customization_.Active() ? customization_.SelectControl(controls_->cmdOK) : cmdOK_Click();
  };
  c.cmdCancel.OnClick = [this] {
    customization_.Active() ? customization_.SelectControl(controls_->cmdCancel)
                            : cmdCancel_Click();
  };
}

void FSaveAs::DestroyControls() {
  controls_.reset();  // each control leaves the container as it goes
}

// --- Loading and showing ---------------------------------------------------

void FSaveAs::Form_Load() {
  // A dialog closed by the operator's close box has accepted nothing; a name
  // from an earlier copy must not be taken for an answer.
  new_mdg_name_.clear();
  // If the load fails before it has an owner, ShowModal must not use the window of an earlier
  // load.
  owner_ = 0;
  GuardVoid("FSaveAs:Form_Load", master_door_group_id_, [&] {
    CenterForm(*this);
    host::IHostClient& host = Host();
    if (host.EnableCustomize()) {
      ILocalizer& localizer = customization_.Localizer();
      // The localiser gets its connection, form number and version before it applies anything;
      // customising is allowed only after the result has been applied and refreshed.
      localizer.SetConnection(Component().DBConnection());
      localizer.SetFormNumber(kFormNumber);
      localizer.SetAppVersion(ComponentVersion());
      localizer.ApplyCustomization();
      Refresh();
      localizer.SetAllowCustomize(true);
    }
    std::string source_name;
    db::Recordset rs =
        Db().Query("SELECT MasterDoorGroupName FROM MasterDoorGroups WHERE MasterDoorGroupID = ?",
                   {master_door_group_id_});
    // When no row has this ID, the proposal is built around an empty name.
    if (!rs.IsEOF()) source_name = rs.Field("MasterDoorGroupName").AsString();
    controls_->txtNewName.SetText(host.GRS(2677, {source_name}));
    // The selection follows SetText because its length is that of the new text; with everything
    // selected, typing replaces the proposal.
    controls_->txtNewName.SetSelStart(0);
    controls_->txtNewName.SetSelLength(controls_->txtNewName.Length());

    host::IParent* parent = State().SaveAsParent.get();
    if (parent == nullptr) Raise(err::kObjectNotSet);
    const ui::WindowHandle owner = parent->hwnd();
    ui().SetOwner(*this, owner);
    // Stored only after SetOwner has returned, so a failure there leaves 0 and the dialog opens
    // without an owner.
    owner_ = owner;
  });
}

void FSaveAs::ShowModal() {
  // The source group's ID must be set before this call, since Form_Load reads it to build the
  // proposal.
  EnsureLoaded();
  if (!IsLoaded()) return;
  try {
    Show(true, owner_);
  } catch (const VbError& e) {
    // Being owned by the host's window is a courtesy; the question matters.
    if (e.number() != err::kInvalidOwner) throw;
    Show(true, 0);
  }
}

void FSaveAs::Form_Activate() {
  if (IsLoaded()) controls_->txtNewName.SetFocus();
}

// --- The operator's answers ------------------------------------------------

void FSaveAs::txtNewName_KeyPress(Long& KeyAscii) {
  // A master door group's name holds neither "," nor "%": the key is dropped
  // before it reaches the text.
  if (KeyAscii == ',' || KeyAscii == '%') KeyAscii = 0;
}

void FSaveAs::Form_KeyDown(Integer& KeyCode, Integer /*Shift*/) {
  if (KeyCode == kKeyEscape) cmdCancel_Click();
}

void FSaveAs::cmdCancel_Click() {
  // An empty name is how the caller recognises a cancel, so it makes no copy.
  new_mdg_name_.clear();
  Hide();
}

void FSaveAs::cmdOK_Click() {
  GuardVoid("FSaveAs:cmdOK_Click", master_door_group_id_, [&] {
    host::IHostClient& host = Host();
    db::Connection& db = Db();
    // The checks and the stored answer all use the trimmed text, so " A " is looked up and kept as
    // "A".
    const std::string name = Trim(C().txtNewName.Text());
    if (!db.Query("SELECT MasterDoorGroupName FROM MasterDoorGroups WHERE MasterDoorGroupName = ?",
                  {name})
             .IsEOF()) {
      RefuseName(host.GRS(2675, {name}), host.GRS(2676));
      // Leaves only the guarded lambda, but skips the Hide below, so the modal dialog stays open
      // for another try.
      return;
    }
    if (!db.Query("SELECT DoorGroupName FROM DoorGroups WHERE DoorGroupName = ?", {name}).IsEOF()) {
      RefuseName(host.GRS(2744, {name}), host.GRS(2676));
      return;
    }
    // A name of 64 characters passes and one of 65 is refused; a name of blanks only is empty
    // after trimming and is refused here too.
    if (name.empty() || CharLength(name) > kMaxNameLength) {
      RefuseName(host.GRS(2666, {std::to_string(kMaxNameLength)}), host.GRS(2652));
      return;
    }
    // Set before Hide, because the caller reads the name as soon as ShowModal returns.
    new_mdg_name_ = name;
    Hide();
  });
}

void FSaveAs::RefuseName(const std::string& text, const std::string& title) {
  ShowInfo(text, title);
  SelectAllAndFocus();
}

void FSaveAs::SelectAllAndFocus() {
  controls::TextBox& box = C().txtNewName;
  box.SetSelStart(0);
  box.SetSelLength(box.Length());
  box.SetFocus();
}

// --- Unloading -------------------------------------------------------------

void FSaveAs::Form_Unload() {
  customization_.Localizer().ReleaseForm(hwnd());
  // The 0 and the empty text carry no outcome; a successful copy has already been announced with
  // its new ID by "ADD".
  NotifyParent(0, "SHUTDOWN2", "");
  customization_.Reset();
}

// --- Customisation mode ----------------------------------------------------

void FSaveAs::Localizer_CustomizeStart() {
  customization_.Start();
}

void FSaveAs::Label1_Click() {
  // Outside customisation a click on the label does nothing.
  if (customization_.Active()) customization_.SelectLabel(controls_->Label1);
}

void FSaveAs::MhStretch1_Stretched() {
  customization_.Stretched();
}

void FSaveAs::Localizer_CustomizeEnd() {
  customization_.End(*this);
}

}  // namespace mdg
