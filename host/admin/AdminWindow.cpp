#include "AdminWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTime>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dialogs/FWarning.h"
#include "dialogs/Forms.h"
#include "platform/errors/Error.h"
#include "services/ComponentState.h"
#include "services/DatabaseConnection.h"

namespace mdg::admin {

namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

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

AdminWindow::AdminWindow(qt::QtUi& ui, std::string database_file,
                         std::shared_ptr<ObservedHostClient> client)
    : ui_(ui),
      database_file_(std::move(database_file)),
      connection_string_("sqlite:" + database_file_),
      client_(std::move(client)),
      parent_(std::make_shared<hostapp::HostParent>(kWindowHandle)) {
  BuildWidgets();
  setWindowTitle(tr("Master door groups - %1").arg(Q(database_file_)));
  ui_.RegisterWindow(kWindowHandle, this);
  parent_->SetCallBackHandler(
      [this](const std::string& type, Long id, const std::string& action, const std::string& text) {
        OnCallBack(type, id, action, text);
      });
  client_->SetSink([this](const std::string& line) { Log(Q(line)); });
  Log(tr("Logged on as %1 at %2").arg(Q(client_->OperatorName()), Q(client_->ComputerName())));
  site_ = ConnectOrReport(connection_string_);
  RefreshGroups();
}

AdminWindow::~AdminWindow() {
  EndRequest();
  client_->SetSink(nullptr);
  parent_->SetCallBackHandler(nullptr);
  ui_.RegisterWindow(kWindowHandle, nullptr);
}

void AdminWindow::BuildWidgets() {
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);

  groups_ = new QTreeWidget;
  groups_->setHeaderLabels({tr("ID"), tr("Name"), tr("Tag"), tr("Alert"), tr("Door groups")});
  groups_->setRootIsDecorated(false);
  groups_->setAllColumnsShowFocus(true);
  groups_->setSelectionMode(QAbstractItemView::SingleSelection);
  groups_->header()->setStretchLastSection(true);
  connect(groups_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(groups_, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (properties_->isEnabled()) ShowProperties();
  });

  auto* buttons = new QHBoxLayout;
  const auto button = [&](const QString& text, void (AdminWindow::*action)()) {
    auto* b = new QPushButton(text);
    connect(b, &QPushButton::clicked, this, action);
    buttons->addWidget(b);
    return b;
  };
  button(tr("Refresh"), &AdminWindow::RefreshGroups);
  new_ = button(tr("New..."), &AdminWindow::NewGroup);
  properties_ = button(tr("Properties..."), &AdminWindow::ShowProperties);
  delete_ = button(tr("Delete"), &AdminWindow::DeleteGroup);
  save_as_ = button(tr("Save As..."), &AdminWindow::SaveAsGroup);
  buttons->addStretch();
  buttons->addWidget(new QLabel(tr("Check:")));
  check_ = new QComboBox;
  for (const Check& c : kChecks) check_->addItem(tr(c.title), QVariant::fromValue(c.warning_type));
  buttons->addWidget(check_);
  run_check_ = button(tr("Run check"), &AdminWindow::RunCheck);

  log_ = new QPlainTextEdit;
  log_->setReadOnly(true);
  log_->setMaximumBlockCount(2000);

  auto* split = new QSplitter(Qt::Vertical);
  split->addWidget(groups_);
  split->addWidget(log_);
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 1);
  layout->addLayout(buttons);
  layout->addWidget(split);
  setCentralWidget(central);
  resize(960, 640);
}

void AdminWindow::Log(const QString& line) {
  log_->appendPlainText(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + "  " + line);
}

// --- The list ------------------------------------------------------------------

void AdminWindow::RefreshGroups() {
  const std::optional<Group> selected = SelectedGroup();
  groups_->clear();
  if (site_ != nullptr) {
    try {
      db::Recordset rs = site_->Query(
          "SELECT MasterDoorGroupID, MasterDoorGroupName, Tag, Alert FROM MasterDoorGroups "
          "ORDER BY MasterDoorGroupName");
      for (; !rs.IsEOF(); rs.MoveNext()) {
        const Long id = rs["MasterDoorGroupID"].AsLong();
        QStringList door_groups;
        db::Recordset dgs = site_->Call("SL_MDG_FetchDoorGroupDetailsByMDG", {id});
        for (; !dgs.IsEOF(); dgs.MoveNext()) door_groups << Q(dgs["DoorGroupName"].AsString());
        auto* item = new QTreeWidgetItem(
            groups_, {QString::number(id), Q(rs["MasterDoorGroupName"].AsString()),
                      rs["Tag"].AsBool() ? tr("Yes") : QString(),
                      rs["Alert"].AsBool() ? tr("Yes") : QString(), door_groups.join("; ")});
        item->setData(0, Qt::UserRole, QVariant::fromValue(id));
        if (selected && selected->id == id) groups_->setCurrentItem(item);
      }
    } catch (const VbError& e) {
      Log(tr("The master door groups cannot be read: %1").arg(Q(e.description())));
    }
  }
  for (int c = 0; c < groups_->columnCount() - 1; ++c) groups_->resizeColumnToContents(c);
  UpdateButtons();
}

std::optional<AdminWindow::Group> AdminWindow::SelectedGroup() const {
  const QList<QTreeWidgetItem*> items = groups_->selectedItems();
  if (items.isEmpty()) return std::nullopt;
  return Group{items.front()->data(0, Qt::UserRole).value<Long>(),
               items.front()->text(1).toStdString()};
}

std::string AdminWindow::DoorGroupIdsOf(Long id) {
  std::string ids;
  db::Recordset rs = site_->Call("SL_MDG_FetchDoorGroupDetailsByMDG", {id});
  for (; !rs.IsEOF(); rs.MoveNext()) {
    if (!ids.empty()) ids += ",";
    ids += std::to_string(rs["DoorGroupID"].AsLong());
  }
  return ids;
}

void AdminWindow::UpdateButtons() {
  const bool free = site_ != nullptr && !dialog_running_;
  const bool selected = SelectedGroup().has_value();
  new_->setEnabled(free);
  for (QPushButton* b : {properties_, delete_, save_as_, run_check_}) {
    b->setEnabled(free && selected);
  }
}

// --- Requests through the component object ---------------------------------------

TolvekMasterDoorGroup* AdminWindow::BeginRequest(Request kind) {
  // A request that never told its end (a Save As refused at once) gives way.
  EndRequest();
  auto component = std::make_unique<TolvekMasterDoorGroup>();
  try {
    component->SetNTConnection(client_);
    component->SetParent(parent_);
    component->SetDBConnectionString(connection_string_);
  } catch (const VbError& e) {
    Log(tr("The component cannot start: %1").arg(Q(e.description())));
    return nullptr;
  }
  if (component->GetDBConnection() == nullptr) return nullptr;
  request_ = kind;
  component_ = std::move(component);
  return component_.get();
}

void AdminWindow::EndRequest() {
  if (component_ == nullptr) return;
  const std::unique_ptr<TolvekMasterDoorGroup> component = std::move(component_);
  dialog_running_ = false;
  try {
    if (request_ == Request::kSaveAs) {
      component->ShutDownSaveAs();
    } else {
      component->ShutDown();
    }
  } catch (const VbError& e) {
    Log(tr("The component did not shut down cleanly: %1").arg(Q(e.description())));
  }
  RefreshGroups();
}

void AdminWindow::OnCallBack(const std::string& type, Long id, const std::string& action,
                             const std::string& text) {
  QString line = tr("CallBack %1 %2 %3").arg(Q(type)).arg(id).arg(Q(action));
  if (!text.empty()) line += " \"" + Q(text) + "\"";
  Log(line);
  // The component is still in the middle of its own work: the window acts
  // once it is back in the event loop.
  if (action == "SHUTDOWN" || action == "SHUTDOWN2") {
    QTimer::singleShot(0, this, [this] { EndRequest(); });
  } else if (action == "ADD" || action == "EDIT" || action == "DELETE") {
    QTimer::singleShot(0, this, [this] { RefreshGroups(); });
  }
}

void AdminWindow::NewGroup() {
  TolvekMasterDoorGroup* component = BeginRequest(Request::kProperties);
  if (component == nullptr) return;
  component->SetMasterDoorGroupID(0);
  dialog_running_ = true;
  UpdateButtons();
  component->RaiseForm();
}

void AdminWindow::ShowProperties() {
  const std::optional<Group> group = SelectedGroup();
  if (!group) return;
  TolvekMasterDoorGroup* component = BeginRequest(Request::kProperties);
  if (component == nullptr) return;
  component->SetMasterDoorGroupID(group->id);
  dialog_running_ = true;
  UpdateButtons();
  component->RaiseForm();
}

void AdminWindow::DeleteGroup() {
  const std::optional<Group> group = SelectedGroup();
  if (!group) return;
  TolvekMasterDoorGroup* component = BeginRequest(Request::kDelete);
  if (component == nullptr) return;
  component->SetMasterDoorGroupID(group->id);
  const bool deleted = component->DeleteMasterDoorGroup();
  Log(deleted ? tr("\"%1\" was deleted").arg(Q(group->name))
              : tr("\"%1\" was not deleted").arg(Q(group->name)));
  EndRequest();
}

void AdminWindow::SaveAsGroup() {
  const std::optional<Group> group = SelectedGroup();
  if (!group) return;
  TolvekMasterDoorGroup* component = BeginRequest(Request::kSaveAs);
  if (component == nullptr) return;
  component->SaveAs(group->id);
}

// --- The warning dialog's checks on their own ----------------------------------

void AdminWindow::RunCheck() {
  const std::optional<Group> group = SelectedGroup();
  if (!group || site_ == nullptr) return;
  const Long type = check_->currentData().value<Long>();
  FWarning& warning = TheForms().Warning();
  std::string door_groups;
  try {
    door_groups = DoorGroupIdsOf(group->id);
  } catch (const VbError& e) {
    Log(tr("The door groups of \"%1\" cannot be read: %2").arg(Q(group->name), Q(e.description())));
    return;
  }
  warning.SetDBConnection(site_.get());
  warning.SetNTConnection(client_.get());
  warning.SetParentWindow(kWindowHandle);
  warning.Warning_Type = type;
  warning.MasterDoorGroupID = group->id;
  warning.ListOfDoorGroups = door_groups;
  warning.EnsureLoaded();  // runs the check, and shows what it finds

  const bool shown = ui_.WindowOf(warning) != nullptr;
  QString outcome;
  if (warning.NoConflict()) {
    outcome = tr("nothing found");
  } else if (!shown) {
    outcome = tr("the check failed");
  } else if (type == DeleteMDG) {
    outcome = warning.YesClicked() ? tr("shown, answered Yes") : tr("shown, answered No");
  } else {
    outcome = tr("shown");
  }
  warning.Unload();
  Log(tr("%1 for \"%2\": %3").arg(check_->currentText(), Q(group->name), outcome));
}

void AdminWindow::closeEvent(QCloseEvent* event) {
  // A save in progress finishes first.
  if (State().Saving) {
    event->ignore();
    return;
  }
  EndRequest();
  event->accept();
}

}  // namespace mdg::admin
