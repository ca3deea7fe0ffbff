// The admin window's menu bar: every request can be made from the keyboard.
//
// Enter and Del act on the master door group list only (with the focus in
// the filter box they edit the text); the other shortcuts work anywhere in
// the window.
#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTreeView>

#include "AdminWindow.h"
#include "FilteredList.h"
#include "SiteChooser.h"

namespace mdg::admin {

namespace {

// A menu item that runs the window's function.
QAction* Item(QMenu* menu, const QString& text, AdminWindow* window, void (AdminWindow::*run)(),
              const QList<QKeySequence>& keys = {}) {
  QAction* action = menu->addAction(text);
  action->setShortcuts(keys);
  QObject::connect(action, &QAction::triggered, window, [window, run] { (window->*run)(); });
  return action;
}

}  // namespace

void AdminWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu(tr("&File"));
  open_site_action_ =
      Item(file, tr("&Open site..."), this, &AdminWindow::OpenSite, {QKeySequence::Open});
  file->addSeparator();
  QAction* quit = file->addAction(tr("&Quit"));
  quit->setShortcuts(QKeySequence::Quit);
  connect(quit, &QAction::triggered, this, &QWidget::close);

  QMenu* group = menuBar()->addMenu(tr("&Group"));
  new_ = Item(group, tr("&New..."), this, &AdminWindow::NewGroup,
              {QKeySequence(Qt::CTRL | Qt::Key_N)});
  properties_ = Item(group, tr("&Properties..."), this, &AdminWindow::ShowProperties,
                     {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  delete_ = Item(group, tr("&Delete"), this, &AdminWindow::DeleteGroup, {QKeySequence::Delete});
  save_as_ = Item(group, tr("Save &As..."), this, &AdminWindow::SaveAsGroup);
  group->addSeparator();
  refresh_ =
      Item(group, tr("&Refresh"), this, &AdminWindow::RefreshAll, {QKeySequence(Qt::Key_F5)});
  for (QAction* on_list : {properties_, delete_}) {
    on_list->setShortcutContext(Qt::WidgetShortcut);
    groups_->view()->addAction(on_list);
  }

  QMenu* help = menuBar()->addMenu(tr("&Help"));
  Item(help, tr("&About mdg-admin"), this, &AdminWindow::About);
}

void AdminWindow::OpenSite() {
  if (!open_site_) return;
  if (const std::optional<std::string> file = ChooseSiteFile(this, database_file_)) {
    open_site_(*file);
  }
}

void AdminWindow::About() {
  QMessageBox::about(this, tr("About mdg-admin"),
                     tr("<b>mdg-admin</b> %1<p>The admin window over a site's master door "
                        "groups, their door groups and the controllers that hold them.<p>Site: %2")
                         .arg(QStringLiteral(MDG_VERSION),
                              QString::fromStdString(database_file_).toHtmlEscaped()));
}

}  // namespace mdg::admin
