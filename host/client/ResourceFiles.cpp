/*
 * Builds the list of text files to read for a language and loads such a file into memory as lines.
 * The order of the list carries the fallback: a caller that lets later files replace earlier
 * entries gets the translation over the English base.
 */
#include "host/client/ResourceFiles.h"

#include <cstdio>
#include <fstream>

namespace mdg::hostapp {

namespace {

bool IsSafeLanguage(const std::string& language) {
  if (language.empty() || language.size() > 32) return false;
  for (char c : language) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::vector<std::filesystem::path> LanguageFiles(const std::filesystem::path& dir,
                                                 const std::string& prefix,
                                                 const std::string& language) {
  // The base file is listed without checking that it exists; a failure to open it shows only in
  // ReadTextLines.
  std::vector<std::filesystem::path> files{dir / (prefix + kBaseLanguage + ".txt")};
  if (language == kBaseLanguage || language.empty()) return files;
  if (!IsSafeLanguage(language)) {
    std::fprintf(stderr, "Language \"%s\" is not a valid language name; using English texts\n",
                 language.c_str());
    return files;
  }
  files.push_back(dir / (prefix + language + ".txt"));
  return files;
}

std::optional<std::vector<std::string>> ReadTextLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // An empty file still opens and gives an empty list, which callers can tell from nullopt.
  if (!in) return std::nullopt;
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Editors on other systems may start the file with a byte-order mark.
    if (lines.empty() && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    lines.push_back(std::move(line));
  }
  // Reaching the end of the file also stops getline, so only bad() marks a real read error; the
  // lines read so far are then dropped.
  if (in.bad()) return std::nullopt;
  return lines;
}

}  // namespace mdg::hostapp
