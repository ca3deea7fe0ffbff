/*
 * Compares two UTF-8 strings one code point at a time after folding each to lower case, so neither
 * string is copied. The folding relies on how each alphabet's block is laid out.
 */
#include "platform/controls/TextCompare.h"

#include <cstddef>

#include "platform/controls/Utf8.h"

namespace mdg::controls {
namespace {

char32_t FoldCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 0x20;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 0x20;  // Latin-1, except the multiplication sign
  // Setting the low bit maps 0x100 to 0x101 and leaves 0x101 as it is.
  if (c >= 0x100 && c <= 0x137) return c | 1;      // Latin Extended-A: upper even, lower odd
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;  // here upper odd
  if (c >= 0x14A && c <= 0x177) return c | 1;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;  // Greek
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;                // Cyrillic
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  return c;
}

}  // namespace

int CompareTextNoCase(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const char32_t x = FoldCase(utf8::NextCodePoint(a, i));
    const char32_t y = FoldCase(utf8::NextCodePoint(b, j));
    if (x != y) return x < y ? -1 : 1;
  }
  // One string is a prefix of the other here, and the shorter sorts first: "Lobby" comes before
  // "lobby 2".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

}  // namespace mdg::controls
