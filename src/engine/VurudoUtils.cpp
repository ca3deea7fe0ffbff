#include "engine/VurudoUtils.h"

#include <cstddef>
#include <string_view>

namespace mdg {

namespace {

// The byte a controller expects for one extension character: a blank is 255,
// a digit its value, any other character 0.
Long ExtensionByte(std::string_view character) {
  if (character == " ") return 255;
  return character.size() == 1 ? CharVal(character[0]) : 0;
}

// The next character (one UTF-8 code point) of text from pos on; empty at
// the end.
std::string_view NextCharacter(std::string_view text, std::size_t& pos) {
  if (pos >= text.size()) return {};
  const std::size_t start = pos++;
  while (pos < text.size() && (static_cast<unsigned char>(text[pos]) & 0xC0) == 0x80) ++pos;
  return text.substr(start, pos - start);
}

}  // namespace

Long PackVurudoParms(Byte FunctionGroupIndex, const std::string& Extension) {
  // Only the first two characters count; a missing one gives 0.
  std::size_t pos = 0;
  const Long first = ExtensionByte(NextCharacter(Extension, pos));
  const Long second = ExtensionByte(NextCharacter(Extension, pos));
  return static_cast<Long>(FunctionGroupIndex) * 65536 + first * 256 + second;
}

}  // namespace mdg
