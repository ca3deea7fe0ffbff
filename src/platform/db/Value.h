// One value read from or bound into a database statement: NULL, an integer,
// a floating-point number or text (UTF-8).
//
// The checked readers raise the run-time errors a procedure reports:
// 94 "Invalid use of Null" for NULL, 6 "Overflow" for a number that does not
// fit the type, 13 "Type mismatch" for text that is not a number.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "platform/errors/Convert.h"

namespace mdg::db {

class Value {
 public:
  Value() = default;  // NULL
  Value(std::nullptr_t) {}
  Value(int v) : v_(static_cast<std::int64_t>(v)) {}
  Value(long v) : v_(static_cast<std::int64_t>(v)) {}
  Value(long long v) : v_(static_cast<std::int64_t>(v)) {}
  Value(unsigned v) : v_(static_cast<std::int64_t>(v)) {}
  Value(bool v) : v_(static_cast<std::int64_t>(v ? 1 : 0)) {}  // flags are stored 0/1
  Value(double v) : v_(v) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(std::string_view v) : v_(std::string(v)) {}

  bool IsNull() const { return std::holds_alternative<std::monostate>(v_); }
  bool IsInteger() const { return std::holds_alternative<std::int64_t>(v_); }
  bool IsReal() const { return std::holds_alternative<double>(v_); }
  bool IsText() const { return std::holds_alternative<std::string>(v_); }

  // Raw access; REQUIRES: the matching Is...() is true.
  std::int64_t integer() const { return std::get<std::int64_t>(v_); }
  double real() const { return std::get<double>(v_); }
  const std::string& text() const { return std::get<std::string>(v_); }

  // Checked conversions.
  Byte AsByte() const;
  Integer AsInteger() const;
  Long AsLong() const;
  double AsDouble() const;
  bool AsBool() const;           // a number is True when not 0
  std::string AsString() const;  // NULL raises 94

  // The value as text for a log line; NULL becomes "NULL".
  std::string ToLogText() const;

  bool operator==(const Value&) const = default;

 private:
  std::variant<std::monostate, std::int64_t, double, std::string> v_;
};

}  // namespace mdg::db
