// The controllers view: how full each controller is. Per controller, the
// master access zones used of its pool and the function group indexes used
// of 255, drawn as bars; the standard access zone slots used in each of its
// zones (of 8); full controllers, and those nearly full (90% or more of
// either), are marked. When a master door group is selected in the groups
// view, its zone on each controller is named and those rows stand out.
#pragma once

#include <QByteArray>
#include <QWidget>
#include <map>

#include "platform/db/Connection.h"

namespace mdg::admin {

class FilteredList;

class ControllersView : public QWidget {
  Q_OBJECT

 public:
  // The columns, left to right.
  enum Column {
    kName,
    kId,
    kZones,
    kFunctionGroupIndexes,
    kSlots,
    kState,
    kGroupZone,
  };
  // A bar cell's figures: used, and of how many.
  static constexpr int kUsedRole = Qt::UserRole + 10;
  static constexpr int kOfRole = Qt::UserRole + 11;
  // Share of a pool from which a controller counts as nearly full.
  static constexpr double kNearlyFull = 0.9;

  explicit ControllersView(QWidget* parent = nullptr);

  void Refresh(db::Connection& site);
  // Names the master door group's zone on each controller (0: none).
  void HighlightGroup(db::Connection* site, Long master_door_group);
  QByteArray SaveState() const;
  void RestoreState(const QByteArray& state);

  FilteredList* list() const { return list_; }
  // The text of a cell of the controller's row ("" when there is none).
  QString Cell(Long controller, Column column) const;
  // Whether the controller's row stands out for the selected group.
  bool Highlighted(Long controller) const;

 private:
  FilteredList* list_;
};

}  // namespace mdg::admin
