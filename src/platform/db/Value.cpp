/*
 * Converts a stored database value to the type a caller asks for. Each reader except ToLogText
 * refuses NULL first. The byte and integer readers narrow a stored integer directly and send
 * anything else through AsDouble, which parses text as a number.
 */
#include "platform/db/Value.h"

#include <cmath>
#include <cstdio>

#include "platform/errors/Error.h"

namespace mdg::db {

namespace {
void RequireNotNull(const Value& v) {
  if (v.IsNull()) Raise(err::kInvalidUseOfNull);
}

std::string FormatReal(double d) {
  // Whole numbers below 1e15 in size print without a point or exponent: 3.0 gives "3", while 1e15
  // gives "1e+15". The bound also keeps the cast within range.
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
    return std::to_string(static_cast<long long>(d));
  }
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", d);
  return buf;
}
}  // namespace

double Value::AsDouble() const {
  RequireNotNull(*this);
  if (IsInteger()) return static_cast<double>(integer());
  if (IsReal()) return real();
  return NumberFromText(text());
}

Byte Value::AsByte() const {
  RequireNotNull(*this);
  if (IsInteger()) return CByte(integer());
  return CByte(AsDouble());
}

Integer Value::AsInteger() const {
  RequireNotNull(*this);
  if (IsInteger()) return CInt(integer());
  return CInt(AsDouble());
}

Long Value::AsLong() const {
  RequireNotNull(*this);
  if (IsInteger()) return CLng(integer());
  return CLng(AsDouble());
}

bool Value::AsBool() const {
  RequireNotNull(*this);
  if (IsInteger()) return integer() != 0;
  if (IsReal()) return real() != 0.0;
  const std::string t = Trim(text());
  if (t == "True" || t == "true" || t == "TRUE") return true;
  if (t == "False" || t == "false" || t == "FALSE") return false;
  // Any other spelling must parse as a number, so "0.5" is true and "0" is false.
  return NumberFromText(t) != 0.0;
}

std::string Value::AsString() const {
  RequireNotNull(*this);
  if (IsText()) return text();
  if (IsInteger()) return std::to_string(integer());
  return FormatReal(real());
}

std::string Value::ToLogText() const {
  return IsNull() ? "NULL" : AsString();
}

}  // namespace mdg::db
