/*
 * Turns ID text into numbers, and numbers into numbered placeholders with bound values.
 * ParseIdList checks every character before it cuts the text at commas; ParseElement then judges
 * each piece. IdListSql appends IDs behind its scalars, so a placeholder's number is the position
 * of its value in args_.
 */
#include "database/procedures/IdList.h"

#include <cstdint>

#include "platform/errors/Error.h"

namespace mdg::database {

namespace {

[[noreturn]] void Refuse(std::string_view why) {
  Raise(err::kDatabaseError, "The ID list is refused: " + std::string(why));
}

// One element between commas: blanks, then digits, then blanks.
Long ParseElement(std::string_view element) {
  std::size_t i = 0;
  while (i < element.size() && element[i] == ' ') ++i;
  std::int64_t value = 0;
  bool overflow = false;
  const std::size_t first_digit = i;
  for (; i < element.size() && element[i] >= '0' && element[i] <= '9'; ++i) {
    value = value * 10 + (element[i] - '0');
    if (value > INT32_MAX) {
      overflow = true;
      value = INT32_MAX;  // keeps the sum small; the element is refused below
    }
  }
  const std::size_t digits = i - first_digit;
  while (i < element.size() && element[i] == ' ') ++i;
  if (i != element.size()) Refuse("an element holds more than one number");
  // -1 cannot clash with a real ID, since ParseIdList refuses a minus sign beforehand; it drops
  // this value.
  if (digits == 0) return -1;  // an empty element
  // Raised last, so "9999999999 1" is refused for its two numbers, not as an overflow.
  if (overflow) Raise(err::kOverflow);
  return static_cast<Long>(value);
}

}  // namespace

std::vector<Long> ParseIdList(std::string_view text) {
  for (char ch : text) {
    if (!(ch >= '0' && ch <= '9') && ch != ',' && ch != ' ') {
      Refuse("it may hold only decimal digits, commas and blanks");
    }
  }
  std::vector<Long> ids;
  std::size_t start = 0;
  // With <=, the empty element after a final comma is still visited: for "1," start goes 0, 2, 3.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const Long id = ParseElement(text.substr(start, comma - start));
    if (id >= 0) ids.push_back(id);
    start = comma + 1;
  }
  return ids;
}

IdListSql::IdListSql(std::string_view sql, db::Args scalars)
    : sql_(sql), args_(std::move(scalars)) {}

IdListSql& IdListSql::List(std::string_view name, const std::vector<Long>& ids) {
  std::string placeholders;
  for (Long id : ids) {
    args_.emplace_back(id);
    if (!placeholders.empty()) placeholders += ", ";
    // The size is read after the append: with one scalar, IDs 7 and 9 give "?2, ?3".
    placeholders += "?" + std::to_string(args_.size());
  }
  if (placeholders.empty()) placeholders = "NULL";
  const std::string mark = "{" + std::string(name) + "}";
  std::size_t at = sql_.find(mark);
  if (at == std::string::npos) {
    Raise(err::kDatabaseError, "The statement has no list named " + std::string(name));
  }
  for (; at != std::string::npos; at = sql_.find(mark, at + placeholders.size())) {
    sql_.replace(at, mark.size(), placeholders);
  }
  return *this;
}

}  // namespace mdg::database
