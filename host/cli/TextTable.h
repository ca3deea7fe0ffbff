// Tables on the terminal: the first line holds the column headers, and each
// column is as wide as its widest cell (counted in characters, not bytes).
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace mdg::cli {

using TextTable = std::vector<std::vector<std::string>>;

// Writes each line after indent; the last cell of a line is not padded.
void PrintTable(const TextTable& table, std::ostream& out, const std::string& indent);

}  // namespace mdg::cli
