// mdg-admin-screenshots: the README's pictures, taken from the real windows.
//
//   mdg-admin-screenshots --db FILE --out DIR
//
// Opens the admin window on the site as mdg-admin does and saves, as PNG
// files in DIR: the main window (main-window.png), the properties dialog of
// a group (properties.png), the deletion warning of a group with
// credentials (warning.png) and the controllers view (capacity.png). It
// changes nothing on the site: every dialog is cancelled. Run it under a
// display (scripts/screenshots.sh runs it under a virtual one).
#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <iostream>
#include <memory>

#include "AdminLogOn.h"
#include "AdminWindow.h"
#include "ControllersView.h"
#include "FilteredList.h"
#include "ObservedHostClient.h"
#include "component/SaveAsDialog.h"
#include "database/Catalog.h"
#include "dialogs/Forms.h"
#include "host/client/SiteLocation.h"
#include "qt/FormWindow.h"
#include "qt/QtUi.h"
#include "services/ComponentState.h"

namespace {

using namespace mdg;

// The demo site's group shown: one with door groups on several controllers
// and credentials, so that every picture has something to show.
constexpr Long kShownGroup = 2;

void Settle() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

bool Save(QWidget* window, const QDir& out, const QString& name) {
  Settle();
  const bool saved = window != nullptr && window->grab().save(out.filePath(name), "PNG");
  std::cout << (saved ? "saved " : "could not save ") << out.filePath(name).toStdString() << "\n";
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setStyle(QStringLiteral("Fusion"));
  QCommandLineParser parser;
  const QCommandLineOption db(QStringLiteral("db"), QStringLiteral("The site."),
                              QStringLiteral("FILE"));
  const QCommandLineOption out_dir(QStringLiteral("out"), QStringLiteral("Where the pictures go."),
                                   QStringLiteral("DIR"));
  parser.addOptions({db, out_dir});
  parser.addHelpOption();
  parser.process(app);
  if (!parser.isSet(db) || !parser.isSet(out_dir)) parser.showHelp(2);
  const QDir out(parser.value(out_dir));
  // The user's own window settings stay as they are.
  QTemporaryDir settings;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());

  int failures = 0;
  try {
    database::InstallCatalog();
    admin::AdminSession session = admin::LogOn({parser.value(db).toStdString(), "", false});
    auto client = std::make_shared<admin::ObservedHostClient>(session.host_client);
    qt::QtUi ui(hostapp::InstanceLockName("mdg", session.site.settings.site));
    State().Ui = &ui;
    State().NTConnection = client;
    TheForms();
    TheSaveAsDialog();
    {
      admin::AdminWindow window(ui, session.site.database_file, client,
                                std::move(session.site_connection));
      window.resize(1100, 720);
      window.show();
      window.groups()->Select(kShownGroup);
      failures += !Save(&window, out, "main-window.png");

      window.ShowProperties();
      qt::FormWindow* properties = ui.WindowOf(TheForms().MainView());
      failures += !Save(properties, out, "properties.png");
      if (properties != nullptr) properties->close();
      Settle();

      // The deletion warning lists what a deletion would take; No leaves it.
      QTimer grab_warning;
      QObject::connect(&grab_warning, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        grab_warning.stop();
        failures += !Save(modal, out, "warning.png");
        for (QPushButton* b : modal->findChildren<QPushButton*>()) {
          if (b->isVisible() && b->text() == "No") return b->click();
        }
        modal->close();
      });
      grab_warning.start(50);
      window.check()->setCurrentIndex(0);
      window.RunCheck();
      grab_warning.stop();

      window.tabs()->setCurrentWidget(window.controllers());
      failures += !Save(&window, out, "capacity.png");
      window.close();
    }
    TheForms().MainView().Unload();
    TheForms().Warning().Unload();
    State().NTConnection.reset();
    State().Ui = nullptr;
  } catch (const std::exception& e) {
    std::cerr << "mdg-admin-screenshots: " << e.what() << "\n";
    return 1;
  }
  return failures == 0 ? 0 : 1;
}
