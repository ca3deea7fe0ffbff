// The "Master Door Group Properties" dialog, where an operator creates or
// edits one master door group: its name, its Tag and Alert flags and the
// door groups it contains.
//
// The component object sets MasterDoorGroupID, the connection and the host
// client, then loads the dialog; its load checks the operator's rights,
// locks an existing group, fills itself from the database and shows itself
// modeless, owned by the host's window. From then on the dialog runs the
// request until it unloads (OK after a save, Cancel, Escape, the close box,
// or an error); unloading sends "SHUTDOWN" and resets the component state.
//
// The load ends with the component state's FormShown telling whether the
// dialog is showing; when it is not, the caller unloads the dialog again,
// which releases what the load took.
//
// Membership is edited by moving rows between "Contains:" (lvwContains) and
// "Does not contain:" (lvwNotContains). A row stands for one door group: its
// key is "D" followed by the door group's ID, its text the door group's name.
// Nothing is written while rows move; lvwContains at OK is the membership.
//
// One instance per process (see Forms). Used on the user-interface thread.
#pragma once

#include <memory>
#include <string>

#include "dialogs/Customization.h"
#include "platform/controls/Button.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/Label.h"
#include "platform/controls/ListView.h"
#include "platform/controls/TabStrip.h"
#include "platform/controls/TextBox.h"
#include "platform/db/Connection.h"
#include "platform/host/HostObjects.h"
#include "platform/ui/Form.h"

namespace mdg {

// The key of the list row that stands for a door group: "D17" for 17.
std::string DoorGroupKey(Long door_group_id);
// The door group ID of a row's key (the key without its "D"); raises error 13
// when the rest is not a number.
Long DoorGroupIDOfKey(const std::string& key);

class FMainView : public ui::Form, public ICustomizationEvents {
 public:
  // The localisation control files this dialog's customisation under it.
  static constexpr Long kFormNumber = 322;
  // The host's help topic of the dialog.
  static constexpr Integer kHelpTopic = 52;
  // Characters a name may hold at most.
  static constexpr Long kNameMaxLength = 64;

  explicit FMainView(ui::Ui& ui);
  ~FMainView() override;

  // --- Properties; the setters are ignored while the dialog is loaded ---
  Long MasterDoorGroupID() const { return master_door_group_id_; }
  void SetMasterDoorGroupID(Long id);
  // The name box's text without leading and trailing blanks ("" while the
  // dialog is not loaded).
  std::string MasterDoorGroupName() const;
  // The component's connection; the dialog owns it from here on and closes
  // it when it unloads.
  db::Connection* DBConnection() const { return connection_.get(); }
  void SetDBConnection(std::unique_ptr<db::Connection> connection);
  std::shared_ptr<host::IHostClient> NTConnection() const;
  void SetNTConnection(std::shared_ptr<host::IHostClient> client);

  // Writes the edited group and carries its consequences to the controllers.
  bool SendToDatabase();

  // The real customisation controls, from a front end.
  void SetCustomizationControls(std::shared_ptr<ILocalizer> localizer,
                                std::shared_ptr<IStretchHandle> handles);
  bool Customizing() const { return customization_.Active(); }

  // --- Controls (touching one loads the dialog) ---
  controls::TabStrip& Tabs() { return C().Tabs; }
  // 0 "Master Door Group Name:", 1 "Does not contain:", 2 "Contains:".
  controls::Label& Label(int index);
  controls::TextBox& txtName() { return C().txtName; }
  controls::CheckBox& chkTag() { return C().chkTag; }
  controls::CheckBox& chkAlert() { return C().chkAlert; }
  controls::ListView& lvwContains() { return C().lvwContains; }
  controls::ListView& lvwNotContains() { return C().lvwNotContains; }
  controls::Button& cmdAdd() { return C().cmdAdd; }
  controls::Button& cmdAddAll() { return C().cmdAddAll; }
  controls::Button& cmdRemove() { return C().cmdRemove; }
  controls::Button& cmdRemoveAll() { return C().cmdRemoveAll; }
  controls::Button& cmdOK() { return C().cmdOK; }
  controls::Button& cmdCancel() { return C().cmdCancel; }
  controls::Button& cmdHelp() { return C().cmdHelp; }

  // --- Handlers (in customisation mode a button selects itself instead) ---
  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdHelp_Click();
  void cmdAdd_Click();
  void cmdAddAll_Click();
  void cmdRemove_Click();
  void cmdRemoveAll_Click();

  // Fills the dialog from the database; false after an error.
  bool InitObject();
  // Fills both lists and the before lists of the state; false after an
  // error (the lists keep what was added so far).
  bool InitializeDoorGroups();
  // Enables each move button when its list has what the button moves.
  void SetButtons();

  // ICustomizationEvents
  void Localizer_CustomizeStart() override;
  void Localizer_CustomizeEnd() override;
  void MhStretch1_Stretched() override;

 protected:
  void CreateControls() override;
  void DestroyControls() override;
  void Form_Load() override;
  // The operator closing the window is a cancel; the dialog's own unloads
  // have told the parent already.
  void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override;
  void Form_Unload() override;
  // Escape cancels the dialog and F1 shows its help, in any mode.
  void Form_KeyDown(Integer& KeyCode, Integer Shift) override;

 private:
  // The controls while the dialog is loaded.
  struct ControlSet {
    controls::TabStrip Tabs{"Tabs"};
    controls::Label Label0{"Label"};
    controls::Label Label1{"Label"};
    controls::Label Label2{"Label"};
    controls::TextBox txtName{"txtName"};
    controls::CheckBox chkTag{"chkTag"};
    controls::CheckBox chkAlert{"chkAlert"};
    controls::ListView lvwContains{"lvwContains"};
    controls::ListView lvwNotContains{"lvwNotContains"};
    controls::Button cmdAdd{"cmdAdd"};
    controls::Button cmdAddAll{"cmdAddAll"};
    controls::Button cmdRemove{"cmdRemove"};
    controls::Button cmdRemoveAll{"cmdRemoveAll"};
    controls::Button cmdOK{"cmdOK"};
    controls::Button cmdCancel{"cmdCancel"};
    controls::Button cmdHelp{"cmdHelp"};
  };

  ControlSet& C();
  void WireHandlers(ControlSet& c);
  // True when the dialog is showing for the operator after the load.
  bool LoadAndShow();
  // The tabs the operator may view; the others are hidden.
  int ShowViewableTabs(host::ISecurity& security);
  void SelectFirstVisibleTab();
  bool AllTabsVisible();
  void ApplyCustomization();
  void ShowStoredGroup();
  void AddDoorGroupRows(db::Recordset& rs);
  db::Connection& Conn() const;
  // The parent's CallBack("MASTER_DOOR_GROUP", id, action, text); error 91
  // when the host gave no parent.
  void NotifyParent(Long id, const std::string& action, const std::string& text = "") const;
  void CancelDialog();

  // A click in customisation mode selects the control instead of acting.
  void Label_Click(controls::Label& label);
  void CheckBox_Click(controls::CheckBox& box);
  void List_ColumnClick(controls::ListView& list, const controls::ColumnHeader& column);
  // Commas and percent signs never enter a name: lists and patterns the
  // name ends up in would take them apart.
  static void txtName_KeyPress(Long& KeyAscii);

  // The checks of an OK press and, when they pass, the save; true when the
  // group was saved. Unloads the dialog once a save has run.
  bool ValidateAndSave();

  // --- OK: checks and save ---
  // How far an OK press went.
  enum class OKOutcome {
    kStopped,     // a check refused, or the save was called off: the dialog stays open
    kRowUpdated,  // only the group's row changed; the dialog has unloaded
    kSaved,       // the save finished
    kSaveFailed,  // the save failed and kept nothing
    kBrokenOff,   // an error broke the handler off
  };
  OKOutcome CheckAndSave();
  // The name is neither another group's nor a door group's, and is 1 to 64
  // characters long; otherwise says why and selects the name for the operator.
  bool NameIsAcceptable();
  void RefuseName(const std::string& prompt);
  // True: go on. Each shows its warning when it finds something.
  bool CheckSAZSlotAvailability();
  bool CheckZoneAvailability();
  bool CheckConflictingDoorGroups();
  bool CheckFGIndexSlotAvailability();
  // Runs one warning type for the membership; true when it found nothing.
  bool WarningFindsNothing(Long warning_type, bool about_this_group);
  // The membership at OK from lvwContains: the after door group list and
  // m_DoorGroupIDList.
  void BuildAfterMDGDoorGroupList();
  // Whether the change reaches any zone (members, or the flags of a group
  // with members).
  bool NeedsZoneUpdate();
  OKOutcome SaveWithoutZoneWork();
  OKOutcome AbortSave();
  // Ends a save that ran: locks released, progress gone, OK enabled again.
  void EndSave(bool unload);
  // zones_may_have_gone: the save wrote zones, which another workstation
  // may have taken meanwhile.
  void TellNothingWasSaved(bool zones_may_have_gone);
  void NoteSaveFailure(const std::string& description);
  // Each writes its part and reports its own errors; false when it failed.
  bool SetMasterDoorGroupData();
  bool CreateMasterDoorGroup();
  bool UpdateMasterDoorGroup();
  bool UpdateMDGsToDGs();
  // --- end of OK: checks and save ---

  Long master_door_group_id_ = 0;
  std::unique_ptr<db::Connection> connection_;

  ui::WindowHandle m_OldOwner = 0;
  CustomizationMode customization_;
  Byte m_InitialTab = 0;
  // The member door groups' IDs, "12,7,30"; built when OK is pressed.
  std::string m_DoorGroupIDList;
  // Why the last save kept nothing ("" when it is not known).
  std::string save_failure_;
  // A check box click that only puts back what a customising click toggled.
  bool restoring_check_box_ = false;

  std::unique_ptr<ControlSet> controls_;
};

}  // namespace mdg
