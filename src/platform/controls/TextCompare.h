// Case-insensitive comparison of UTF-8 text, as a list sorts rows for a
// person to read: "lobby" and "Lobby" are equal, "apple" comes before
// "Banana".
//
// Letters fold to lower case in the Latin (ASCII, Latin-1, Latin Extended-A),
// Greek and Cyrillic alphabets; other characters compare by code point.
#pragma once

#include <string_view>

namespace mdg::controls {

// < 0, 0 or > 0 as a sorts before, with or after b.
int CompareTextNoCase(std::string_view a, std::string_view b);

}  // namespace mdg::controls
