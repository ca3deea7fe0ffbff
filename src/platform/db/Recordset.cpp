/*
 * Reads rows and procedure outputs by name. Recordset and RowView share one column search, so both
 * ignore ASCII case and raise the same error for an unknown column. A Recordset's position starts
 * at the first row and moves only forward; closing it counts as the end. Output values live in a
 * plain list that is searched from the front.
 */
#include "platform/db/Recordset.h"

#include "platform/errors/Error.h"

namespace mdg::db {

namespace {

// Column and parameter names are ASCII: folded without the locale.
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

namespace {

int ColumnIndexOf(const std::vector<std::string>& columns, std::string_view name) {
  // When two columns share a name, the first one wins.
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (EqualsNoCase(columns[i], name)) return static_cast<int>(i);
  }
  return -1;
}

// The column's index; raises error 3265 when no column has that name.
std::size_t RequireColumn(const std::vector<std::string>& columns, std::string_view name) {
  const int i = ColumnIndexOf(columns, name);
  if (i < 0) {
    Raise(3265,
          "Item cannot be found in the collection corresponding to the requested name or "
          "ordinal: " +
              std::string(name));
  }
  return static_cast<std::size_t>(i);
}

}  // namespace

Recordset::Recordset(std::vector<std::string> columns, std::vector<Row> rows)
    : columns_(std::move(columns)), rows_(std::move(rows)) {}

void Recordset::MoveNext() {
  // Raising here keeps pos_ from passing rows_.size(); it also applies after Close().
  if (IsEOF()) Raise(3021, "Either BOF or EOF is True, or the current record has been deleted.");
  ++pos_;
}

int Recordset::ColumnIndex(std::string_view name) const {
  return ColumnIndexOf(columns_, name);
}

const Value& Recordset::Field(std::string_view name) const {
  // The column is checked before the row, so an unknown name raises 3265 even at the end of the
  // rows.
  const std::size_t i = RequireColumn(columns_, name);
  if (IsEOF()) Raise(3021, "Either BOF or EOF is True, or the current record has been deleted.");
  return rows_[pos_][i];
}

const Value& RowView::Field(std::string_view name) const {
  return (*row_)[RequireColumn(*columns_, name)];
}

const Value& OutputByName(const OutputValues& outputs, std::string_view name) {
  // Static, so the returned reference outlives the call.
  static const Value kNull;
  for (const auto& o : outputs) {
    if (EqualsNoCase(o.name, name)) return o.value;
  }
  return kNull;
}

void SetOutput(OutputValues& outputs, std::string_view name, Value value) {
  for (auto& o : outputs) {
    if (EqualsNoCase(o.name, name)) {
      // A repeated name replaces the value and keeps the spelling first used.
      o.value = std::move(value);
      return;
    }
  }
  // Appending may move the list's elements, which invalidates references OutputByName returned
  // earlier.
  outputs.push_back({std::string(name), std::move(value)});
}

}  // namespace mdg::db
