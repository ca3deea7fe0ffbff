/*
 * Scans the SQL once from left to right, copying it into the result and rewriting placeholders on
 * the way. Quoted runs and comments are copied whole, so a ? inside them stays as it is. The
 * largest number so far is kept in the result and decides what the next bare ? gets.
 */
#include "platform/db/NumberedPlaceholders.h"

#include <cctype>

namespace mdg::db {

namespace {

bool IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Copies a quoted run (quote character q, doubled to escape) from sql[i].
std::size_t CopyQuoted(std::string_view sql, std::size_t i, std::string& out) {
  const char q = sql[i];
  out += sql[i++];
  while (i < sql.size()) {
    out += sql[i];
    if (sql[i++] == q) {
      // A doubled quote does not end the run: 'it''s ?' is copied as one piece.
      if (i < sql.size() && sql[i] == q) {
        out += sql[i++];
        continue;
      }
      break;
    }
  }
  return i;
}

}  // namespace

NumberedStatement NumberPlaceholders(std::string_view sql) {
  NumberedStatement result;
  std::string& out = result.text;
  out.reserve(sql.size() + 16);
  std::size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      i = CopyQuoted(sql, i, out);
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const std::size_t end = sql.find('\n', i);
      const std::size_t stop = end == std::string_view::npos ? sql.size() : end;
      out.append(sql.substr(i, stop - i));
      i = stop;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const std::size_t end = sql.find("*/", i + 2);
      const std::size_t stop = end == std::string_view::npos ? sql.size() : end + 2;
      out.append(sql.substr(i, stop - i));
      i = stop;
    } else if (c == '?') {
      ++i;
      int number = 0;
      if (i < sql.size() && IsDigit(sql[i])) {
        // The bound keeps number below 1000000, so it cannot overflow int.
        while (i < sql.size() && IsDigit(sql[i]) && number < 100000) {
          number = number * 10 + (sql[i++] - '0');
        }
      } else {
        number = result.parameters + 1;
      }
      // For "?, ?5, ?" this yields $1, $5, $6 and parameters = 6.
      if (number > result.parameters) result.parameters = number;
      out += '$';
      out += std::to_string(number);
    } else {
      out += c;
      ++i;
    }
  }
  return result;
}

}  // namespace mdg::db
