/*
 * Asks the operator which site database to open, through a file dialog and through the message box
 * shown after a failed log-on. The box leads into the file dialog and comes back when that is
 * cancelled, so the caller gets an answer only once a choice is final.
 */
#include "SiteChooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace mdg::admin {

std::optional<std::string> ChooseSiteFile(QWidget* parent, const std::string& current) {
  const QString file = QFileDialog::getOpenFileName(
      parent, QObject::tr("Open site"), QFileInfo(QString::fromStdString(current)).absolutePath(),
      QObject::tr("Site databases (*.db *.sqlite *.sqlite3);;All files (*)"));
  if (file.isEmpty()) return std::nullopt;
  return file.toStdString();
}

LogOnAnswer AskAfterFailedLogOn(QWidget* parent, const std::string& why,
                                const std::string& current_file) {
  for (;;) {
    QMessageBox box(
        QMessageBox::Critical, QObject::tr("Cannot log on"),
        QObject::tr("The site cannot be opened.\n\n%1").arg(QString::fromStdString(why)),
        QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("logOnFailed"));
    QPushButton* retry = box.addButton(QMessageBox::Retry);
    QPushButton* open = box.addButton(QObject::tr("&Open site..."), QMessageBox::ActionRole);
    box.addButton(QObject::tr("&Quit"), QMessageBox::RejectRole);
    box.setDefaultButton(retry);
    box.exec();
    if (box.clickedButton() == retry) return {LogOnAnswer::Choice::kRetry, {}};
    // Escape and the window's close button count as the reject button, so whatever is neither
    // Retry nor Open ends in Quit.
    if (box.clickedButton() != open) return {LogOnAnswer::Choice::kQuit, {}};
    if (std::optional<std::string> file = ChooseSiteFile(parent, current_file)) {
      return {LogOnAnswer::Choice::kOpenSite, *file};
    }
  }
}

}  // namespace mdg::admin
