// The admin window: the reference host's main window over one site.
//
// It lists the site's master door groups and drives the component the way
// the administration client does: each button creates a component object,
// gives it the connection string, the host client and the parent object,
// and calls one entry point (New and Properties open the properties dialog,
// Delete deletes, Save As copies). The request ends when the component says
// so through the parent's CallBack ("SHUTDOWN" after the properties dialog,
// "SHUTDOWN2" after Save As) or, for a deletion, when the call returns; the
// window then shuts the object down and reads the list again.
//
// The checks of the warning dialog can also be run on their own for the
// selected group (the deletion warning, conflicts, the limit of eight
// standard access zones). The log pane shows every CallBack and every line
// the component writes to the host's error log and audit trail.
//
// The window is the owner of the component's dialogs: the parent object's
// hwnd names it to the Ui service. Used on the user-interface thread only.
#pragma once

#include <QMainWindow>
#include <memory>
#include <optional>
#include <string>

#include "ObservedHostClient.h"
#include "component/TolvekMasterDoorGroup.h"
#include "host/client/HostParent.h"
#include "platform/db/Connection.h"
#include "qt/QtUi.h"

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace mdg::admin {

class AdminWindow : public QMainWindow {
  Q_OBJECT

 public:
  // The handle by which the component's dialogs name this window as owner.
  static constexpr ui::WindowHandle kWindowHandle = 0x100;

  AdminWindow(qt::QtUi& ui, std::string database_file, std::shared_ptr<ObservedHostClient> client);
  ~AdminWindow() override;

  void Log(const QString& line);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  enum class Request { kProperties, kSaveAs, kDelete };
  struct Group {
    Long id = 0;
    std::string name;
  };

  void BuildWidgets();
  void RefreshGroups();
  std::optional<Group> SelectedGroup() const;
  // The door groups of a group, as a list of IDs for the warning checks.
  std::string DoorGroupIdsOf(Long id);
  void UpdateButtons();

  // A new component object for one request; nullptr when it could not
  // connect (the component has told the operator).
  TolvekMasterDoorGroup* BeginRequest(Request kind);
  void EndRequest();
  void OnCallBack(const std::string& type, Long id, const std::string& action,
                  const std::string& text);

  void NewGroup();
  void ShowProperties();
  void DeleteGroup();
  void SaveAsGroup();
  void RunCheck();

  qt::QtUi& ui_;
  std::string database_file_;
  std::string connection_string_;
  std::shared_ptr<ObservedHostClient> client_;
  std::shared_ptr<hostapp::HostParent> parent_;
  // The window's own connection, in the application role as the
  // component's: the list and the checks read through it.
  std::unique_ptr<db::Connection> site_;
  std::unique_ptr<TolvekMasterDoorGroup> component_;
  Request request_ = Request::kProperties;
  // The properties dialog runs the request until it says "SHUTDOWN".
  bool dialog_running_ = false;

  QTreeWidget* groups_ = nullptr;
  QPushButton* new_ = nullptr;
  QPushButton* properties_ = nullptr;
  QPushButton* delete_ = nullptr;
  QPushButton* save_as_ = nullptr;
  QComboBox* check_ = nullptr;
  QPushButton* run_check_ = nullptr;
  QPlainTextEdit* log_ = nullptr;
};

}  // namespace mdg::admin
