/*
 * Fills a filtered list with a row per controller from the figures ReadCapacity returns, and draws
 * the two usage columns as bars. Refresh rebuilds the rows with the group's zone column empty;
 * HighlightGroup then fills that column for a master door group and colours the rows, so it has to
 * run again after a Refresh. The bar figures travel as item data: SetBar stores them under two
 * roles and BarDelegate reads them back when it paints.
 */
#include "ControllersView.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "FilteredList.h"
#include "database/Capacity.h"
#include "qt/QtText.h"

namespace mdg::admin {

namespace {

using qt::Q;

// Draws a cell with used and of figures as a bar with its figures on it.
class BarDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The total's role marks a bar cell; a cell without it is painted as ordinary text.
    const QVariant of = index.data(ControllersView::kOfRole);
    if (!of.isValid()) return QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionProgressBar bar;
    bar.rect = option.rect.adjusted(2, 2, -2, -2);
    bar.minimum = 0;
    // At least 1, because Qt takes a range of 0 to 0 for a busy indicator. Progress is capped at
    // the maximum: 12 used of 10 fills the bar, while its text still reads "12 of 10".
    bar.maximum = std::max(1, of.toInt());
    bar.progress = std::min(bar.maximum, index.data(ControllersView::kUsedRole).toInt());
    bar.text = index.data(Qt::DisplayRole).toString();
    bar.textVisible = true;
    bar.textAlignment = Qt::AlignCenter;
    bar.state = option.state | QStyle::State_Horizontal;
    const QWidget* widget = option.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ProgressBar, &bar, painter, widget);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // FitColumns sizes columns from this hint, so a short text still leaves room for a readable
    // bar.
    if (index.data(ControllersView::kOfRole).isValid()) size.setWidth(std::max(size.width(), 160));
    return size;
  }
};

// Replaces the empty text and sort value the cell got from AddRow. 45 of 60 sorts as 0.75, above
// 50 of 100 as 0.5; a total of 0 or less sorts as 0, which also avoids dividing by it.
void SetBar(QStandardItem* item, Long used, Long of) {
  item->setText(QObject::tr("%1 of %2").arg(used).arg(of));
  item->setData(QVariant::fromValue(used), ControllersView::kUsedRole);
  item->setData(QVariant::fromValue(of), ControllersView::kOfRole);
  // Sorting by the column sorts by the share taken.
  item->setData(of <= 0 ? 0.0 : static_cast<double>(used) / of, Qt::UserRole);
}

}  // namespace

ControllersView::ControllersView(QWidget* parent)
    : QWidget(parent),
      list_(new FilteredList(
          tr("Controllers"),
          {tr("Controller"), tr("ID"), tr("Master access zones"), tr("Function group indexes"),
           tr("Standard access zones per zone"), tr("State"), tr("Selected group's zone")})) {
  // The fullest first, until the operator sorts otherwise.
  list_->view()->sortByColumn(kZones, Qt::DescendingOrder);
  // A view does not own its delegates, so the view is made the parent to have this one deleted
  // with it. It holds no state, so both columns can share it.
  auto* bars = new BarDelegate(list_->view());
  list_->view()->setItemDelegateForColumn(kZones, bars);
  list_->view()->setItemDelegateForColumn(kFunctionGroupIndexes, bars);
  auto* legend = new QLabel(
      tr("Standard access zones per zone: zone index: slots used of %1. A controller is nearly "
         "full from %2% of its zones or function group indexes; select a master door group to "
         "see its zone on each controller.")
          .arg(database::kZoneSlots)
          .arg(static_cast<int>(kNearlyFull * 100)));
  legend->setWordWrap(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addWidget(legend);
}

void ControllersView::Refresh(db::Connection& site) {
  // Read before Clear, which drops the selection together with the rows.
  const std::optional<Long> selected = list_->SelectedId();
  list_->Clear();
  for (const database::ControllerCapacity& c : database::ReadCapacity(site)) {
    QStringList fills;
    for (const database::ZoneFill& zone : c.zones) {
      fills << tr("%1: %2/%3").arg(zone.index).arg(zone.slots_used).arg(database::kZoneSlots);
    }
    // Reaching either limit is enough: a controller with free zones but no function group index
    // left is full. This is tested before the nearly full share, which a full controller could
    // pass as well.
    const bool full =
        c.zones_used >= c.pool || c.function_group_indexes_used >= database::kFunctionGroupIndexes;
    const QString state = full                          ? tr("Full")
                          : c.Fullness() >= kNearlyFull ? tr("Nearly full")
                                                        : QString();
    QList<QStandardItem*> row =
        list_->AddRow(c.id, {Q(c.name), QVariant::fromValue(c.id), QString(), QString(),
                             fills.join("  "), state, QString()});
    SetBar(row[kZones], c.zones_used, c.pool);
    SetBar(row[kFunctionGroupIndexes], c.function_group_indexes_used,
           database::kFunctionGroupIndexes);
    if (!state.isEmpty()) {
      QFont bold = row[kState]->font();
      bold.setBold(true);
      row[kState]->setFont(bold);
      row[kState]->setForeground(full ? QColor(Qt::darkRed) : QColor(160, 90, 0));
    }
  }
  list_->FitColumns();
  if (selected) list_->Select(*selected);
}

void ControllersView::HighlightGroup(db::Connection* site, Long master_door_group) {
  std::map<Long, Long> zone_of;  // controller -> zone index
  if (site != nullptr && master_door_group != 0) {
    try {
      // A controller missing from the result holds no zone of this group and ends up unmarked
      // below.
      db::Recordset rs = site->Call("SL_MDG_FetchMasterDoorGroupMAZs", {master_door_group});
      for (; !rs.IsEOF(); rs.MoveNext()) {
        zone_of[rs["ControllerID"].AsLong()] = rs["MasterAccessZoneIndex"].AsLong();
      }
    } catch (const std::exception&) {
      // Nothing to show: the zones stay unnamed until the next refresh.
      zone_of.clear();
    }
  }
  // Walks the source model, so rows hidden by the filter are marked too, and the proxy sorting
  // again during the loop does not shift the row numbers.
  QStandardItemModel& model = *list_->model();
  for (int r = 0; r < model.rowCount(); ++r) {
    const Long controller = model.item(r, kId)->data(Qt::UserRole).value<Long>();
    const auto it = zone_of.find(controller);
    const bool holds = it != zone_of.end();
    for (int c = 0; c < model.columnCount(); ++c) {
      QStandardItem* item = model.item(r, c);
      item->setBackground(holds ? QApplication::palette().color(QPalette::Highlight).lighter(170)
                                : QBrush());
    }
    QStandardItem* zone = model.item(r, kGroupZone);
    zone->setText(holds ? tr("zone %1").arg(it->second) : QString());
    // Stored as a number so that zone 9 sorts before zone 10, which the text would not do.
    zone->setData(holds ? QVariant::fromValue(it->second) : QVariant(), Qt::UserRole);
  }
}

QString ControllersView::Cell(Long controller, Column column) const {
  const QStandardItemModel& model = *list_->model();
  for (int r = 0; r < model.rowCount(); ++r) {
    if (model.item(r, kId)->data(Qt::UserRole).value<Long>() == controller) {
      return model.item(r, column)->text();
    }
  }
  return {};
}

// Goes by the text HighlightGroup writes, not by the background colour.
bool ControllersView::Highlighted(Long controller) const {
  return !Cell(controller, kGroupZone).isEmpty();
}

QByteArray ControllersView::SaveState() const {
  return list_->view()->header()->saveState();
}

// The header's state covers column widths, order and sorting. Qt refuses an empty or unrecognised
// state, and the constructor's sort order then stays.
void ControllersView::RestoreState(const QByteArray& state) {
  list_->view()->header()->restoreState(state);
}

}  // namespace mdg::admin
