/*
 * Puts a sorting and filtering proxy between a table model and its view. Rows go into the source
 * model, while selection and lookup by ID work on the proxy, so they see just the rows that pass
 * the filter. AddRow gives each cell a display text, a sort value and the row's ID under separate
 * roles.
 */
#include "FilteredList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace mdg::admin {

namespace {

// Kept apart from Qt::UserRole, which holds the sort value.
constexpr int kIdRole = Qt::UserRole + 1;

}  // namespace

FilteredList::FilteredList(const QString& name, const QStringList& headers, QWidget* parent)
    : QWidget(parent),
      filter_(new QLineEdit),
      view_(new QTreeView),
      model_(new QStandardItemModel(this)),
      proxy_(new QSortFilterProxyModel(this)) {
  model_->setHorizontalHeaderLabels(headers);
  model_->setSortRole(Qt::UserRole);
  proxy_->setSourceModel(model_);
  // Sorts by the cells' original values, so 9 comes before 10; the filter still matches the
  // displayed text.
  proxy_->setSortRole(Qt::UserRole);
  proxy_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  proxy_->setSortCaseSensitivity(Qt::CaseInsensitive);
  proxy_->setFilterKeyColumn(-1);  // any column
  view_->setModel(proxy_);
  view_->setRootIsDecorated(false);
  view_->setAllColumnsShowFocus(true);
  view_->setUniformRowHeights(true);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setSelectionBehavior(QAbstractItemView::SelectRows);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSortingEnabled(true);
  view_->sortByColumn(1, Qt::AscendingOrder);
  view_->header()->setStretchLastSection(true);
  view_->setAccessibleName(name);
  filter_->setClearButtonEnabled(true);
  filter_->setPlaceholderText(tr("Type to show only matching rows"));
  filter_->setAccessibleName(tr("Filter %1").arg(name.toLower()));

  auto* label = new QLabel(tr("&Filter:"));
  label->setBuddy(filter_);
  auto* bar = new QHBoxLayout;
  bar->addWidget(label);
  bar->addWidget(filter_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(bar);
  layout->addWidget(view_);

  // Text is matched literally, not as a pattern. Filtering can hide the selected row, so listeners
  // are told to read the selection again.
  connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
    proxy_->setFilterFixedString(text);
    emit SelectionChanged();
  });
  // Has to follow setModel, which gives the view a new selection model.
  connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { emit SelectionChanged(); });
  connect(view_, &QTreeView::activated, this, [this] { emit Activated(); });
}

void FilteredList::Clear() {
  // Removes rows instead of clearing the model, which would lose the headers too.
  model_->removeRows(0, model_->rowCount());
}

QList<QStandardItem*> FilteredList::AddRow(Long id, const QList<QVariant>& cells) {
  QList<QStandardItem*> row;
  for (const QVariant& cell : cells) {
    auto* item = new QStandardItem(cell.toString());
    item->setData(cell, Qt::UserRole);
    item->setData(QVariant::fromValue(id), kIdRole);
    row << item;
  }
  // The model now owns the items; the returned pointers hold until Clear.
  model_->appendRow(row);
  return row;
}

void FilteredList::FitColumns() {
  // Leaves out the last column, which stretches to fill the view.
  for (int c = 0; c + 1 < model_->columnCount(); ++c) view_->resizeColumnToContents(c);
}

std::optional<Long> FilteredList::SelectedId() const {
  const QModelIndexList rows = view_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return std::nullopt;
  return rows.front().data(kIdRole).value<Long>();
}

bool FilteredList::Select(Long id) {
  for (int r = 0; r < proxy_->rowCount(); ++r) {
    const QModelIndex index = proxy_->index(r, 0);
    if (index.data(kIdRole).value<Long>() != id) continue;
    // Moves the keyboard position along with the selection, across the whole row.
    view_->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
    return true;
  }
  return false;
}

int FilteredList::VisibleRows() const {
  return proxy_->rowCount();
}

}  // namespace mdg::admin
