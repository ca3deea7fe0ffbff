// ID lists that callers pass to procedures as one text value ("1,2, 3"), and
// their expansion into bound placeholders.
//
// A procedure splits the text itself, so the caller never splices IDs into
// SQL. Each ID becomes a bound value; the SQL text only gains placeholders.
//
//   IdListSql q("SELECT ... WHERE d.DoorGroupID IN ({doorgroups}) AND x = ?1",
//               {db::Value(id)});
//   q.List("doorgroups", ParseIdList(text));
//   conn.Query(q.sql(), q.args());
//
// Plain values; safe to use from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/db/ProcedureCatalog.h"
#include "platform/errors/Convert.h"

namespace mdg::database {

// Splits a list of decimal IDs separated by commas. Blanks around an ID are
// ignored and empty elements are skipped ("" and " , " give no ID).
// Raises a database error, before any statement runs, when the text holds
// anything but digits, commas and blanks, or when one element holds two
// numbers ("1 2"); an ID above 2147483647 raises error 6 "Overflow".
std::vector<Long> ParseIdList(std::string_view text);

// A statement whose scalar parameters are numbered ?1..?n and whose ID lists
// are marked by a name in braces. Every mark of one list is replaced by the
// same numbered placeholders, so a list may be used more than once; an empty
// list becomes NULL, so that "x IN ({list})" matches nothing (an empty IN ()
// is not portable). Use "CASE WHEN x IN ({list}) THEN 1 ELSE 0 END = 0"
// for "not in the list": NOT IN (NULL) would match nothing as well.
class IdListSql {
 public:
  IdListSql(std::string_view sql, db::Args scalars);
  // REQUIRES: `name` appears in the statement in braces.
  IdListSql& List(std::string_view name, const std::vector<Long>& ids);
  const std::string& sql() const { return sql_; }
  const db::Args& args() const { return args_; }

 private:
  std::string sql_;
  db::Args args_;
};

}  // namespace mdg::database
