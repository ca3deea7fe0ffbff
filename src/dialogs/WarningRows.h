// What the warning dialog's checks share: turning database values into the
// cells of a list view row, and the comma-separated ID lists they pass on.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/controls/ListView.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/errors/Convert.h"

namespace mdg::warning_rows {

// The value as the column holds it, numbers in decimal; NULL raises 94.
std::string Cell(const db::Value& value);
// As Cell, but NULL gives an empty cell.
std::string CellOrEmpty(const db::Value& value);

// The operator's name for the row's function (CustomizedFunctionName unless
// it is empty, then FunctionName) and for its category likewise.
std::string FunctionName(const db::Recordset& rs);
std::string FunctionCategory(const db::Recordset& rs);

// Adds a row: the first cell is the item's text, the others its sub-items.
void AddRow(controls::ListView& list, std::initializer_list<std::string> cells);

// The last row of a capped list (FirstRows in the procedures): "... and N
// more" when the procedure's TotalRows counts more rows than it returned.
void AddRemainderRow(controls::ListView& list, long shown, const db::OutputValues& outputs);
std::string RemainderText(long more);

// A controller has this many function group index slots (not 256).
inline constexpr Long kFunctionGroupIndexSlots = 255;

// The single value of a Count(*) query, held as a controller's count of
// index slots is: one above 255 cannot be held (error 6).
Byte SlotCount(db::Connection& db, const std::string& sql, const db::Args& args);

// The master door groups that hold a door group, in the order returned.
std::vector<Long> MasterDoorGroupsOf(db::Connection& db, Long door_group_id);

// IDs collected from rows and passed on as "1,2,3".
class IdList {
 public:
  IdList() = default;
  explicit IdList(std::string start) : text_(std::move(start)) {}
  void Append(Long id) { text_ += "," + std::to_string(id); }
  // The text without the leading "," that the first append left.
  std::string Text() const;
  bool Empty() const { return text_.empty(); }
  const std::string& Raw() const { return text_; }

 private:
  std::string text_;
};

// The IDs of a caller's list ("1, 2,3"), for statements that take one ID at a
// time. An element that is not a number (empty, or blanks inside) fails as
// the statement built from it would.
std::vector<Long> SplitIds(const std::string& list);

}  // namespace mdg::warning_rows
