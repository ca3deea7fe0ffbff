// How the site compares names (of door groups, master door groups, function
// groups, operators, workstations, ...): without regard to case, in every
// alphabet. "Café" and "CAFÉ" are one name, and so are "Straße" and
// "STRASSE". Two spellings that Unicode treats as the same text (an "é" as
// one character or as "e" and a combining accent) are one name too.
//
// The rule is Unicode's canonical caseless match, through ICU's full case
// folding. SQLite sites register it as the collation kNameCollation, so the
// database, the db layer and the dialogs compare names alike; PostgreSQL
// sites use a case-insensitive ICU collation of the same name.
#pragma once

#include <string_view>

namespace mdg::util {

// The collation the schema declares for every name column.
inline constexpr std::string_view kNameCollation = "UNICODE_NOCASE";

// < 0, 0 or > 0 as `a` sorts before, with or after `b`: the texts folded and
// decomposed (an accented letter as its base letter and the accent), in code
// point order, so "Åsa" sorts after "Asa" and before "Atle". Bytes that are
// not UTF-8 compare as U+FFFD.
int CompareNames(std::string_view a, std::string_view b);

inline bool SameName(std::string_view a, std::string_view b) {
  return CompareNames(a, b) == 0;
}

// Orders a map by name: keys that are one name are one key.
struct NameLess {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return CompareNames(a, b) < 0; }
};

}  // namespace mdg::util
