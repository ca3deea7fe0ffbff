/*
 * Presents a list view control to Qt as a flat table, reading texts from the list on demand
 * instead of copying them. The list announces a change before and after making it, and
 * OnItemsChanged turns each pair into Qt's matching begin and end calls. Column changes arrive
 * afterwards only, so the model keeps its own column count and moves it between those calls.
 * Changing() tells ListViewBinding that a move of the current row comes from such a change.
 */
#include "qt/ListViewModel.h"

#include <QString>

namespace mdg::qt {

ListViewModel::ListViewModel(controls::ListView& list, QObject* parent)
    : QAbstractTableModel(parent), list_(&list), columns_(list.ColumnCount()) {
  items_changed_ =
      list.ItemsChanged().Connect([this](const controls::ListChange& c) { OnItemsChanged(c); });
  changed_ = list.Changed().Connect([this](controls::Property what) { OnChanged(what); });
}

ListViewModel::~ListViewModel() = default;

// Empties the table inside a reset, so the view drops its indexes before the list goes. A second
// call does nothing.
void ListViewModel::Detach() {
  if (list_ == nullptr) return;
  changing_ = true;
  beginResetModel();
  items_changed_.Disconnect();
  changed_.Disconnect();
  list_ = nullptr;
  columns_ = 0;
  reorder_indexes_.clear();
  reorder_items_.clear();
  endResetModel();
  changing_ = false;
}

int ListViewModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || list_ == nullptr) return 0;
  return list_->Count();
}

int ListViewModel::columnCount(const QModelIndex& parent) const {
  // The count Qt has been told of, not the list's, which may already differ.
  return parent.isValid() ? 0 : columns_;
}

QVariant ListViewModel::data(const QModelIndex& index, int role) const {
  if (list_ == nullptr || !index.isValid() || index.row() >= list_->Count()) return {};
  const controls::ListItem& item = list_->Item(index.row() + 1);
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
      const int column = index.column();
      // A column the list no longer has is blank until the model catches up.
      if (column >= list_->ColumnCount()) return QString();
      // Column 0 is the item's own text; column 2 reads SubItems(2), with no shift by one.
      return QString::fromStdString(column == 0 ? item.Text() : item.SubItems(column));
    }
    case kKeyRole:
      return QString::fromStdString(item.Key());
    case kSelectedRole:
      return item.Selected();
    default:
      return {};
  }
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || list_ == nullptr) return {};
  if (section < 0 || section >= list_->ColumnCount()) return {};
  if (role == Qt::DisplayRole) return QString::fromStdString(list_->Column(section + 1).Text());
  return {};
}

Qt::ItemFlags ListViewModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// The flag goes up before Qt's begin call and comes down after its end call, because the selection
// model may move the current row inside either. An announcement must be followed by its
// counterpart, or the flag stays up and arrow keys are ignored.
void ListViewModel::OnItemsChanged(const controls::ListChange& change) {
  using Kind = controls::ListChange::Kind;
  const int row = change.index - 1;
  switch (change.kind) {
    case Kind::kAboutToInsert:
    case Kind::kAboutToRemove:
    case Kind::kAboutToReorder:
    case Kind::kAboutToReset:
      changing_ = true;
      break;
    default:
      break;
  }
  switch (change.kind) {
    case Kind::kAboutToInsert:
      beginInsertRows({}, row, row);
      break;
    case Kind::kInserted:
      endInsertRows();
      break;
    case Kind::kAboutToRemove:
      beginRemoveRows({}, row, row);
      break;
    case Kind::kRemoved:
      endRemoveRows();
      break;
    case Kind::kAboutToReorder:
      BeginReorder();
      break;
    case Kind::kReordered:
      EndReorder();
      break;
    case Kind::kAboutToReset:
      beginResetModel();
      break;
    case Kind::kReset:
      endResetModel();
      break;
    case Kind::kRowChanged:
      // With no columns there is no valid index to report.
      if (columns_ > 0) emit dataChanged(index(row, 0), index(row, columns_ - 1));
      break;
  }
  switch (change.kind) {
    case Kind::kInserted:
    case Kind::kRemoved:
    case Kind::kReordered:
    case Kind::kReset:
      changing_ = false;
      break;
    default:
      break;
  }
}

void ListViewModel::OnChanged(controls::Property what) {
  if (what == controls::Property::kColumns) FollowColumns();
}

// Follows the column count by adding or dropping at the right end: from 3 to 5 inserts columns 3
// and 4, and from 5 to 3 removes them again.
void ListViewModel::FollowColumns() {
  changing_ = true;
  const int now = list_->ColumnCount();
  if (now > columns_) {
    beginInsertColumns({}, columns_, now - 1);
    columns_ = now;
    endInsertColumns();
  } else if (now < columns_) {
    beginRemoveColumns({}, now, columns_ - 1);
    columns_ = now;
    endRemoveColumns();
  }
  changing_ = false;
  // A caption or width may have changed as well.
  if (columns_ > 0) emit headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

void ListViewModel::BeginReorder() {
  // Emitted before the indexes are collected, because the selection model makes persistent ones of
  // its own on this signal.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  reorder_indexes_ = persistentIndexList();
  reorder_items_.clear();
  reorder_items_.reserve(static_cast<std::size_t>(reorder_indexes_.size()));
  // Rows are about to change, so each index is tied to its item by address; the list must keep its
  // item objects in place while reordering.
  for (const QModelIndex& i : reorder_indexes_) reorder_items_.push_back(&list_->Item(i.row() + 1));
}

// Points each saved index at its item's new row, keeping the column: an item now at Index 1 gets
// row 0, wherever it was. This comes before layoutChanged, when views read their indexes again.
void ListViewModel::EndReorder() {
  QModelIndexList moved;
  moved.reserve(reorder_indexes_.size());
  for (qsizetype i = 0; i < reorder_indexes_.size(); ++i) {
    const controls::ListItem* item = reorder_items_[static_cast<std::size_t>(i)];
    moved.push_back(index(item->Index() - 1, reorder_indexes_[i].column()));
  }
  changePersistentIndexList(reorder_indexes_, moved);
  reorder_indexes_.clear();
  reorder_items_.clear();
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace mdg::qt
