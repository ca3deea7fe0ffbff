// The statements are written with SQLite's placeholders: `?` (the next
// number) and `?N` (number N). PostgreSQL numbers them `$N`. This rewrites
// the placeholders outside quoted text, identifiers and comments, the way
// SQLite numbers them: a bare `?` takes one more than the largest number
// given so far.
#pragma once

#include <string>
#include <string_view>

namespace mdg::db {

struct NumberedStatement {
  std::string text;
  // The largest placeholder number: the values the statement takes.
  int parameters = 0;
};

NumberedStatement NumberPlaceholders(std::string_view sql);

}  // namespace mdg::db
