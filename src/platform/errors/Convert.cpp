/*
 * Narrows numbers to smaller types and reads them from text, raising a run-time error instead of
 * returning a wrapped value. Fractions go through RoundHalfEven before their range is checked,
 * while 64-bit integers are checked directly. IntDiv uses CLng for its operands and its quotient,
 * and NumberFromText trims before it parses.
 */
#include "platform/errors/Convert.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/errors/Error.h"

namespace mdg {
namespace {

template <class T>
T CheckedFromDouble(double value) {
  // NaN compares false with both bounds, so it needs its own test; infinities fail the range test
  // below.
  if (std::isnan(value)) Raise(err::kOverflow);
  const double r = RoundHalfEven(value);
  // The range applies to the rounded value: for Byte, 254.5 becomes 254 and fits, while 255.5
  // becomes 256 and overflows.
  if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
      r > static_cast<double>(std::numeric_limits<T>::max())) {
    Raise(err::kOverflow);
  }
  return static_cast<T>(r);
}

template <class T>
T CheckedFromInt(std::int64_t value) {
  if (value < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
      value > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
    Raise(err::kOverflow);
  }
  return static_cast<T>(value);
}

}  // namespace

double RoundHalfEven(double value) {
  // nearbyint honours the current rounding mode, which is to-nearest-even
  // unless someone changed it; make sure of it.
  const int saved = std::fegetround();
  if (saved != FE_TONEAREST) std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value);
  if (saved != FE_TONEAREST) std::fesetround(saved);
  return r;
}

Byte CByte(double value) {
  return CheckedFromDouble<Byte>(value);
}
Integer CInt(double value) {
  return CheckedFromDouble<Integer>(value);
}
Long CLng(double value) {
  return CheckedFromDouble<Long>(value);
}
Byte CByte(std::int64_t value) {
  return CheckedFromInt<Byte>(value);
}
Integer CInt(std::int64_t value) {
  return CheckedFromInt<Integer>(value);
}
Long CLng(std::int64_t value) {
  return CheckedFromInt<Long>(value);
}

Single CSng(double value) {
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
    Raise(err::kOverflow);
  }
  return static_cast<Single>(value);
}

double NumberFromText(std::string_view text) {
  std::string t = Trim(text);
  if (t.empty()) Raise(err::kTypeMismatch);
  const char* first = t.data();
  const char* last = t.data() + t.size();
  // from_chars takes a minus but no plus, so one leading plus is skipped here; a lone "+" leaves
  // an empty range, which from_chars rejects.
  if (*first == '+' && ++first != last && *first == '-') Raise(err::kTypeMismatch);  // "+-5"
  double out = 0;
  auto [ptr, ec] = std::from_chars(first, last, out);
  if (ec != std::errc() || ptr != last) Raise(err::kTypeMismatch);
  // from_chars also reads "inf" and "nan", which are no numbers here.
  if (!std::isfinite(out)) Raise(err::kTypeMismatch);
  return out;
}

Long IntDiv(double a, double b) {
  const Long x = CLng(a);
  const Long y = CLng(b);
  // Tested after rounding, so a divisor of 0.5, which becomes 0, raises too.
  if (y == 0) Raise(11, "Division by zero");
  // Dividing in 64 bits makes the quotient 2147483648 representable, so CLng can reject it.
  return CLng(static_cast<std::int64_t>(x) / y);  // -2147483648 \ -1 overflows
}

int CharVal(char c) {
  return (c >= '0' && c <= '9') ? c - '0' : 0;
}

std::string Trim(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  return std::string(text.substr(b, e - b));
}

std::size_t CharLength(std::string_view utf8) {
  std::size_t n = 0;
  for (unsigned char c : utf8) {
    // Bytes of the form 10xxxxxx continue a character, so the pair C3 A9 counts once.
    if ((c & 0xC0) != 0x80) ++n;
  }
  return n;
}

}  // namespace mdg
