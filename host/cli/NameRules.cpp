/*
 * Decodes a name one code point at a time and returns the first reason to refuse it. The length is
 * checked last, so a bad character is reported even in a name that is too long.
 */
#include "NameRules.h"

#include "dialogs/FMainView.h"

namespace mdg::cli {

namespace {

// The code point at byte i, moving i past it; nothing when the bytes there
// are not a well-formed UTF-8 sequence (overlong forms and surrogates
// included).
std::optional<char32_t> NextCodePoint(std::string_view s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  int extra = 0;
  char32_t cp = 0;
  // The smallest code point that needs this many bytes. C0 80 decodes to 0, below 0x80, and is
  // refused as overlong.
  char32_t min = 0;
  if (b0 < 0x80) {
    ++i;
    return b0;
  } else if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return std::nullopt;
  }
  // i + extra is the index of the last byte needed: E2 at index 0 needs index 2, so a two-byte
  // string is refused before anything is read past its end.
  if (i + static_cast<std::size_t>(extra) >= s.size()) return std::nullopt;
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = byte(i + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

bool IsControl(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F);
}

}  // namespace

std::optional<std::string> NameRefusal(std::string_view name) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < name.size();) {
    const std::optional<char32_t> cp = NextCodePoint(name, i);
    // Counted before the checks, so positions start at 1.
    ++characters;
    if (!cp) {
      return "the name is not valid UTF-8 (at character " + std::to_string(characters) + ")";
    }
    if (IsControl(*cp)) {
      return "the name holds a control character (at character " + std::to_string(characters) + ")";
    }
    if (*cp == ',' || *cp == '%') {
      return std::string("the name holds \"") + static_cast<char>(*cp) +
             "\", which a master door group's name may not hold";
    }
  }
  // The limit applies to code points, not bytes: an é stored in two bytes counts once.
  if (characters > static_cast<std::size_t>(FMainView::kNameMaxLength)) {
    return "the name has " + std::to_string(characters) + " characters; at most " +
           std::to_string(FMainView::kNameMaxLength) + " are allowed";
  }
  return std::nullopt;
}

}  // namespace mdg::cli
