// Tables on the terminal: the first line holds the column headers, and each
// column is as wide as its widest cell (counted in characters, not bytes).
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace mdg::cli {

using TextTable = std::vector<std::vector<std::string>>;

// Writes each line after indent; the last cell of a line is not padded.
void PrintTable(const TextTable& table, std::ostream& out, const std::string& indent);
// Writes one line in columns of the given widths (at least each cell's), for
// tables printed as their rows are read.
void PrintTableLine(const std::vector<std::string>& cells, const std::vector<std::size_t>& widths,
                    std::ostream& out, const std::string& indent);

}  // namespace mdg::cli
