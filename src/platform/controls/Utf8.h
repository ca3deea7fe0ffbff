// Small UTF-8 helpers for the controls, which count characters, not bytes.
//
// Malformed input never fails: a byte that does not start a valid sequence
// stands for itself.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mdg::controls::utf8 {

// Reads the code point at byte i and moves i past it. REQUIRES: i < s.size().
char32_t NextCodePoint(std::string_view s, std::size_t& i);
// The byte offset of character n (s.size() when n reaches past the end).
std::size_t ByteOffset(std::string_view s, std::size_t n);
void Append(std::string& out, char32_t code_point);

}  // namespace mdg::controls::utf8
