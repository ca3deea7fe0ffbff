// The warning dialog: tells the operator, before an operation is carried
// out, what stands in its way or what it would also remove.
//
// A caller sets DBConnection (and, where it has them, NTConnection and a
// parent window), Warning_Type and the inputs that type reads, and loads the
// dialog. Loading runs the type's checks against the database and fills one
// or two list views. When nothing is found the dialog is not shown and
// NoConflict() is true; otherwise it shows itself modally and returns once
// the operator has answered (Yes/No for DeleteMDG, OK for the others). The
// caller reads NoConflict() and, for DeleteMDG, YesClicked(), and unloads
// the dialog, which resets its properties. A failed check is logged
// ("FWarning:InitObject"), shows nothing and leaves NoConflict() false, so a
// caller stops its operation as for a finding.
//
// Lock warnings (type Locks) are also shown through ILockWarningPresenter,
// for the services layer.
//
// One instance per process (see Forms.h). Used on the user-interface thread
// only.
#pragma once

#include <memory>
#include <string>

#include "dialogs/Customization.h"
#include "dialogs/OwnerWindow.h"
#include "platform/controls/Button.h"
#include "platform/controls/Label.h"
#include "platform/controls/ListView.h"
#include "platform/db/Connection.h"
#include "platform/host/HostObjects.h"
#include "platform/ui/Form.h"
#include "services/LockWarning.h"

namespace mdg {

// The values of Warning_Type.
enum WarningType : Long {
  DeleteMDG = 1,
  Locks = 2,
  Conflicts = 3,
  ConflictsDueToDGChange = 4,
  ControllersRunOutofMAZ = 5,
  ControllersRunOutofMAZDueToDGChange = 6,
  MAZexceed8SAZLimit = 7,
  MAZexceed8SAZLimitDueToDGChange = 8,
  ControllersRunOutofFGIndexDuetoDGChange = 9,
};

class FWarning final : public ui::Form, public ILockWarningPresenter, public ICustomizationEvents {
 public:
  // The localisation control files this dialog's customisation under it.
  static constexpr Long kFormNumber = 324;

  explicit FWarning(ui::Ui& ui);
  ~FWarning() override;

  // --- Properties (plain fields: touching them does not load the dialog) ---
  Long Warning_Type = 0;
  Long MasterDoorGroupID = 0;
  Long DoorGroupID = 0;
  // Decimal IDs separated by ","; only digits, "," and blanks are accepted.
  std::string ListOfControllers;
  std::string ListOfDoorGroups;
  // The door group change types: the changed door group's standard access
  // zones after the change (AccessZoneIDs), when the host knows them. With
  // them the checks judge door by door; "" leaves them per controller.
  std::string ListOfAccessZones;

  // The connection every check queries; not owned.
  db::Connection* DBConnection() const { return db_; }
  void SetDBConnection(db::Connection* connection) { db_ = connection; }
  // The host client object; kept until unload (texts are read through the
  // component state's client). Not owned.
  void SetNTConnection(host::IHostClient* client) { nt_connection_ = client; }
  // The owner of the dialog's window: its handle is read when the dialog is
  // shown. Without one the dialog shows unowned.
  void SetParent(const host::IParent& parent) { parent_.Set(parent); }
  void SetParent(const ui::Form& parent) { parent_.Set(parent); }
  void SetParentWindow(ui::WindowHandle hwnd) { parent_.SetHandle(hwnd); }
  bool HasParent() const { return static_cast<bool>(parent_); }

  // The most rows a list of what a deletion removes holds; the rest are
  // counted in a last row ("... and N more"), so a group of a million
  // credentials costs the memory of the cap. Kept across unloads.
  static constexpr Long kDefaultListCap = 10000;
  void SetListCap(Long rows) { list_cap_ = rows; }

  bool YesClicked() const { return yes_clicked_; }
  bool NoConflict() const { return no_conflict_; }

  // The real customisation controls, from a front end.
  void SetCustomizationControls(std::shared_ptr<ILocalizer> localizer,
                                std::shared_ptr<IStretchHandle> handles);

  // --- Controls (touching one loads the dialog) ---
  controls::Label& Label(int index);
  controls::ListView& lvwDeleteMDG() { return C().lvwDeleteMDG; }
  controls::ListView& lvwDeleteFGExt() { return C().lvwDeleteFGExt; }
  controls::ListView& lvwLocks() { return C().lvwLocks; }
  controls::ListView& lvwConflictCredentials() { return C().lvwConflictCredentials; }
  controls::ListView& lvwConflictFGExts() { return C().lvwConflictFGExts; }
  controls::ListView& lvwConflictCredentialsDueToDGChange() {
    return C().lvwConflictCredentialsDueToDGChange;
  }
  controls::ListView& lvwConflictFGExtsDueToDGChange() {
    return C().lvwConflictFGExtsDueToDGChange;
  }
  controls::ListView& lvwControllersRunOutofMAZ() { return C().lvwControllersRunOutofMAZ; }
  controls::ListView& lvwControllersRunOutofMAZDueToDGChange() {
    return C().lvwControllersRunOutofMAZDueToDGChange;
  }
  controls::ListView& lvwMAZexceed8SAZLimit() { return C().lvwMAZexceed8SAZLimit; }
  controls::ListView& lvwMAZexceed8SAZLimitDueToDGChange() {
    return C().lvwMAZexceed8SAZLimitDueToDGChange;
  }
  controls::ListView& lvwControllersRunOutofFGIndexDuetoDGChange() {
    return C().lvwControllersRunOutofFGIndexDuetoDGChange;
  }
  controls::ListView& lvwUnbundleDoor() { return C().lvwUnbundleDoor; }
  controls::Button& cmdOK() { return C().cmdOK; }
  controls::Button& cmdYes() { return C().cmdYes; }
  controls::Button& cmdNo() { return C().cmdNo; }

  // The inner width of the window, in twips.
  Long ScaleWidth() const;

  // --- Handlers ---
  void cmdOK_Click();
  void cmdYes_Click();
  void cmdNo_Click();

  // ICustomizationEvents
  void Localizer_CustomizeStart() override;
  void Localizer_CustomizeEnd() override;
  void MhStretch1_Stretched() override;
  bool Customizing() const { return customization_.Active(); }

  // ILockWarningPresenter: loads the dialog with type Locks and unloads it
  // once the operator has answered.
  void ShowLockWarning(db::Connection& connection, host::IHostClient& client,
                       host::WindowHandle owner) override;

 protected:
  void CreateControls() override;
  void DestroyControls() override;
  void Form_Load() override;
  void Form_Unload() override;
  // Escape answers No (the form previews keys); other keys do nothing.
  void Form_KeyDown(Integer& KeyCode, Integer Shift) override;

 private:
  // The controls while the dialog is loaded.
  struct ControlSet {
    controls::Label Label0{"Label"};
    controls::ListView lvwDeleteMDG{"lvwDeleteMDG"};
    controls::ListView lvwDeleteFGExt{"lvwDeleteFGExt"};
    controls::ListView lvwLocks{"lvwLocks"};
    controls::ListView lvwConflictCredentials{"lvwConflictCredentials"};
    controls::ListView lvwConflictFGExts{"lvwConflictFGExts"};
    controls::ListView lvwConflictCredentialsDueToDGChange{"lvwConflictCredentialsDueToDGChange"};
    controls::ListView lvwConflictFGExtsDueToDGChange{"lvwConflictFGExtsDueToDGChange"};
    controls::ListView lvwControllersRunOutofMAZ{"lvwControllersRunOutofMAZ"};
    controls::ListView lvwControllersRunOutofMAZDueToDGChange{
        "lvwControllersRunOutofMAZDueToDGChange"};
    controls::ListView lvwMAZexceed8SAZLimit{"lvwMAZexceed8SAZLimit"};
    controls::ListView lvwMAZexceed8SAZLimitDueToDGChange{"lvwMAZexceed8SAZLimitDueToDGChange"};
    controls::ListView lvwControllersRunOutofFGIndexDuetoDGChange{
        "lvwControllersRunOutofFGIndexDuetoDGChange"};
    controls::ListView lvwUnbundleDoor{"lvwUnbundleDoor"};
    controls::Button cmdOK{"cmdOK"};
    controls::Button cmdYes{"cmdYes"};
    controls::Button cmdNo{"cmdNo"};
  };

  ControlSet& C();
  // Runs the checks of the type and fills the dialog; true: show it.
  bool InitObject(Long& WarningType);
  void RequireIdList(const std::string& list) const;
  void SetCaptions(Long type);
  void ShowOnlyOK();
  void ClearListsOf(Long type);
  // The type's checks; true when something was found.
  bool RunCheck(Long type);
  // One list of findings: brought to the front when it has rows. False: it
  // is empty.
  bool PresentOneList(controls::ListView& list);
  // Two lists of findings: the rows decide which are brought to the front,
  // and both share the rectangle when both have rows. False: both are empty.
  bool PresentTwoLists(controls::ListView& first, controls::ListView& second);
  void ShowModally();
  void Label_Click(controls::Label& label);
  db::Connection& Conn() const;

  // The checks, one per warning type.
  bool CheckDeleteMDG();
  bool CheckLocks();
  bool CheckConflicts();
  bool CheckConflictsDueToDGChange();
  bool CheckControllersRunOutofMAZ();
  bool CheckControllersRunOutofMAZDueToDGChange();
  bool CheckMAZexceed8SAZLimit();
  bool CheckMAZexceed8SAZLimitDueToDGChange();
  bool CheckControllersRunOutofFGIndexDuetoDGChange();

  db::Connection* db_ = nullptr;
  host::IHostClient* nt_connection_ = nullptr;
  OwnerWindow parent_;
  bool yes_clicked_ = false;
  bool no_conflict_ = false;
  Long list_cap_ = kDefaultListCap;

  CustomizationMode customization_;
  // The pointer before the dialog was last shown; 0 until the first showing.
  Integer m_SavedMousePointer = 0;

  std::unique_ptr<ControlSet> controls_;
};

}  // namespace mdg
