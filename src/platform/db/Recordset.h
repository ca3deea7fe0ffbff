// A forward-only, read-only set of rows, as a query or a procedure returns it.
//
// Rows are read with IsEOF()/MoveNext(); fields are found by name, ignoring
// case. Reading a field when there is no current row raises error 3021.
// A Recordset owns its rows; it does not keep the connection busy.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Value.h"

namespace mdg::db {

using Row = std::vector<Value>;

class Recordset {
 public:
  Recordset() = default;
  Recordset(std::vector<std::string> columns, std::vector<Row> rows);

  bool IsEOF() const { return closed_ || pos_ >= rows_.size(); }
  void MoveNext();
  // The number of rows (a static cursor's RecordCount).
  long RecordCount() const { return static_cast<long>(rows_.size()); }
  void Close() { closed_ = true; }
  bool IsClosed() const { return closed_; }

  // The field of the current row; raises error 3265 when no column has that name.
  const Value& Field(std::string_view name) const;
  const Value& operator[](std::string_view name) const { return Field(name); }
  bool HasColumn(std::string_view name) const { return ColumnIndex(name) >= 0; }

  const std::vector<std::string>& Columns() const { return columns_; }
  const std::vector<Row>& Rows() const { return rows_; }

 private:
  int ColumnIndex(std::string_view name) const;

  std::vector<std::string> columns_;
  std::vector<Row> rows_;
  std::size_t pos_ = 0;
  bool closed_ = false;
};

// The row a query read row by row hands to its callback
// (Connection::ForEachRow): fields by name, ignoring case, as in a
// Recordset. It refers to the reader's row and is valid during the callback
// only.
class RowView {
 public:
  RowView(const std::vector<std::string>& columns, const Row& row)
      : columns_(&columns), row_(&row) {}
  // Raises error 3265 when no column has that name.
  const Value& Field(std::string_view name) const;
  const Value& operator[](std::string_view name) const { return Field(name); }
  const std::vector<std::string>& Columns() const { return *columns_; }
  const Row& Values() const { return *row_; }

 private:
  const std::vector<std::string>* columns_;
  const Row* row_;
};

using RowCallback = std::function<void(const RowView&)>;

// Output values of a procedure call, by parameter name (e.g. "return_value").
struct OutputValue {
  std::string name;
  Value value;
};
using OutputValues = std::vector<OutputValue>;

// The value of the named output, or NULL when the procedure did not set it.
const Value& OutputByName(const OutputValues& outputs, std::string_view name);
void SetOutput(OutputValues& outputs, std::string_view name, Value value);

bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace mdg::db
