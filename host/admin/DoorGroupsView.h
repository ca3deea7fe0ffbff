// The door groups view: every door group with its controllers, standard
// access zones and the master door groups that hold it; and, for the door
// group selected, every standard access zone of the site grouped by
// controller, ticked where the door group has it. The administrator ticks
// the zones the door group should have and applies them, or deletes the
// door group; the window makes the change (see AdminWindow.h).
#pragma once

#include <QByteArray>
#include <QWidget>
#include <map>
#include <vector>

#include "platform/db/Connection.h"

class QLabel;
class QPushButton;
class QSplitter;
class QTreeWidget;

namespace mdg::admin {

class FilteredList;

class DoorGroupsView : public QWidget {
  Q_OBJECT

 public:
  explicit DoorGroupsView(QWidget* parent = nullptr);

  // Reads the door groups and zones again; keeps the selection.
  void Refresh(db::Connection& site);
  QByteArray SaveState() const;
  void RestoreState(const QByteArray& state);

  FilteredList* list() const { return list_; }
  QTreeWidget* zones() const { return zones_; }
  // Ticks exactly these zones (what the administrator does by hand).
  void TickZones(const std::vector<Long>& zones);
  // The zones ticked now.
  std::vector<Long> TickedZones() const;
  QPushButton* apply() const { return apply_; }
  QPushButton* remove() const { return delete_; }

 signals:
  void ChangeRequested(Long door_group, const std::vector<Long>& zones);
  void DeleteRequested(Long door_group);

 private:
  void ShowZonesOfSelected();
  void UpdateButtons();

  FilteredList* list_;
  QTreeWidget* zones_;
  QLabel* zones_label_;
  QPushButton* apply_;
  QPushButton* delete_;
  QSplitter* split_;
  // Each door group's standard access zones, by door group.
  std::map<Long, std::vector<Long>> members_;
  std::map<Long, QString> names_;
};

}  // namespace mdg::admin
