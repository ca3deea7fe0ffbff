// The admin window's questions about which site to work on.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "AdminLogOn.h"

class QWidget;

namespace mdg::admin {

// The file dialog for a site database file; nothing when cancelled.
std::optional<std::string> ChooseSiteFile(QWidget* parent, const std::string& current);

// After a failed log-on: says why and offers Retry, Open site... and Quit.
// Open site... that is cancelled asks again.
LogOnAnswer AskAfterFailedLogOn(QWidget* parent, const std::string& why,
                                const std::string& current_file);

}  // namespace mdg::admin
