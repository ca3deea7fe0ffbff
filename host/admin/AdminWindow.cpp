/*
 * Lists the site's groups through the window's own connection and carries out changes through a
 * TolvekMasterDoorGroup component, one request at a time. BeginRequest sets the component up, and
 * EndRequest shuts it down and reads the lists again. Dialog requests end later, through
 * OnCallBack, while deletions and door group changes end in the same call. UpdateActions turns the
 * group commands off while dialog_running_ is set. The warning checks bypass the component and
 * fill the shared warning form directly.
 */
#include "AdminWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include "AdminSettings.h"
#include "ControllersView.h"
#include "DoorGroupsView.h"
#include "FilteredList.h"
#include "dialogs/FWarning.h"
#include "dialogs/Forms.h"
#include "host/client/DoorGroupChange.h"
#include "host/client/SiteConnection.h"
#include "host/client/SiteLocation.h"
#include "platform/errors/Error.h"
#include "qt/QtText.h"
#include "services/ComponentState.h"

namespace mdg::admin {

namespace {

using qt::Q;

// The checks of the warning dialog the window offers on their own.
struct Check {
  const char* title;
  Long warning_type;
};
constexpr Check kChecks[] = {
    {"Deletion warning", DeleteMDG},
    {"Conflicts of its door groups", Conflicts},
    {"More than eight standard access zones", MAZexceed8SAZLimit},
};

}  // namespace

// The connection string is built from the member database_file_, because the parameter has already
// been moved from. That member must therefore stay declared before connection_string_.
AdminWindow::AdminWindow(qt::QtUi& ui, std::string database_file,
                         std::shared_ptr<ObservedHostClient> client,
                         std::unique_ptr<db::Connection> site)
    : ui_(ui),
      database_file_(std::move(database_file)),
      connection_string_(hostapp::SiteConnectionString(database_file_)),
      client_(std::move(client)),
      parent_(std::make_shared<hostapp::HostParent>(kWindowHandle)),
      site_(std::move(site)) {
  setObjectName(QStringLiteral("adminWindow"));
  // Widgets come before menus, since BuildMenus attaches shortcuts to the group list. Both come
  // before RefreshAll, which ends in UpdateActions and touches the menu actions.
  BuildWidgets();
  BuildMenus();
  setWindowTitle(tr("Master door groups - %1").arg(Q(hostapp::ShownSiteName(database_file_))));
  // The same handle is given to parent_ and to the warning form, so all of them must agree on it.
  ui_.RegisterWindow(kWindowHandle, this);
  parent_->SetCallBackHandler(
      [this](const std::string& type, Long id, const std::string& action, const std::string& text) {
        OnCallBack(type, id, action, text);
      });
  client_->SetSink([this](const std::string& line) { Log(Q(line)); });
  Log(tr("Logged on as %1 at %2").arg(Q(client_->OperatorName()), Q(client_->ComputerName())));
  RestoreSettings();
  RefreshAll();
}

AdminWindow::~AdminWindow() {
  // Done first, while the log, the lists and the connection still exist, because EndRequest writes
  // to the log and refreshes the views. The client and parent are held by shared pointers and can
  // outlive the window, so the handlers that capture it are cleared next.
  EndRequest();
  client_->SetSink(nullptr);
  parent_->SetCallBackHandler(nullptr);
  ui_.RegisterWindow(kWindowHandle, nullptr);
}

void AdminWindow::BuildWidgets() {
  // The widgets here are made without a parent; adding them to a tab, layout or splitter gives
  // them the owner that deletes them.
  tabs_ = new QTabWidget;
  tabs_->setAccessibleName(tr("Views"));
  door_groups_ = new DoorGroupsView;
  controllers_ = new ControllersView;
  tabs_->addTab(BuildGroupsPage(), tr("&Master door groups"));
  tabs_->addTab(door_groups_, tr("&Door groups"));
  tabs_->addTab(controllers_, tr("&Controllers"));
  connect(door_groups_, &DoorGroupsView::ChangeRequested, this, &AdminWindow::ChangeDoorGroup);
  connect(door_groups_, &DoorGroupsView::DeleteRequested, this, &AdminWindow::DeleteDoorGroup);

  log_ = new QPlainTextEdit;
  log_->setReadOnly(true);
  // Past 2000 lines the oldest are dropped, so a long session does not grow the log without limit.
  log_->setMaximumBlockCount(2000);
  log_->setAccessibleName(tr("Log"));
  auto* log_label = new QLabel(tr("&Log:"));
  log_label->setBuddy(log_);
  auto* log_pane = new QWidget;
  auto* log_layout = new QVBoxLayout(log_pane);
  log_layout->setContentsMargins(0, 0, 0, 0);
  log_layout->addWidget(log_label);
  log_layout->addWidget(log_);

  split_ = new QSplitter(Qt::Vertical);
  split_->setObjectName(QStringLiteral("mainSplitter"));
  split_->addWidget(tabs_);
  split_->addWidget(log_pane);
  split_->setStretchFactor(0, 3);
  split_->setStretchFactor(1, 1);
  setCentralWidget(split_);
  resize(1024, 700);
}

QWidget* AdminWindow::BuildGroupsPage() {
  groups_ = new FilteredList(tr("Master door groups"),
                             {tr("ID"), tr("Name"), tr("Tag"), tr("Alert"), tr("Door groups")});
  connect(groups_, &FilteredList::SelectionChanged, this, [this] {
    UpdateActions();
    const auto group = SelectedGroup();
    // Id 0 stands for no selected group.
    controllers_->HighlightGroup(site_.get(), group ? group->first : 0);
  });
  connect(groups_, &FilteredList::Activated, this, [this] {
    if (properties_->isEnabled()) ShowProperties();
  });

  auto* checks = new QHBoxLayout;
  auto* check_label = new QLabel(tr("C&heck:"));
  check_ = new QComboBox;
  check_->setAccessibleName(tr("Check to run"));
  check_label->setBuddy(check_);
  // The warning type is stored with the item as a Long and RunCheck reads it back as one, so the
  // rows of kChecks can be reordered freely.
  for (const Check& c : kChecks) check_->addItem(tr(c.title), QVariant::fromValue(c.warning_type));
  run_check_ = new QPushButton(tr("&Run check"));
  run_check_->setAccessibleName(tr("Run the check for the selected group"));
  connect(run_check_, &QPushButton::clicked, this, &AdminWindow::RunCheck);
  checks->addStretch();
  checks->addWidget(check_label);
  checks->addWidget(check_);
  checks->addWidget(run_check_);

  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(groups_);
  layout->addLayout(checks);
  return page;
}

void AdminWindow::RestoreSettings() {
  const std::unique_ptr<QSettings> stored = AdminSettings();
  QSettings& settings = *stored;
  // On a first run the keys are absent. The restore calls get empty byte arrays, which Qt rejects
  // without changing the window's geometry or dividers, and the view falls back to tab 0.
  restoreGeometry(settings.value("window/geometry").toByteArray());
  split_->restoreState(settings.value("window/splitter").toByteArray());
  door_groups_->RestoreState(settings.value("doorGroups/splitter").toByteArray());
  controllers_->RestoreState(settings.value("controllers/splitter").toByteArray());
  tabs_->setCurrentIndex(settings.value("window/view", 0).toInt());
}

void AdminWindow::SaveSettings() const {
  const std::unique_ptr<QSettings> stored = AdminSettings();
  QSettings& settings = *stored;
  // These keys must match the ones in RestoreSettings exactly, or the value is silently forgotten.
  settings.setValue("window/geometry", saveGeometry());
  settings.setValue("window/splitter", split_->saveState());
  settings.setValue("doorGroups/splitter", door_groups_->SaveState());
  settings.setValue("controllers/splitter", controllers_->SaveState());
  settings.setValue("window/view", tabs_->currentIndex());
}

void AdminWindow::Log(const QString& line) {
  log_->appendPlainText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + "  " + line);
}

// --- The views -------------------------------------------------------------------

void AdminWindow::RefreshAll() {
  // RefreshGroups catches its own read errors, so the other two views are still tried after a
  // failure there. Below, a failure in the door groups view skips the controllers.
  RefreshGroups();
  if (site_ == nullptr) return;
  try {
    door_groups_->Refresh(*site_);
    controllers_->Refresh(*site_);
    const auto group = SelectedGroup();
    // Applied again because the controllers view has just been refreshed, after RefreshGroups
    // restored the selection.
    controllers_->HighlightGroup(site_.get(), group ? group->first : 0);
  } catch (const VbError& e) {
    Log(tr("The site cannot be read: %1").arg(Q(e.description())));
  }
}

void AdminWindow::RefreshGroups() {
  // Taken before Clear empties the list. Keeping the id rather than the row finds the same group
  // again when a rename has moved it in the name order.
  const auto selected = SelectedGroup();
  groups_->Clear();
  group_names_.clear();
  if (site_ != nullptr) {
    try {
      db::Recordset rs = site_->Query(
          "SELECT MasterDoorGroupID, MasterDoorGroupName, Tag, Alert FROM MasterDoorGroups "
          "ORDER BY MasterDoorGroupName");
      for (; !rs.IsEOF(); rs.MoveNext()) {
        const Long id = rs["MasterDoorGroupID"].AsLong();
        const std::string name = rs["MasterDoorGroupName"].AsString();
        QStringList door_groups;
        // One further call for each group, made while the outer recordset is still open on the
        // same connection: 40 groups take 41 reads per refresh.
        db::Recordset dgs = site_->Call("SL_MDG_FetchDoorGroupDetailsByMDG", {id});
        for (; !dgs.IsEOF(); dgs.MoveNext()) door_groups << Q(dgs["DoorGroupName"].AsString());
        groups_->AddRow(
            id, {QVariant::fromValue(id), Q(name), rs["Tag"].AsBool() ? tr("Yes") : QString(),
                 rs["Alert"].AsBool() ? tr("Yes") : QString(), door_groups.join("; ")});
        group_names_[id] = name;
      }
    } catch (const VbError& e) {
      // Rows added before the failure stay listed, and the selection is still restored below.
      Log(tr("The master door groups cannot be read: %1").arg(Q(e.description())));
    }
  }
  groups_->FitColumns();
  if (selected) groups_->Select(selected->first);
  UpdateActions();
}

// An id without a recorded name gives an empty name, not an empty result, so callers can rely on
// the id whenever a row is selected.
std::optional<std::pair<Long, std::string>> AdminWindow::SelectedGroup() const {
  const std::optional<Long> id = groups_->SelectedId();
  if (!id) return std::nullopt;
  const auto it = group_names_.find(*id);
  return std::make_pair(*id, it == group_names_.end() ? std::string() : it->second);
}

// Needs an open site_ and lets a VbError through; RunCheck checks the first and catches the
// second.
std::string AdminWindow::DoorGroupIdsOf(Long id) {
  std::vector<Long> ids;
  db::Recordset rs = site_->Call("SL_MDG_FetchDoorGroupDetailsByMDG", {id});
  for (; !rs.IsEOF(); rs.MoveNext()) ids.push_back(rs["DoorGroupID"].AsLong());
  return hostapp::JoinIds(ids);
}

void AdminWindow::UpdateActions() {
  // New needs only a connection and no running dialog; the other group commands also need a
  // selected group. RefreshGroups ends by calling UpdateActions, so finishing a request turns the
  // commands back on without a call of its own.
  const bool free = site_ != nullptr && !dialog_running_;
  const bool selected = SelectedGroup().has_value();
  new_->setEnabled(free);
  for (QAction* a : {properties_, delete_, save_as_}) a->setEnabled(free && selected);
  run_check_->setEnabled(free && selected);
  door_groups_->setEnabled(free);
}

// --- Requests through the component object ---------------------------------------

TolvekMasterDoorGroup* AdminWindow::BeginRequest(Request kind) {
  // A request that never told its end (a Save As refused at once) gives way.
  EndRequest();
  // Held locally until fully set up, so a failure below destroys it and leaves component_ null,
  // with nothing for EndRequest to shut down.
  auto component = std::make_unique<TolvekMasterDoorGroup>();
  try {
    component->SetNTConnection(client_);
    component->SetParent(parent_);
    component->SetDBConnectionString(connection_string_);
  } catch (const VbError& e) {
    Log(tr("The component cannot start: %1").arg(Q(e.description())));
    return nullptr;
  }
  // A component counts as started only once it has a connection. Callers treat null as nothing
  // begun and simply return.
  if (component->GetDBConnection() == nullptr) return nullptr;
  request_ = kind;
  component_ = std::move(component);
  return component_.get();
}

void AdminWindow::EndRequest() {
  // With no open component this returns before the refresh, so calling it again is harmless.
  if (component_ == nullptr) return;
  // Moved out before the shutdown, so an EndRequest reached while the component is closing finds
  // component_ null and returns. The component itself is destroyed when this function returns,
  // after the refresh.
  const std::unique_ptr<TolvekMasterDoorGroup> component = std::move(component_);
  // Cleared before RefreshAll, which would otherwise leave the commands disabled.
  dialog_running_ = false;
  try {
    // The kind recorded by BeginRequest picks the shutdown call. A VbError from either is only
    // logged, so the lists are still refreshed.
    if (request_ == Request::kSaveAs) {
      component->ShutDownSaveAs();
    } else {
      component->ShutDown();
    }
  } catch (const VbError& e) {
    Log(tr("The component did not shut down cleanly: %1").arg(Q(e.description())));
  }
  RefreshAll();
}

void AdminWindow::OnCallBack(const std::string& type, Long id, const std::string& action,
                             const std::string& text) {
  // With type X, id 7, action EDIT and text Lobby, the logged line reads: CallBack X 7 EDIT
  // "Lobby".
  QString line = tr("CallBack %1 %2 %3").arg(Q(type)).arg(id).arg(Q(action));
  if (!text.empty()) line += " \"" + Q(text) + "\"";
  Log(line);
  // The component is still in the middle of its own work: the window acts
  // once it is back in the event loop.
  if (action == "SHUTDOWN" || action == "SHUTDOWN2") {
    // Passing the window as context drops the queued call if the window is destroyed first. No
    // separate refresh is queued, because EndRequest does one.
    QTimer::singleShot(0, this, [this] { EndRequest(); });
  } else if (action == "ADD" || action == "EDIT" || action == "DELETE") {
    // The component stays open after these actions; only the lists are read again.
    QTimer::singleShot(0, this, [this] { RefreshAll(); });
  }
}

void AdminWindow::NewGroup() {
  if (!new_->isEnabled()) return;
  TolvekMasterDoorGroup* component = BeginRequest(Request::kProperties);
  if (component == nullptr) return;
  // A new group has no id yet, so 0 is given where ShowProperties gives the selected one.
  component->SetMasterDoorGroupID(0);
  // Set before the form is raised, so the commands are already off if anything calls back during
  // RaiseForm.
  dialog_running_ = true;
  UpdateActions();
  component->RaiseForm();
}

void AdminWindow::ShowProperties() {
  // Copied before BeginRequest, because ending an earlier request there reloads the list and its
  // names.
  const auto group = SelectedGroup();
  if (!group || !properties_->isEnabled()) return;
  TolvekMasterDoorGroup* component = BeginRequest(Request::kProperties);
  if (component == nullptr) return;
  component->SetMasterDoorGroupID(group->first);
  dialog_running_ = true;
  UpdateActions();
  component->RaiseForm();
}

void AdminWindow::DeleteGroup() {
  const auto group = SelectedGroup();
  if (!group || !delete_->isEnabled()) return;
  TolvekMasterDoorGroup* component = BeginRequest(Request::kDelete);
  if (component == nullptr) return;
  component->SetMasterDoorGroupID(group->first);
  // The request begins and ends within this function, so dialog_running_ is not set. The log line
  // uses the name copied above, which survives the refresh that removes the row.
  const bool deleted = component->DeleteMasterDoorGroup();
  Log(deleted ? tr("\"%1\" was deleted").arg(Q(group->second))
              : tr("\"%1\" was not deleted").arg(Q(group->second)));
  EndRequest();
}

void AdminWindow::SaveAsGroup() {
  const auto group = SelectedGroup();
  if (!group || !save_as_->isEnabled()) return;
  TolvekMasterDoorGroup* component = BeginRequest(Request::kSaveAs);
  if (component == nullptr) return;
  // The request stays open after this call and normally ends on a SHUTDOWN or SHUTDOWN2 callback.
  // Without one, the next BeginRequest or closing the window ends it; dialog_running_ is left
  // unset, so the commands stay available for that.
  component->SaveAs(group->first);
}

// --- Door groups: the host's change, between the component's two calls ----------

db::Connection& AdminWindow::Owner() {
  // Opened on the first door group change and then reused, so browsing the lists does not open it.
  // If opening raises, owner_ stays null and the next change tries again.
  if (owner_ == nullptr) {
    owner_ =
        hostapp::OpenSiteConnection(connection_string_, hostapp::SettingsForSite(database_file_));
  }
  return *owner_;
}

void AdminWindow::ChangeDoorGroup(Long door_group, const std::vector<Long>& zones) {
  TolvekMasterDoorGroup* component = BeginRequest(Request::kDoorGroup);
  if (component == nullptr) return;
  try {
    // Owner() is called inside the try, so a failure to open that connection is logged like a
    // failed change and the component is still shut down.
    switch (hostapp::ChangeDoorGroupZones(*component, Owner(), door_group, zones)) {
      case hostapp::DoorGroupOutcome::kChanged:
        Log(tr("Door group %1 changed; its master door groups were updated").arg(door_group));
        break;
      case hostapp::DoorGroupOutcome::kRefused:
        Log(tr("Door group %1 was not changed: the change would not fit").arg(door_group));
        break;
      case hostapp::DoorGroupOutcome::kNotUpdated:
        Log(tr("Door group %1 changed, but its master door groups could not all be updated")
                .arg(door_group));
        break;
    }
  } catch (const VbError& e) {
    Log(tr("Door group %1 was not changed: %2").arg(door_group).arg(Q(e.description())));
  }
  // Reached after each outcome and after a VbError, so the views show what the database now holds.
  EndRequest();
}

void AdminWindow::DeleteDoorGroup(Long door_group) {
  TolvekMasterDoorGroup* component = BeginRequest(Request::kDoorGroup);
  if (component == nullptr) return;
  try {
    const hostapp::DoorGroupOutcome outcome =
        hostapp::DeleteDoorGroup(*component, Owner(), door_group);
    Log(outcome == hostapp::DoorGroupOutcome::kChanged
            ? tr("Door group %1 was deleted, and taken out of its master door groups")
                  .arg(door_group)
            : tr("Door group %1 was deleted, but its master door groups could not all be updated")
                  .arg(door_group));
  } catch (const VbError& e) {
    Log(tr("Door group %1 was not deleted: %2").arg(door_group).arg(Q(e.description())));
  }
  EndRequest();
}

// --- The warning dialog's checks on their own ----------------------------------

void AdminWindow::RunCheck() {
  const auto group = SelectedGroup();
  if (!group || site_ == nullptr) return;
  const Long type = check_->currentData().value<Long>();
  FWarning& warning = TheForms().Warning();
  std::string door_groups;
  try {
    // Read before the form is touched, so a failure here leaves the form as it was.
    door_groups = DoorGroupIdsOf(group->first);
  } catch (const VbError& e) {
    Log(tr("The door groups of \"%1\" cannot be read: %2")
            .arg(Q(group->second), Q(e.description())));
    return;
  }
  // All inputs must be in place before EnsureLoaded, because loading runs the check. The form is
  // shared, so each one is set afresh and nothing carries over from an earlier check.
  warning.SetDBConnection(site_.get());
  warning.SetNTConnection(client_.get());
  warning.SetParentWindow(kWindowHandle);
  warning.Warning_Type = type;
  warning.MasterDoorGroupID = group->first;
  warning.ListOfDoorGroups = door_groups;
  warning.EnsureLoaded();  // runs the check, and shows what it finds

  // Asked before Unload, while a form that was shown still has its window.
  const bool shown = ui_.WindowOf(warning) != nullptr;
  QString outcome;
  if (warning.NoConflict()) {
    outcome = tr("nothing found");
  } else if (!shown) {
    // No window, and no report that nothing was found, means the check itself did not complete.
    outcome = tr("the check failed");
  } else if (type == DeleteMDG) {
    // Only the deletion warning's answer is reported; for the other checks it is enough to say
    // that the warning was shown.
    outcome = warning.YesClicked() ? tr("shown, answered Yes") : tr("shown, answered No");
  } else {
    outcome = tr("shown");
  }
  // Comes after the answers have been read, and lets the next EnsureLoaded run a check again.
  warning.Unload();
  Log(tr("%1 for \"%2\": %3").arg(check_->currentText(), Q(group->second), outcome));
}

void AdminWindow::closeEvent(QCloseEvent* event) {
  // A save in progress finishes first.
  if (State().Saving) {
    // The close request is dropped, not postponed: the user has to close the window again after
    // the save.
    event->ignore();
    return;
  }
  // Ends an open request while the window can still log a shutdown failure. The destructor's own
  // EndRequest then finds nothing to do.
  EndRequest();
  SaveSettings();
  event->accept();
}

}  // namespace mdg::admin
