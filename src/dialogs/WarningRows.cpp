/*
 * Turns recordset values into list view rows and converts ID lists between text and numbers for
 * the warning checks. A check reads values through Cell or its variants, hands them to AddRow, and
 * closes a capped list with the remainder row. Errors are not caught here, so a bad value ends the
 * check that asked for it.
 */
#include "dialogs/WarningRows.h"

#include <cstdint>

#include "platform/errors/Error.h"

namespace mdg::warning_rows {

namespace {

// Only an empty text falls back to the plain column; a NULL customized name goes to Cell and fails
// there.
std::string Preferred(const db::Recordset& rs, const char* customized, const char* plain) {
  const db::Value& c = rs[customized];
  if (c.IsText() && c.text().empty()) return Cell(rs[plain]);
  return Cell(c);
}

}  // namespace

std::string Cell(const db::Value& value) {
  return value.AsString();
}

std::string CellOrEmpty(const db::Value& value) {
  return value.IsNull() ? std::string() : value.AsString();
}

std::string FunctionName(const db::Recordset& rs) {
  return Preferred(rs, "CustomizedFunctionName", "FunctionName");
}

std::string FunctionCategory(const db::Recordset& rs) {
  return Preferred(rs, "CustomizedFunctionCategoryName", "FunctionCategoryName");
}

// Needs at least one cell, because the first is read unchecked.
void AddRow(controls::ListView& list, std::initializer_list<std::string> cells) {
  auto it = cells.begin();
  controls::ListItem& item = list.Add("", *it);
  int sub = 1;
  for (++it; it != cells.end(); ++it) item.SetSubItems(sub++, *it);
}

std::string RemainderText(long more) {
  return "... and " + std::to_string(more) + " more";
}

void AddRemainderRow(controls::ListView& list, long shown, const db::OutputValues& outputs) {
  const db::Value& total = db::OutputByName(outputs, "TotalRows");
  // A NULL total adds no row. With 130 rows in total and 100 shown, the text is "... and 30 more".
  if (total.IsNull() || total.AsLong() <= shown) return;
  AddRow(list, {RemainderText(total.AsLong() - shown)});
}

Byte SlotCount(db::Connection& db, const std::string& sql, const db::Args& args) {
  db::Recordset rs = db.Query(sql, args);
  // Count(*) always answers one row of one value.
  const Byte count = rs.Rows().at(0).at(0).AsByte();
  rs.Close();
  return count;
}

std::vector<Long> MasterDoorGroupsOf(db::Connection& db, Long door_group_id) {
  std::vector<Long> ids;
  db::Recordset rs = db.Call("SL_MDG_FetchMasterDoorGroupsByDG", {door_group_id});
  for (; !rs.IsEOF(); rs.MoveNext()) ids.push_back(rs["MasterDoorGroupID"].AsLong());
  rs.Close();
  return ids;
}

std::string IdList::Text() const {
  // ",4,9" becomes "4,9"; text without a leading comma is returned unchanged.
  if (!text_.empty() && text_.front() == ',') return text_.substr(1);
  return text_;
}

std::vector<Long> SplitIds(const std::string& list) {
  std::vector<Long> ids;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = list.find(',', start);
    const std::string element =
        Trim(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    // Digits only, so a minus sign fails too. An empty list or a trailing comma also fails, since
    // each yields an empty element.
    if (element.empty() || element.find_first_not_of("0123456789") != std::string::npos) {
      Raise(err::kDatabaseError, "Incorrect syntax: '" + element + "' is not an ID");
    }
    std::int64_t id = 0;
    for (char ch : element) {
      id = id * 10 + (ch - '0');
      // Testing after each digit stops the 64-bit id just past the 32-bit limit, so it cannot
      // itself overflow on a long element.
      if (id > INT32_MAX) Raise(err::kOverflow);
    }
    ids.push_back(CLng(id));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return ids;
}

}  // namespace mdg::warning_rows
