/*
 * Fills a map from resource number to text and answers lookups from it. Load merges the files in
 * the order LanguageFiles gives, and each merge overwrites numbers already present, so the last
 * file read wins. Escapes are resolved once, while merging; %1 and %2 are filled in on each Get. A
 * bad line or an unreadable file costs only its own texts and does not stop the load.
 */
#include "host/client/ResourceTexts.h"

#include <charconv>
#include <cstdio>

#include "host/client/ResourceFiles.h"

namespace mdg::hostapp {

namespace {

// "\n" becomes a line break and "\\" a backslash; any other backslash stays.
std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == '\\')) {
      out += text[i + 1] == 'n' ? '\n' : '\\';
      // Skipping the second character keeps it from being read again: two backslashes followed by
      // an n give one backslash and the letter n, not a line break.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

bool ParseNumber(std::string_view digits, Integer& id) {
  const auto trimmed = Trim(digits);
  int value = 0;
  const auto* end = trimmed.data() + trimmed.size();
  const auto [p, ec] = std::from_chars(trimmed.data(), end, value);
  // The whole field must be a number: "12a" stops before its end, and a value too large for int
  // sets ec.
  if (ec != std::errc() || p != end || trimmed.empty()) return false;
  if (value < 0 || value > 32767) return false;
  id = static_cast<Integer>(value);
  return true;
}

}  // namespace

ResourceTexts ResourceTexts::Load(const std::filesystem::path& dir, const std::string& language) {
  ResourceTexts texts;
  for (const auto& file : LanguageFiles(dir, "", language)) {
    if (!texts.Merge(file)) {
      std::fprintf(stderr, "Cannot read the text file %s\n", file.string().c_str());
    }
  }
  return texts;
}

bool ResourceTexts::Merge(const std::filesystem::path& file) {
  const auto lines = ReadTextLines(file);
  if (!lines) return false;
  int line_number = 0;
  for (const auto& line : *lines) {
    ++line_number;
    // A '#' counts only in the first column. The blank test runs first, so front() never sees an
    // empty line.
    if (Trim(line).empty() || line.front() == '#') continue;
    const auto eq = line.find('=');
    Integer id = 0;
    if (eq == std::string::npos || !ParseNumber(std::string_view(line).substr(0, eq), id)) {
      std::fprintf(stderr, "%s:%d: expected \"number=text\"; line skipped\n", file.string().c_str(),
                   line_number);
      continue;
    }
    // Only the first '=' separates, and the text is not trimmed: "12=a=b" stores "a=b". "12="
    // stores an empty text, which Get returns instead of a placeholder.
    texts_[id] = Unescape(std::string_view(line).substr(eq + 1));
  }
  return true;
}

std::string ResourceTexts::Get(Integer id, const std::vector<std::string>& values) const {
  const auto it = texts_.find(id);
  if (it == texts_.end()) return Placeholder(id, values);
  return Substitute(it->second, values);
}

std::string ResourceTexts::Substitute(std::string_view text,
                                      const std::vector<std::string>& values) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == '1' || text[i + 1] == '2')) {
      // Maps '1' to index 0 and '2' to index 1. Only one digit is read, so "%10" gives the first
      // value followed by "0".
      const std::size_t index = static_cast<std::size_t>(text[i + 1] - '1');
      if (index < values.size()) out += values[index];
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string ResourceTexts::Placeholder(Integer id, const std::vector<std::string>& values) {
  std::string out = "[missing text " + std::to_string(id) + "]";
  for (std::size_t i = 0; i < values.size(); ++i) out += (i == 0 ? " " : ", ") + values[i];
  return out;
}

}  // namespace mdg::hostapp
