// The admin window: the reference host's main window over one site.
//
// Three views: the master door groups, the door groups, the controllers.
// It drives the component the way the administration client does: each
// request creates a component object, gives it the connection string, the
// host client and the parent object, and calls one entry point (New and
// Properties open the properties dialog, Delete deletes, Save As copies, a
// door group change asks CanUpdateMDGWhenDoorGroupChanged, makes the change
// and calls UpdateMDGWhenDoorGroupChanged). The request ends when the
// component says so through the parent's CallBack ("SHUTDOWN" after the
// properties dialog, "SHUTDOWN2" after Save As) or, for the other entry
// points, when the call returns; the window then shuts the object down and
// reads its views again. All of it runs in this one process, one request
// after another, as in the administration client.
//
// The checks of the warning dialog can also be run on their own for the
// selected group. The log pane shows every CallBack and every line the
// component writes to the host's error log and audit trail.
//
// Its size, the place of its dividers and the view last shown are kept in
// the user's settings (~/.config/mdg/mdg-admin.ini). The window is the owner
// of the component's dialogs: the parent object's hwnd names it to the Ui
// service. Used on the user-interface thread only.
#pragma once

#include <QMainWindow>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ObservedHostClient.h"
#include "component/TolvekMasterDoorGroup.h"
#include "host/client/HostParent.h"
#include "platform/db/Connection.h"
#include "qt/QtUi.h"

class QAction;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace mdg::admin {

class ControllersView;
class DoorGroupsView;
class FilteredList;

class AdminWindow : public QMainWindow {
  Q_OBJECT

 public:
  // The handle by which the component's dialogs name this window as owner.
  static constexpr ui::WindowHandle kWindowHandle = 0x100;

  // site: the window's own connection, in the application role.
  AdminWindow(qt::QtUi& ui, std::string database_file, std::shared_ptr<ObservedHostClient> client,
              std::unique_ptr<db::Connection> site);
  ~AdminWindow() override;

  void Log(const QString& line);
  // What File > Open site... does with the file chosen.
  void SetOpenSiteHandler(std::function<void(const std::string&)> handler) {
    open_site_ = std::move(handler);
  }
  // Reads every view again.
  void RefreshAll();

  // The requests, as the menus, keys and buttons make them. Those on a
  // master door group act on the one selected in the groups view.
  void NewGroup();
  void ShowProperties();
  void DeleteGroup();
  void SaveAsGroup();
  // The check chosen in the groups view, for the selected group.
  void RunCheck();
  void ChangeDoorGroup(Long door_group, const std::vector<Long>& zones);
  void DeleteDoorGroup(Long door_group);

  // The views, as the operator sees them.
  QTabWidget* tabs() const { return tabs_; }
  FilteredList* groups() const { return groups_; }
  DoorGroupsView* door_groups() const { return door_groups_; }
  ControllersView* controllers() const { return controllers_; }
  QPlainTextEdit* log() const { return log_; }
  QComboBox* check() const { return check_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class Request { kProperties, kSaveAs, kDelete, kDoorGroup };

  void BuildWidgets();
  QWidget* BuildGroupsPage();
  // The menu bar and its shortcuts (AdminMenus.cpp).
  void BuildMenus();
  void RestoreSettings();
  void SaveSettings() const;

  void RefreshGroups();
  // The selected master door group's ID and name.
  std::optional<std::pair<Long, std::string>> SelectedGroup() const;
  // The door groups of a group, as a list of IDs for the warning checks.
  std::string DoorGroupIdsOf(Long id);
  void UpdateActions();

  // A new component object for one request; nullptr when it could not
  // connect (the component has told the operator).
  TolvekMasterDoorGroup* BeginRequest(Request kind);
  void EndRequest();
  void OnCallBack(const std::string& type, Long id, const std::string& action,
                  const std::string& text);

  // The host's own connection (a site file's owner; on a server, the site's
  // application role) for the changes the host makes itself (a door
  // group's zones).
  db::Connection& Owner();
  void OpenSite();
  void About();

  std::function<void(const std::string&)> open_site_;
  qt::QtUi& ui_;
  std::string database_file_;
  std::string connection_string_;
  std::shared_ptr<ObservedHostClient> client_;
  std::shared_ptr<hostapp::HostParent> parent_;
  std::unique_ptr<db::Connection> site_;
  std::unique_ptr<db::Connection> owner_;
  std::unique_ptr<TolvekMasterDoorGroup> component_;
  Request request_ = Request::kProperties;
  // The properties dialog runs the request until it says "SHUTDOWN".
  bool dialog_running_ = false;
  std::map<Long, std::string> group_names_;

  QTabWidget* tabs_ = nullptr;
  QSplitter* split_ = nullptr;
  FilteredList* groups_ = nullptr;
  DoorGroupsView* door_groups_ = nullptr;
  ControllersView* controllers_ = nullptr;
  QComboBox* check_ = nullptr;
  QPushButton* run_check_ = nullptr;
  QPlainTextEdit* log_ = nullptr;

  QAction* open_site_action_ = nullptr;
  QAction* new_ = nullptr;
  QAction* properties_ = nullptr;
  QAction* delete_ = nullptr;
  QAction* save_as_ = nullptr;
  QAction* refresh_ = nullptr;
};

}  // namespace mdg::admin
