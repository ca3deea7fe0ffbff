/*
 * Lays out text cells in two passes: PrintTable first measures the whole table, then hands each
 * line with the finished widths to PrintTableLine. The latter also works alone with widths chosen
 * beforehand.
 */
#include "TextTable.h"

#include <algorithm>
#include <ostream>

#include "platform/errors/Convert.h"

namespace mdg::cli {

void PrintTable(const TextTable& table, std::ostream& out, const std::string& indent) {
  std::vector<std::size_t> widths;
  for (const auto& cells : table) {
    // Lines may differ in length; the widths grow to the longest one seen so far.
    if (widths.size() < cells.size()) widths.resize(cells.size(), 0);
    for (std::size_t c = 0; c < cells.size(); ++c) {
      widths[c] = std::max(widths[c], CharLength(cells[c]));
    }
  }
  for (const auto& cells : table) PrintTableLine(cells, widths, out, indent);
}

void PrintTableLine(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths,
                    std::ostream& out, const std::string& indent) {
  out << indent;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    out << cells[c];
    if (c + 1 == cells.size()) break;
    const std::size_t length = CharLength(cells[c]);
    // A cell wider than its column, or beyond the given widths, uses its own length. This keeps
    // the unsigned subtraction below from wrapping around.
    const std::size_t width = c < widths.size() ? std::max(widths[c], length) : length;
    // Two blanks separate columns: width 10 and length 4 give 8 blanks.
    out << std::string(width - length + 2, ' ');
  }
  out << "\n";
}

}  // namespace mdg::cli
