// mdg-admin: the reference host's admin window.
//
//   mdg-admin [--db SITE] [--operator NAME] [--customize]
//
// Without --db it opens the default site (MDG_DB, the tools' config file,
// else the demo site, created when missing as `mdg demo` does); without
// --operator it logs on as the site's first operator. A site that cannot be
// opened is told in a message box that offers to try again, to open another
// site or to quit; File > Open site... changes sites while it runs.
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "AdminLogOn.h"
#include "AdminSite.h"
#include "AdminWindow.h"
#include "ObservedHostClient.h"
#include "SiteChooser.h"
#include "component/SaveAsDialog.h"
#include "database/Catalog.h"
#include "dialogs/Forms.h"
#include "host/client/CommonLibrary.h"
#include "host/client/HostClient.h"
#include "host/client/SiteLocation.h"
#include "platform/errors/Error.h"
#include "platform/util/HeapPolicy.h"
#include "qt/QtLocalizer.h"
#include "qt/QtUi.h"
#include "services/ComponentState.h"

namespace {

using namespace mdg;

admin::AdminOptions ParseOptions(const QCoreApplication& app) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("The admin window over a site's master door groups."));
  parser.addHelpOption();
  parser.addVersionOption();
  const QCommandLineOption db({"d", "db"},
                              QStringLiteral("The site: its database file, or a PostgreSQL "
                                             "connection string (default: $MDG_DB, the db "
                                             "line of ~/.config/mdg/mdg.conf, else the demo "
                                             "site, created when missing)."),
                              QStringLiteral("SITE"));
  const QCommandLineOption operator_name(
      {"o", "operator"},
      QStringLiteral("The operator to log on as (default: the site's first operator)."),
      QStringLiteral("NAME"));
  const QCommandLineOption customize(
      QStringLiteral("customize"),
      QStringLiteral("Let the dialogs offer customisation mode (right click)."));
  parser.addOptions({db, operator_name, customize});
  parser.process(app);
  return {parser.value(db).toStdString(), parser.value(operator_name).toStdString(),
          parser.isSet(customize)};
}

// Gives the dialogs the Qt customisation controls for as long as it lives.
class Customization {
 public:
  Customization(qt::QtUi& ui, Forms& forms, FSaveAs& save_as) : forms_(forms), save_as_(save_as) {
    qt::EquipForCustomization(forms.MainView(), ui, layouts_);
    qt::EquipForCustomization(forms.Warning(), ui, layouts_);
    qt::EquipForCustomization(save_as, ui, layouts_);
  }
  // The dialogs outlive the Ui: they go back to controls that do nothing.
  ~Customization() {
    forms_.MainView().SetCustomizationControls(nullptr, nullptr);
    forms_.Warning().SetCustomizationControls(nullptr, nullptr);
    save_as_.SetCustomizationControls(nullptr, nullptr);
  }
  Customization(const Customization&) = delete;
  Customization& operator=(const Customization&) = delete;

 private:
  qt::LayoutStore layouts_;
  Forms& forms_;
  FSaveAs& save_as_;
};

// Runs the window over the session until it closes; reopen is set when the
// operator asked for another site.
int Run(QApplication& app, admin::AdminSession& session, std::optional<std::string>& reopen) {
  const admin::AdminSite& site = session.site;
  const std::shared_ptr<hostapp::HostClient> host_client = session.host_client;
  auto client = std::make_shared<admin::ObservedHostClient>(host_client);
  // One lock per site and user, shared with mdg.
  qt::QtUi ui(hostapp::InstanceLockName("mdg", site.settings.site));
  ComponentState& state = State();
  state.Ui = &ui;
  state.NTConnection = client;

  int status = 0;
  {
    FSaveAs& save_as = TheSaveAsDialog();
    Customization customization(ui, TheForms(), save_as);
    ui.SetActivateHandler(save_as, [&save_as] { save_as.Form_Activate(); });
    admin::AdminWindow window(ui, site.database_file, client, std::move(session.site_connection));
    window.SetOpenSiteHandler([&](const std::string& file) {
      reopen = file;
      // A save in progress keeps the window, and the site, open.
      if (!window.close()) reopen.reset();
    });
    host_client->SetHelpHandler([&window](Integer, const std::string& text) {
      QMessageBox::information(&window, QObject::tr("Help"), QString::fromStdString(text));
    });
    window.show();
    status = app.exec();
    host_client->SetHelpHandler(nullptr);
    ui.SetActivateHandler(save_as, nullptr);
  }
  state.Component = nullptr;
  state.Parent.reset();
  state.SaveAsParent.reset();
  state.NTConnection.reset();
  state.Ui = nullptr;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  mdg::util::KeepFreedMemoryForReuse();
  QCoreApplication::setApplicationName(QStringLiteral("mdg-admin"));
  QCoreApplication::setApplicationVersion(QStringLiteral(MDG_VERSION));
  admin::AdminOptions options;
  {
    // The command line is read before anything needs a display: --help,
    // --version and a wrong option are answered on a bare terminal too.
    QCoreApplication command_line(argc, argv);
    options = ParseOptions(command_line);
  }
  QApplication app(argc, argv);
  try {
    database::InstallCatalog();
    for (;;) {
      std::optional<admin::AdminSession> session =
          admin::LogOnOrAsk(options, [&options](const std::string& why) {
            std::cerr << "mdg-admin: " << why << "\n";
            return admin::AskAfterFailedLogOn(nullptr, why, options.database_file);
          });
      if (!session) return 1;
      std::optional<std::string> reopen;
      const int status = Run(app, *session, reopen);
      session.reset();
      if (!reopen) return status;
      options.database_file = *reopen;
    }
  } catch (const std::exception& e) {
    std::cerr << "mdg-admin: " << e.what() << "\n";
    QMessageBox::critical(nullptr, QStringLiteral("mdg-admin"), QString::fromUtf8(e.what()));
  }
  return 1;
}
