// Helpers the core procedures use to read their arguments.
//
// A procedure receives its arguments in order, as the caller bound them. The
// readers below check the count and convert each argument, raising the
// run-time error a wrong value deserves (94 for NULL, 6 for a number that
// does not fit, 13 for text that is not a number).
//
// ID lists that arrive as text ("1,2,3") are split by IdList.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/db/Connection.h"

namespace mdg::database {

// Raises an error unless exactly `count` arguments were given.
void RequireArgCount(std::string_view procedure, const db::Args& args, std::size_t count);

// Raises an error unless `least` to `most` arguments were given.
void RequireArgCount(std::string_view procedure, const db::Args& args, std::size_t least,
                     std::size_t most);

// The i-th argument (0-based) as a 32-bit number; a larger one raises
// "Overflow" rather than naming another row.
Long LongArg(const db::Args& args, std::size_t i);
// The i-th argument as a flag, stored as 1 or 0 (any number but 0 is True,
// so the platform's True, -1, becomes 1).
int FlagArg(const db::Args& args, std::size_t i);
// The i-th argument as text.
std::string TextArg(const db::Args& args, std::size_t i);
// The i-th argument as an index on a controller (a zone or function group
// index): 1..255. Raises an error for anything else.
int IndexArg(std::string_view what, const db::Args& args, std::size_t i);

// A master door group or door group name as stored: blanks (character 32)
// trimmed at both ends; raises an error when that leaves nothing or more
// than 64 characters.
std::string StoredName(std::string_view what, std::string_view name);
inline constexpr std::size_t kMaxNameLength = 64;

// The rows of a list a dialog shows, capped: without a cap (`args` holds
// the query's own arguments only) every row of `sql`; with one (`args` ends
// with MaxRows, 0 or more) at most that many of its first rows, and the
// output TotalRows says how many there are in all, counted by `count_sql`
// (over the query's own arguments) only when the cap is reached. So a list
// of a million rows costs the memory of the cap.
db::Recordset FirstRows(db::Connection& conn, const std::string& sql, std::string_view count_sql,
                        const db::Args& args, std::size_t query_args, db::OutputValues& outputs);

// Runs a query whose one row has the named column and returns its value as
// a number.
long QueryLong(db::Connection& conn, std::string_view sql, const db::Args& args,
               std::string_view column);

}  // namespace mdg::database
