#include "TextTable.h"

#include <algorithm>
#include <ostream>

#include "platform/errors/Convert.h"

namespace mdg::cli {

void PrintTable(const TextTable& table, std::ostream& out, const std::string& indent) {
  std::vector<std::size_t> widths;
  for (const auto& cells : table) {
    if (widths.size() < cells.size()) widths.resize(cells.size(), 0);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      widths[c] = std::max(widths[c], CharLength(cells[c]));
    }
  }
  for (const auto& cells : table) {
    out << indent;
    for (std::size_t c = 0; c < cells.size(); ++c) {
      out << cells[c];
      if (c + 1 < cells.size()) out << std::string(widths[c] - CharLength(cells[c]) + 2, ' ');
    }
    out << "\n";
  }
}

}  // namespace mdg::cli
