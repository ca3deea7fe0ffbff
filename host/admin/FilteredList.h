// One list of the admin window: a filter box over a table whose columns
// sort by a click on their header. Each row carries the ID of what it
// shows; the selection is told by ID, so it survives sorting, filtering
// and reading the list again.
#pragma once

#include <QWidget>
#include <optional>

#include "platform/errors/Convert.h"

class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QStandardItem;
class QTreeView;

namespace mdg::admin {

class FilteredList : public QWidget {
  Q_OBJECT

 public:
  // name: what the list holds, for its accessible names ("Master door groups").
  FilteredList(const QString& name, const QStringList& headers, QWidget* parent = nullptr);

  // Rows are added in any order; the view keeps its sort column.
  void Clear();
  // Numbers sort as numbers: pass them as such in the cells' sort values.
  QList<QStandardItem*> AddRow(Long id, const QList<QVariant>& cells);
  void FitColumns();

  std::optional<Long> SelectedId() const;
  // Selects the row with this ID when it is shown; false when it is not.
  bool Select(Long id);
  int VisibleRows() const;

  QTreeView* view() const { return view_; }
  QLineEdit* filter() const { return filter_; }
  QStandardItemModel* model() const { return model_; }

 signals:
  void SelectionChanged();
  // Double click, or Enter on a row.
  void Activated();

 private:
  QLineEdit* filter_;
  QTreeView* view_;
  QStandardItemModel* model_;
  QSortFilterProxyModel* proxy_;
};

}  // namespace mdg::admin
