/*
 * Runs the real admin window over a small prepared site and gives tests the means to drive it: key
 * presses, answers to modal windows, and a second run. Open logs on, publishes the client and the
 * Ui in the component's shared State(), and only then makes the window. Because that state
 * outlives a fixture, the destructor points it away from its own objects before they go.
 */
#include "AdminWindowFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include "component/SaveAsDialog.h"
#include "dialogs/Forms.h"
#include "services/ComponentState.h"
#include "testsupport/ScriptedUi.h"
#include "testsupport/SiteBuilder.h"

namespace mdg::testing {

namespace {

void BuildSite(db::Connection& owner) {
  // Tests rely on these numbers. For example, MasterAccessZone(9, 1, {3}, {5}) gives controller 9
  // a master access zone 1 that holds zone 3 for master door group 5.
  SiteBuilder(owner)
      .Controller(7, {.name = "North Tower", .zones = {2, 4}, .mazPool = 2})
      .Controller(9, {.name = "South Tower", .zones = {3, 5}, .mazPool = 8})
      .Controller(12, {.name = "Garage Block", .zones = {6}, .mazPool = 1})
      .DoorGroup(10, "Lobby", {{7, 2}})
      .DoorGroup(11, "North", {{9, 3}})
      .DoorGroup(14, "Annex", {{7, 4}})
      .DoorGroup(15, "Garage", {{12, 6}})
      .MasterDoorGroup(5, "Main", {10, 11})
      .MasterDoorGroup(6, "Other", {14})
      .MasterDoorGroup(8, "Parking", {15})
      .MasterAccessZone(7, 1, {2}, {5})
      .MasterAccessZone(9, 1, {3}, {5})
      .MasterAccessZone(7, 2, {4}, {6})
      .MasterAccessZone(12, 1, {6}, {8})
      .FunctionGroup(30, "Cleaners")
      .FunctionGroup(31, "Guards")
      .FunctionGroupIndex(30, 9, 1)
      .FunctionGroupIndex(31, 9, 2);
}

// Where the dialogs wait while no Qt Ui exists.
ScriptedUi& Parking() {
  // Static, because State().Ui still points here after a fixture is gone.
  static ScriptedUi parking;
  return parking;
}

void BindDialogs(ui::Ui& ui) {
  State().Ui = &ui;
  TheForms();
  TheSaveAsDialog();
}

}  // namespace

AdminWindowFixture::AdminWindowFixture(db::Backend backend) : site_(BuildSite, backend) {
  // setPath affects only QSettings objects made later, so it comes before the Ui and the window.
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                     QString::fromStdString(site_.dir().string()));
  ui_ = std::make_unique<qt::QtUi>("mdg-admin-tests-" + std::to_string(::getpid()));
  Open();
}

AdminWindowFixture::~AdminWindowFixture() {
  // The order matters: the window holds references to the Ui and the client, and the forms unload
  // while their Ui still exists. The dialogs then move to Parking() before ui_ is destroyed.
  window_.reset();
  TheForms().MainView().Unload();
  TheForms().Warning().Unload();
  TheForms().Progress().Unload();
  BindDialogs(Parking());
  State().Component = nullptr;
  State().Parent.reset();
  State().SaveAsParent.reset();
  State().NTConnection.reset();
  client_.reset();
  ui_.reset();
}

void AdminWindowFixture::Open() {
  admin::AdminSession session = admin::LogOn(site_.Options());
  client_ = std::make_shared<admin::ObservedHostClient>(session.host_client);
  State().NTConnection = client_;
  BindDialogs(*ui_);
  window_ = std::make_unique<admin::AdminWindow>(*ui_, session.site.database_file, client_,
                                                 std::move(session.site_connection));
  window_->show();
  QApplication::processEvents();
}

void AdminWindowFixture::Reopen() {
  // Destroying a visible window sends no close event, so close() comes first. The site and the Ui
  // carry over, while Open makes a new client.
  window_->close();
  window_.reset();
  Open();
}

Long AdminWindowFixture::ZoneId(long controller, int index) {
  return site_.owner()
      .Query(
          "SELECT AccessZoneID FROM ControllerStdAccesszones WHERE ControllerID = ? AND "
          "AccessZoneIndex = ?",
          {db::Value(controller), db::Value(index)})["AccessZoneID"]
      .AsLong();
}

std::unique_ptr<QTimer> AdminWindowFixture::WhenModal(std::function<void(QWidget* modal)> action,
                                                      bool every) {
  auto poll = std::make_unique<QTimer>();
  QTimer* timer = poll.get();
  // A zero-interval timer also fires inside a modal window's own event loop, so the handle must be
  // made before the call that blocks.
  QObject::connect(timer, &QTimer::timeout, timer, [timer, action, every] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    // Stopped before the action, so that an event loop run by the action cannot start it a second
    // time.
    if (!every) timer->stop();
    action(modal);
  });
  timer->start(0);
  return poll;
}

void AdminWindowFixture::Press(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  window_->activateWindow();
  // This records a failure without returning, so the key is still sent.
  if (!QTest::qWaitForWindowActive(window_.get())) ADD_FAILURE() << "the window is not active";
  target->setFocus();
  QTest::keyClick(target, key, modifiers);
}

QString AdminWindowFixture::LogText() const {
  return window_->log()->toPlainText();
}

}  // namespace mdg::testing
