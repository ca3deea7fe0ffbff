/*
 * Shows a list view control in a QTreeView and turns the operator's clicks and arrow keys into the
 * control's input calls. The control owns the selection, current row, columns and sorting. Input
 * goes to it through RunInput, and its change signals come back through ListViewModel for the rows
 * and through this binding for selection, widths and sort arrow. Updates made here must not be
 * taken for input, which the checks in the currentChanged handler ensure. List rows and columns
 * count from 1, Qt's from 0.
 */
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QTimer>
#include <QTreeView>

#include "platform/controls/ListView.h"
#include "qt/ControlBinding.h"
#include "qt/ListViewModel.h"
#include "qt/Twips.h"

namespace mdg::qt {

using controls::Property;

ListViewBinding::ListViewBinding(controls::ListView& list, QWidget* parent)
    : ControlBinding(list, new QTreeView(parent)), model_(new ListViewModel(list, this)) {
  QTreeView* v = view();
  v->setModel(model_);
  v->setRootIsDecorated(false);
  v->setItemsExpandable(false);
  v->setUniformRowHeights(true);
  v->setAllColumnsShowFocus(true);
  // The view must not sort by itself: a header click goes to ClickColumn, and the sort indicator
  // set in ShowSort is then display only.
  v->setSortingEnabled(false);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The list view model decides what is selected; the view only shows it.
  v->setSelectionMode(QAbstractItemView::NoSelection);
  v->header()->setSectionsClickable(true);
  v->header()->setSectionsMovable(false);
  v->header()->setStretchLastSection(false);
  // Mouse events reach the viewport, not the tree view itself. Qt runs the filter installed last
  // first, so FormWindow's, added by Watch once the binding exists, sends MouseDown before this
  // one sends the click.
  v->viewport()->installEventFilter(this);

  connect(v->header(), &QHeaderView::sectionClicked, this, [this](int section) {
    controls::ListView* l = this->list();
    if (l == nullptr) return;
    RunInput([l, section] { l->ClickColumn(section + 1); });
  });
  // The arrow keys move the view's current row: that is a click on the row
  // it reaches.
  connect(v->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) {
            controls::ListView* l = this->list();
            // Qt moves the current index by itself while rows come and go, and the binding moves
            // it when showing the model's state; neither is a click.
            if (syncing() || l == nullptr || model_->Changing() || !current.isValid()) return;
            const int index = current.row() + 1;
            // Showing the item the list already has as selected ends here, so ShowCurrent does not
            // echo back as a click.
            if (index > l->Count() || l->SelectedItem() == &l->Item(index)) return;
            RunInput([l, index] { l->ClickItem(index); });
          });
  // Connected after the item model, so the view has followed a change when
  // the binding shows the model's current row again.
  items_changed_ = list.ItemsChanged().Connect(
      [this](const controls::ListChange& change) { OnItemsChanged(change); });
}

QTreeView* ListViewBinding::view() const {
  return static_cast<QTreeView*>(widget());
}

controls::ListView* ListViewBinding::list() const {
  return static_cast<controls::ListView*>(control());
}

// The model holds its own pointer to the list, so it is emptied too. The widget may live on until
// the event loop deletes it, and must then find no rows to read.
void ListViewBinding::Detach() {
  items_changed_.Disconnect();
  model_->Detach();
  ControlBinding::Detach();
}

// Takes left presses and double clicks away from the tree view, so that the control alone decides
// what they select. Other buttons and events pass through.
bool ListViewBinding::eventFilter(QObject* watched, QEvent* event) {
  controls::ListView* l = list();
  if (l == nullptr || widget() == nullptr || watched != view()->viewport()) return false;
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) {
    return false;
  }
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (mouse->button() != Qt::LeftButton) return false;
  // The press is consumed below, so the view would not take the focus by itself.
  view()->setFocus(Qt::MouseFocusReason);
  if (event->type() == QEvent::MouseButtonDblClick) {
    // Its first click has already been the press before it.
    RunInput([l] { l->DoubleClick(0); });
    return true;
  }
  // A press on the first row is ClickItem(1), with Ctrl extending the selection; a press where no
  // row lies is a plain Click.
  const QModelIndex at = view()->indexAt(mouse->position().toPoint());
  if (at.isValid()) {
    const int index = at.row() + 1;
    const bool extend = mouse->modifiers().testFlag(Qt::ControlModifier);
    RunInput([l, index, extend] { l->ClickItem(index, extend); });
  } else {
    RunInput([l] { l->Click(); });
  }
  return true;
}

void ListViewBinding::SetFitColumns(bool fit) {
  fit_columns_ = fit;
  if (fit && widget() != nullptr && list() != nullptr) FitColumns();
}

// Replaces the widths ShowColumns took from the list.
void ListViewBinding::FitColumns() {
  QTreeView& v = *view();
  for (int i = 0; i < model_->columnCount(); ++i) v.resizeColumnToContents(i);
}

// Many changes in a row lead to one fit: filling 500 rows sets the timer once, and it fires when
// the event loop is back. The control may have detached by then, hence the second check.
void ListViewBinding::FitColumnsSoon() {
  if (!fit_columns_ || fit_pending_) return;
  fit_pending_ = true;
  QTimer::singleShot(0, this, [this] {
    fit_pending_ = false;
    if (widget() != nullptr && list() != nullptr) FitColumns();
  });
}

void ListViewBinding::OnItemsChanged(const controls::ListChange& change) {
  using Kind = controls::ListChange::Kind;
  if (widget() == nullptr) return;
  // Also reached for the announcements before a change; waiting for the event loop keeps the fit
  // from measuring rows halfway through one.
  FitColumnsSoon();
  SyncScope scope(*this);
  switch (change.kind) {
    case Kind::kRowChanged:
      ShowRowSelection(change.index - 1);
      break;
    case Kind::kInserted:
    case Kind::kRemoved:
    case Kind::kReordered:
    case Kind::kReset:
      // The selection model has moved its selected rows along; the
      // current row is the list's.
      ShowCurrent();
      break;
    default:
      break;
  }
}

// Marks one row in the selection model. The view's NoSelection mode limits only what the operator
// can select, not calls like this.
void ListViewBinding::ShowRowSelection(int row) {
  const controls::ListView& l = *list();
  if (row < 0 || row >= l.Count()) return;
  const QItemSelectionModel::SelectionFlags how =
      (l.Item(row + 1).Selected() ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
      QItemSelectionModel::Rows;
  view()->selectionModel()->select(model_->index(row, 0), how);
}

// Gathers the selected rows first and applies them in one step, which also clears marks that no
// longer hold. Column 0 is enough, as the Rows flag widens it to the full row.
void ListViewBinding::ShowAllSelections() {
  const controls::ListView& l = *list();
  QItemSelection selection;
  for (int i = 1; i <= l.Count(); ++i) {
    if (l.Item(i).Selected()) selection.select(model_->index(i - 1, 0), model_->index(i - 1, 0));
  }
  view()->selectionModel()->select(selection,
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListViewBinding::ShowCurrent() {
  const controls::ListItem* current = list()->SelectedItem();
  QItemSelectionModel& sm = *view()->selectionModel();
  if (current == nullptr) {
    sm.clearCurrentIndex();
  } else {
    // NoUpdate moves the current row without touching the marks, since several rows may be
    // selected.
    sm.setCurrentIndex(model_->index(current->Index() - 1, 0), QItemSelectionModel::NoUpdate);
  }
}

void ListViewBinding::ShowColumns() {
  const controls::ListView& l = *list();
  QHeaderView& header = *view()->header();
  // Bounded by both counts: the header follows the model's columns, which may trail the list's for
  // a moment.
  for (int i = 1; i <= l.ColumnCount() && i <= header.count(); ++i) {
    header.resizeSection(i - 1, ToPixels(l.Column(i).Width()));
  }
}

void ListViewBinding::ShowSort() {
  const controls::ListView& l = *list();
  QHeaderView& header = *view()->header();
  header.setSortIndicatorShown(l.Sorted());
  if (l.Sorted()) {
    // SortKey is used as the section unchanged, so key 0 is the first column, unlike the column
    // numbers above.
    header.setSortIndicator(l.SortKey(), l.SortOrder() == controls::kSortDescending
                                             ? Qt::DescendingOrder
                                             : Qt::AscendingOrder);
  }
}

void ListViewBinding::Sync(Property what) {
  switch (what) {
    case Property::kColumns:
      ShowColumns();
      FitColumnsSoon();
      break;
    case Property::kSort:
      ShowSort();
      break;
    // Only the current row is shown here; a row's mark follows through kRowChanged.
    case Property::kSelection:
      ShowCurrent();
      break;
    default:
      ControlBinding::Sync(what);
  }
}

void ListViewBinding::SyncAll() {
  ControlBinding::SyncAll();
  ShowColumns();
  ShowSort();
  ShowAllSelections();
  ShowCurrent();
}

}  // namespace mdg::qt
