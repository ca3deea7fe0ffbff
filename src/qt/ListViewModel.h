// The Qt item model of a list view in report view.
//
// It is a window onto the ListView model, not a copy: rows are the list's
// ListItems (row r is item r + 1), columns its ColumnHeaders, and cell (r, c)
// the item's text for c = 0 and its sub-item c otherwise. The list announces
// each structural change before and after it happens (ItemsChanged), and the
// model turns those notices into the matching begin/end calls, so a view and
// its persistent indexes follow inserts, removals, sorts and clears exactly.
// Column headers only announce a change after it, so the model keeps its own
// column count and brings it up to date inside begin/end calls.
//
// Detach() lets go of the list before it is destroyed (its form unloads);
// the model is then empty. Used on the user-interface thread only.
#pragma once

#include <QAbstractTableModel>
#include <QModelIndexList>
#include <vector>

#include "platform/controls/ListView.h"

namespace mdg::qt {

class ListViewModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Roles beyond Qt's own.
  enum Role {
    kKeyRole = Qt::UserRole,  // the row's key ("D12")
    kSelectedRole,            // whether the row is selected (bool)
  };

  explicit ListViewModel(controls::ListView& list, QObject* parent = nullptr);
  ~ListViewModel() override;

  // The list shown, or nullptr once detached.
  controls::ListView* list() const { return list_; }
  void Detach();
  // True from a change's first notice to its last, while the views follow
  // it: what a view does by itself meanwhile (moving its current row off a
  // removed one) is not the operator's doing.
  bool Changing() const { return changing_; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  void OnItemsChanged(const controls::ListChange& change);
  void OnChanged(controls::Property what);
  void FollowColumns();
  void BeginReorder();
  void EndReorder();

  controls::ListView* list_;
  int columns_ = 0;
  bool changing_ = false;
  // While the list sorts: the item behind each persistent index.
  QModelIndexList reorder_indexes_;
  std::vector<const controls::ListItem*> reorder_items_;
  controls::Subscription items_changed_;
  controls::Subscription changed_;
};

}  // namespace mdg::qt
