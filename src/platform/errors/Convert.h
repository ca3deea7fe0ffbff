// Checked conversions between the component's number types.
//
// Integer is 16-bit, Long is 32-bit, Byte is unsigned 8-bit and Single is a
// 32-bit float. A value that does not fit raises error 6 "Overflow"; nothing
// wraps or clamps. Converting a fraction to an integer rounds half to even.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mdg {

using Byte = std::uint8_t;
using Integer = std::int16_t;
using Long = std::int32_t;
using Single = float;
// Booleans of the original platform: True is -1, False is 0.
inline constexpr Integer kTrue = -1;
inline constexpr Integer kFalse = 0;

// Rounds half to even, as assigning a fraction to an integer does.
double RoundHalfEven(double value);

Byte CByte(double value);
Integer CInt(double value);
Long CLng(double value);
Byte CByte(std::int64_t value);
Integer CInt(std::int64_t value);
Long CLng(std::int64_t value);
Single CSng(double value);

// Parses a decimal number as the platform does for a numeric string; raises
// error 13 "Type mismatch" when the text is not a number.
double NumberFromText(std::string_view text);

// Integer division a \ b: both operands rounded half to even, then truncated.
Long IntDiv(double a, double b);

// The numeric value of one character: its digit value, or 0 for anything else.
int CharVal(char c);

// Trim removes blanks (character 32) only.
std::string Trim(std::string_view text);
// Character count of UTF-8 text (code points, not bytes).
std::size_t CharLength(std::string_view utf8);

}  // namespace mdg
