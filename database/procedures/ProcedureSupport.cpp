/*
 * Validates and converts procedure arguments, and runs the two query patterns built on them. The
 * typed readers go through Arg, which checks the position before the value is converted, so a
 * short list raises a database error. FirstRows combines these pieces: it reads the cap with
 * LongArg, runs the list query and turns to QueryLong when the rows alone cannot give the total.
 */
#include "database/procedures/ProcedureSupport.h"

#include "platform/errors/Convert.h"
#include "platform/errors/Error.h"

namespace mdg::database {

namespace {
// Positions are 0-based here but 1-based in the message: i = 2 is reported as position 3.
const db::Value& Arg(const db::Args& args, std::size_t i) {
  if (i >= args.size()) {
    Raise(err::kDatabaseError, "The procedure expects an argument at position " +
                                   std::to_string(i + 1) + " that was not supplied");
  }
  return args[i];
}
}  // namespace

void RequireArgCount(std::string_view procedure, const db::Args& args, std::size_t count) {
  if (args.size() != count) {
    Raise(err::kDatabaseError, "Procedure " + std::string(procedure) + " expects " +
                                   std::to_string(count) + " argument(s); " +
                                   std::to_string(args.size()) + " given");
  }
}

void RequireArgCount(std::string_view procedure, const db::Args& args, std::size_t least,
                     std::size_t most) {
  if (args.size() < least || args.size() > most) {
    Raise(err::kDatabaseError, "Procedure " + std::string(procedure) + " expects " +
                                   std::to_string(least) + " to " + std::to_string(most) +
                                   " argument(s); " + std::to_string(args.size()) + " given");
  }
}

db::Recordset FirstRows(db::Connection& conn, const std::string& sql, std::string_view count_sql,
                        const db::Args& args, std::size_t query_args, db::OutputValues& outputs) {
  if (args.size() == query_args) return conn.Query(sql, args);
  // Raises if fewer than query_args arguments came, so the iterator range copied below stays
  // inside args.
  const long cap = LongArg(args, query_args);
  if (cap < 0) Raise(err::kDatabaseError, "MaxRows must not be negative");
  db::Args limited(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(query_args));
  // Copied before the cap is appended, because count_sql has no placeholder for LIMIT.
  const db::Args counted = limited;
  limited.emplace_back(cap);
  db::Recordset rows = conn.Query(sql + " LIMIT ?", limited);
  long total = rows.RecordCount();
  // Fewer rows than the cap means the list is complete: 40 rows under a cap of 100 give 40 without
  // a second query. At 100 rows more may exist, so they are counted; a cap of 0 always counts.
  if (total >= cap) total = QueryLong(conn, count_sql, counted, "TotalRows");
  db::SetOutput(outputs, "TotalRows", db::Value(total));
  return rows;
}

Long LongArg(const db::Args& args, std::size_t i) {
  return Arg(args, i).AsLong();
}

int FlagArg(const db::Args& args, std::size_t i) {
  return Arg(args, i).AsBool() ? 1 : 0;
}

std::string TextArg(const db::Args& args, std::size_t i) {
  return Arg(args, i).AsString();
}

int IndexArg(std::string_view what, const db::Args& args, std::size_t i) {
  const long v = LongArg(args, i);
  // Checked while still a long, so the cast below cannot lose digits.
  if (v < 1 || v > 255) {
    Raise(err::kDatabaseError,
          "A " + std::string(what) + " runs from 1 to 255; " + std::to_string(v) + " was given");
  }
  return static_cast<int>(v);
}

std::string StoredName(std::string_view what, std::string_view name) {
  std::string trimmed = Trim(name);
  // Measured after trimming, so outer blanks do not use up the limit.
  const std::size_t n = CharLength(trimmed);
  if (n == 0 || n > kMaxNameLength) {
    Raise(err::kDatabaseError, "A " + std::string(what) + " name has 1 to " +
                                   std::to_string(kMaxNameLength) + " characters");
  }
  return trimmed;
}

long QueryLong(db::Connection& conn, std::string_view sql, const db::Args& args,
               std::string_view column) {
  auto rs = conn.Query(sql, args);
  // Reading a field needs a current row, so an empty result raises first.
  if (rs.IsEOF()) Raise(err::kDatabaseError, "The query returned no row");
  return rs.Field(column).AsLong();
}

}  // namespace mdg::database
