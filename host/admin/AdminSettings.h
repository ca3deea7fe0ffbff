// Where the admin window keeps what it remembers for the user (its size,
// its dividers, the view last shown): mdg-admin.ini in the user's config
// folder for the tools, ~/.config/mdg (or $XDG_CONFIG_HOME/mdg).
#pragma once

#include <QSettings>
#include <memory>

namespace mdg::admin {

inline std::unique_ptr<QSettings> AdminSettings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("mdg"), QStringLiteral("mdg-admin"));
}

}  // namespace mdg::admin
