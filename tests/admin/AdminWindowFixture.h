// The admin window over a small site, set up as the program sets it up:
// the Qt Ui service, the host client as the component sees it, the
// component's dialogs on that Ui; the user's settings in the test's folder.
// The site is a file, or a database on a server (AdminSiteFixture.h).
//
// The site: controllers 7 "North Tower" (zones 2 and 4, a pool of two
// master access zones, both in use: full), 9 "South Tower" (zones 3 and 5,
// a pool of eight, one in use; two function group indexes) and 12 "Garage
// Block" (zone 6, a pool of one, in use). Door groups Lobby (10, zone 2 of
// 7), North (11, zone 3 of 9), Annex (14, zone 4 of 7) and Garage (15, zone
// 6 of 12). Master door groups Main (5: Lobby and North; zone 1 of 7 and
// zone 1 of 9), Other (6: Annex; zone 2 of 7) and Parking (8: Garage; zone
// 1 of 12).
#pragma once

#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AdminSiteFixture.h"
#include "AdminWindow.h"
#include "ObservedHostClient.h"
#include "qt/QtUi.h"

namespace mdg::testing {

class AdminWindowFixture {
 public:
  explicit AdminWindowFixture(db::Backend backend = db::Backend::kSqlite);
  ~AdminWindowFixture();

  admin::AdminWindow& window() { return *window_; }
  AdminSiteFixture& site() { return site_; }
  qt::QtUi& ui() { return *ui_; }
  // Closes the window and opens a new one on the same site (a new run of
  // the program, with the settings the last one kept).
  void Reopen();
  // The AccessZoneID of a controller's standard access zone.
  Long ZoneId(long controller, int index);
  // Runs action once the next modal window is up (a message box or a
  // dialog), or on every one with every; the action closes it. It waits
  // for as long as the handle lives.
  static std::unique_ptr<QTimer> WhenModal(std::function<void(QWidget* modal)> action,
                                           bool every = false);
  // The key pressed on the widget of the admin window, as the operator
  // presses it: the window active and the widget with the focus.
  void Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // The window's log, all of it.
  QString LogText() const;

 private:
  void Open();

  AdminSiteFixture site_;
  std::unique_ptr<qt::QtUi> ui_;
  std::shared_ptr<admin::ObservedHostClient> client_;
  std::unique_ptr<admin::AdminWindow> window_;
};

}  // namespace mdg::testing
