// Placeholders for a list of bound values: "?, ?, ?" for an IN (...) whose
// length is known only at run time. The values themselves are always bound.
#pragma once

#include <cstddef>
#include <string>

namespace mdg::db {

// n placeholders joined by ", "; "" for n = 0.
inline std::string Placeholders(std::size_t n) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += i == 0 ? "?" : ", ?";
  return text;
}

}  // namespace mdg::db
