// The project's strings are UTF-8 std::string; Qt's are QString.
#pragma once

#include <QString>
#include <string>

namespace mdg::qt {

inline QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace mdg::qt
