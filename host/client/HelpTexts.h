// The host's help topics, by topic number (what ShowHelp shows).
//
// A help file holds topics, each starting with a line "[number]"; the text
// runs to the next topic, without the blank lines around it. The lines of a
// paragraph are joined into one (whatever shows the text wraps it), while
// paragraphs, and lines that start with a blank, "-" or "*", keep their
// breaks. Lines starting
// with '#' before the first topic are comments. The English file
// help-en.txt is read first and a translation help-<language>.txt over it.
//
// Loaded once, then only read.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "platform/errors/Convert.h"

namespace mdg::hostapp {

class HelpTexts {
 public:
  HelpTexts() = default;
  static HelpTexts Load(const std::filesystem::path& dir, const std::string& language);
  // Reads one file over the topics already loaded; false when it cannot be read.
  bool Merge(const std::filesystem::path& file);

  std::optional<std::string> Topic(Integer topic) const;
  // The topic's text, or a sentence saying that there is no help for it.
  std::string TextOrNotice(Integer topic) const;
  // The text broken between words into lines of at most width characters
  // (a longer word keeps its own line), for a terminal.
  static std::string Wrapped(const std::string& text, std::size_t width);

 private:
  std::map<Integer, std::string> topics_;
};

}  // namespace mdg::hostapp
