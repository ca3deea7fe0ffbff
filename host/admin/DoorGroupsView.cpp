/*
 * Shows the door groups in a filtered list beside a tree of zones with tick boxes, and turns the
 * operator's clicks into ChangeRequested and DeleteRequested signals; it writes nothing to the
 * database itself. Refresh loads the zone tree and two maps, members_ and names_, from which later
 * selections are served without another query. Selecting a door group ticks its stored zones, and
 * ticking by hand compares the tree with members_ to decide whether Apply is enabled. That
 * comparison relies on both sides being sorted by zone ID.
 */
#include "DoorGroupsView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "FilteredList.h"
#include "qt/QtText.h"

namespace mdg::admin {

namespace {

// Zone items carry their AccessZoneID under this role; the controller items above them do not.
constexpr int kZoneIdRole = Qt::UserRole + 1;

using qt::Q;

// The names a query lists per door group (rows of DoorGroupID and ItemName,
// in the order shown), joined with "; ". Joined here, not by the database:
// a site file and a server join strings in SQL each their own way.
std::map<Long, QString> NamesByDoorGroup(db::Connection& site, const char* sql) {
  // Rows (7, A), (7, B), (8, C) give 7: "A; B" and 8: "C". A door group without rows gets no entry
  // here.
  std::map<Long, QString> names;
  for (db::Recordset rs = site.Query(sql); !rs.IsEOF(); rs.MoveNext()) {
    QString& joined = names[rs["DoorGroupID"].AsLong()];
    if (!joined.isEmpty()) joined += QStringLiteral("; ");
    joined += Q(rs["ItemName"].AsString());
  }
  return names;
}

}  // namespace

DoorGroupsView::DoorGroupsView(QWidget* parent)
    : QWidget(parent),
      list_(new FilteredList(tr("Door groups"),
                             {tr("ID"), tr("Name"), tr("Controllers"), tr("Standard access zones"),
                              tr("Master door groups")})),
      zones_(new QTreeWidget),
      zones_label_(new QLabel(tr("&Standard access zones of the door group:"))),
      apply_(new QPushButton(tr("&Apply zones"))),
      delete_(new QPushButton(tr("D&elete door group..."))),
      split_(new QSplitter(Qt::Horizontal)) {
  zones_->setHeaderLabels({tr("Controller / standard access zone"), tr("Index")});
  zones_->setAccessibleName(tr("Standard access zones of the door group"));
  zones_label_->setBuddy(zones_);
  apply_->setAccessibleName(tr("Apply the ticked zones to the door group"));
  delete_->setAccessibleName(tr("Delete the door group"));

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(apply_);
  buttons->addWidget(delete_);
  buttons->addStretch();
  auto* right = new QWidget;
  auto* right_layout = new QVBoxLayout(right);
  right_layout->setContentsMargins(0, 0, 0, 0);
  right_layout->addWidget(zones_label_);
  right_layout->addWidget(zones_);
  right_layout->addLayout(buttons);

  split_->setObjectName(QStringLiteral("doorGroupsSplitter"));
  split_->addWidget(list_);
  split_->addWidget(right);
  split_->setStretchFactor(0, 3);
  split_->setStretchFactor(1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(split_);

  connect(list_, &FilteredList::SelectionChanged, this, [this] { ShowZonesOfSelected(); });
  // Setting a tick box reports itemChanged, so Apply follows each click.
  connect(zones_, &QTreeWidget::itemChanged, this, [this] { UpdateButtons(); });
  connect(apply_, &QPushButton::clicked, this, [this] {
    if (const std::optional<Long> id = list_->SelectedId())
      emit ChangeRequested(*id, TickedZones());
  });
  connect(delete_, &QPushButton::clicked, this, [this] {
    // The ID is taken before the question is shown, so the signal names the door group the
    // operator was asked about.
    const std::optional<Long> id = list_->SelectedId();
    if (!id) return;
    const auto answer = QMessageBox::question(
        this, tr("Delete door group"),
        tr("Delete the door group \"%1\"? It is taken out of every master door group that "
           "holds it.")
            .arg(names_[*id]));
    if (answer == QMessageBox::Yes) emit DeleteRequested(*id);
  });
  UpdateButtons();
}

void DoorGroupsView::Refresh(db::Connection& site) {
  // Taken before the list is emptied, to be selected again at the end. While the zone items are
  // built below the list is empty, so the UpdateButtons calls they set off find no selection and
  // leave both buttons disabled.
  const std::optional<Long> selected = list_->SelectedId();
  list_->Clear();
  members_.clear();
  names_.clear();
  zones_->clear();

  // Every zone of the site, under its controller.
  std::map<Long, QTreeWidgetItem*> controllers;
  db::Recordset z = site.Query(
      "SELECT z.AccessZoneID, z.AccessZoneIndex, z.AccessZoneName, c.Controller_ID,"
      " c.Controller_Name FROM ControllerStdAccesszones z"
      " JOIN Controllers c ON c.Controller_ID = z.ControllerID"
      " ORDER BY c.Controller_Name, c.Controller_ID, z.AccessZoneIndex");
  for (; !z.IsEOF(); z.MoveNext()) {
    const Long controller = z["Controller_ID"].AsLong();
    // A reference into the map: the first zone of a controller creates its item and stores it in
    // the same step. Keying by ID keeps two controllers of the same name apart. A controller
    // without zones has no row in the join and does not appear.
    QTreeWidgetItem*& parent = controllers[controller];
    if (parent == nullptr) {
      parent = new QTreeWidgetItem(
          zones_, {tr("%1 (%2)").arg(Q(z["Controller_Name"].AsString())).arg(controller)});
      // Without the selectable and checkable flags a controller row is a mere heading.
      parent->setFlags(Qt::ItemIsEnabled);
    }
    auto* zone = new QTreeWidgetItem(parent, {Q(z["AccessZoneName"].AsString()),
                                              QString::number(z["AccessZoneIndex"].AsLong())});
    zone->setData(0, kZoneIdRole, QVariant::fromValue(z["AccessZoneID"].AsLong()));
    zone->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // The box is drawn once a check state has been set, so this is needed even for an unticked
    // zone.
    zone->setCheckState(0, Qt::Unchecked);
  }
  zones_->expandAll();
  zones_->resizeColumnToContents(0);

  // Each door group's controllers, and the master door groups it is in.
  std::map<Long, QString> controller_names = NamesByDoorGroup(
      site,
      "SELECT DISTINCT a.DoorGroupID, c.Controller_Name AS ItemName, c.Controller_ID"
      " FROM DoorGroupsToAccessZones a"
      " JOIN ControllerStdAccesszones z ON z.AccessZoneID = a.AccessZoneID"
      " JOIN Controllers c ON c.Controller_ID = z.ControllerID ORDER BY 1, 2, 3");
  // DISTINCT above lists a controller once even if the door group has several of its zones; the ID
  // among the selected columns still keeps namesakes separate. The numbers in ORDER BY are column
  // positions: door group, name, ID.
  std::map<Long, QString> group_names = NamesByDoorGroup(
      site,
      "SELECT l.DoorGroupID, m.MasterDoorGroupName AS ItemName, m.MasterDoorGroupID"
      " FROM MasterDoorGroupsToDoorGroups l"
      " JOIN MasterDoorGroups m ON m.MasterDoorGroupID = l.MasterDoorGroupID ORDER BY 1, 2, 3");
  db::Recordset dg =
      site.Query("SELECT DoorGroupID, DoorGroupName FROM DoorGroups ORDER BY DoorGroupName");
  for (; !dg.IsEOF(); dg.MoveNext()) {
    const Long id = dg["DoorGroupID"].AsLong();
    names_[id] = Q(dg["DoorGroupName"].AsString());
    // The order by zone ID matters: UpdateButtons compares this vector element by element with the
    // sorted result of TickedZones.
    db::Recordset m = site.Query(
        "SELECT AccessZoneID FROM DoorGroupsToAccessZones WHERE DoorGroupID = ?"
        " ORDER BY AccessZoneID",
        {id});
    // Creates the entry even when no zones follow, so an empty door group is listed with a count
    // of 0.
    std::vector<Long>& zones = members_[id];
    for (; !m.IsEOF(); m.MoveNext()) zones.push_back(m["AccessZoneID"].AsLong());
    list_->AddRow(id, {QVariant::fromValue(id), names_[id], controller_names[id],
                       QVariant::fromValue(static_cast<Long>(zones.size())), group_names[id]});
  }
  list_->FitColumns();
  if (selected) list_->Select(*selected);
  // Called directly because Select changes nothing, and so sends no signal, when the door group is
  // gone or hidden by the filter. The fresh tree must still be ticked or disabled.
  ShowZonesOfSelected();
}

void DoorGroupsView::ShowZonesOfSelected() {
  const std::optional<Long> id = list_->SelectedId();
  // With no door group selected the tree is cleared of ticks and then disabled.
  TickZones(id ? members_[*id] : std::vector<Long>{});
  zones_->setEnabled(id.has_value());
  zones_label_->setText(id ? tr("&Standard access zones of \"%1\":").arg(names_[*id])
                           : tr("&Standard access zones of the door group:"));
  UpdateButtons();
}

void DoorGroupsView::TickZones(const std::vector<Long>& zones) {
  const std::set<Long> ticked(zones.begin(), zones.end());
  // Each changed box would otherwise run UpdateButtons, which scans the whole tree. Signals stay
  // blocked until the function returns, hence the single direct call at the end. IDs that have no
  // item in the tree are ignored.
  const QSignalBlocker quiet(zones_);
  for (int c = 0; c < zones_->topLevelItemCount(); ++c) {
    QTreeWidgetItem* controller = zones_->topLevelItem(c);
    for (int i = 0; i < controller->childCount(); ++i) {
      QTreeWidgetItem* zone = controller->child(i);
      const Long zone_id = zone->data(0, kZoneIdRole).value<Long>();
      zone->setCheckState(0, ticked.contains(zone_id) ? Qt::Checked : Qt::Unchecked);
    }
  }
  UpdateButtons();
}

std::vector<Long> DoorGroupsView::TickedZones() const {
  std::vector<Long> ticked;
  for (int c = 0; c < zones_->topLevelItemCount(); ++c) {
    QTreeWidgetItem* controller = zones_->topLevelItem(c);
    for (int i = 0; i < controller->childCount(); ++i) {
      QTreeWidgetItem* zone = controller->child(i);
      if (zone->checkState(0) == Qt::Checked) {
        ticked.push_back(zone->data(0, kZoneIdRole).value<Long>());
      }
    }
  }
  // Tree order follows controller names, not IDs. Sorting makes the result comparable with
  // members_: ticks met as 8, 3 become 3, 8 and equal a stored 3, 8.
  std::sort(ticked.begin(), ticked.end());
  return ticked;
}

void DoorGroupsView::UpdateButtons() {
  const std::optional<Long> id = list_->SelectedId();
  // The test for a selection comes first, so the ID is not read when there is none. Ticking a zone
  // and unticking it again disables Apply once more.
  apply_->setEnabled(id.has_value() && TickedZones() != members_[*id]);
  delete_->setEnabled(id.has_value());
}

// Covers the divider alone; the list's column layout is not part of it.
QByteArray DoorGroupsView::SaveState() const {
  return split_->saveState();
}

void DoorGroupsView::RestoreState(const QByteArray& state) {
  split_->restoreState(state);
}

}  // namespace mdg::admin
