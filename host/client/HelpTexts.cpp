/*
 * Reads help files into a map of topics and gives their text back, whole or wrapped for a
 * terminal. Load merges the language's files in order; Merge splits a file at its topic headers
 * and passes each body through JoinParagraphs, so stored texts hold only meaningful line breaks.
 * Wrapped then keeps those breaks and adds its own. A topic in a later file replaces the whole
 * text of the same topic from an earlier one.
 */
#include "host/client/HelpTexts.h"

#include <charconv>
#include <cstdio>
#include <vector>

#include "host/client/ResourceFiles.h"

namespace mdg::hostapp {

namespace {

// The topic number of a "[52]" line.
std::optional<Integer> TopicHeader(const std::string& line) {
  const std::string t = Trim(line);
  // Shorter than three characters leaves no room for a digit, as in "[]".
  if (t.size() < 3 || t.front() != '[' || t.back() != ']') return std::nullopt;
  int value = 0;
  const char* first = t.data() + 1;
  const char* last = t.data() + t.size() - 1;
  const auto [p, ec] = std::from_chars(first, last, value);
  // The number must fill the brackets, so "[5a]" and "[ 5 ]" are no headers and count as ordinary
  // text. The range check comes before the narrowing to Integer.
  if (ec != std::errc() || p != last || value < 0 || value > 32767) return std::nullopt;
  return static_cast<Integer>(value);
}

// A line that starts a list item or is indented keeps its own line.
bool StartsOwnLine(const std::string& line) {
  return !line.empty() && (line.front() == ' ' || line.front() == '\t' || line.front() == '-' ||
                           line.front() == '*');
}

// The file's lines are broken for the editor's width: the lines of one
// paragraph are joined with a blank, so whatever shows the text wraps it
// to its own width. Paragraphs stay apart by one empty line.
std::string JoinParagraphs(const std::vector<std::string>& lines) {
  // Narrows the range to leave out blank lines at both ends; if all lines are blank, it is empty
  // and so is the result.
  std::size_t first = 0, last = lines.size();
  while (first < last && Trim(lines[first]).empty()) ++first;
  while (last > first && Trim(lines[last - 1]).empty()) --last;
  std::string text;
  bool paragraph_break = false;
  for (std::size_t i = first; i < last; ++i) {
    const std::string& line = lines[i];
    if (Trim(line).empty()) {
      // Only noted here and written before the next text line, so several blank lines in a row
      // make one break.
      paragraph_break = true;
      continue;
    }
    if (!text.empty()) {
      // A paragraph break wins over a line's own break. The lines "Choose a", "group.", "", "-
      // one" become "Choose a group.", an empty line and "- one".
      if (paragraph_break) {
        text += "\n\n";
      } else if (StartsOwnLine(line)) {
        text += '\n';
      } else {
        text += ' ';
      }
    }
    // Lines of their own keep their indentation; others are trimmed, so that joining them leaves a
    // single blank.
    text += StartsOwnLine(line) ? line : Trim(line);
    paragraph_break = false;
  }
  return text;
}

}  // namespace

HelpTexts HelpTexts::Load(const std::filesystem::path& dir, const std::string& language) {
  HelpTexts help;
  for (const auto& file : LanguageFiles(dir, "help-", language)) {
    if (!help.Merge(file)) {
      // An unreadable file is reported and passed over; topics from the other files are still
      // loaded.
      std::fprintf(stderr, "Cannot read the help file %s\n", file.string().c_str());
    }
  }
  return help;
}

bool HelpTexts::Merge(const std::filesystem::path& file) {
  const auto lines = ReadTextLines(file);
  if (!lines) return false;
  // Stays empty until the first header, so lines before it are dropped.
  std::optional<Integer> current;
  std::vector<std::string> body;
  // Stores the topic read so far, if there is one, and empties body for the next.
  auto finish = [&] {
    if (current) topics_[*current] = JoinParagraphs(body);
    body.clear();
  };
  for (const auto& line : *lines) {
    if (const auto topic = TopicHeader(line)) {
      finish();
      current = topic;
    } else if (current) {
      body.push_back(line);
    }
  }
  // The last topic has no header after it to end it.
  finish();
  return true;
}

std::optional<std::string> HelpTexts::Topic(Integer topic) const {
  const auto it = topics_.find(topic);
  if (it == topics_.end()) return std::nullopt;
  return it->second;
}

std::string HelpTexts::Wrapped(const std::string& text, std::size_t width) {
  std::string out;
  std::size_t column = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '\n') {
      out += '\n';
      column = 0;
      ++i;
      continue;
    }
    std::size_t end = text.find_first_of(" \n", i);
    if (end == std::string::npos) end = text.size();
    const std::size_t length = end - i;
    // The 1 is the blank before the word. With width 10, "door" after "master" needs 6 + 1 + 4 =
    // 11 and moves to a new line. At column 0 no break is added, so an overlong word gets no empty
    // line before it.
    if (column > 0 && column + 1 + length > width) {
      out += '\n';
      column = 0;
    } else if (column > 0) {
      out += ' ';
      ++column;
    }
    out.append(text, i, length);
    column += length;
    // Steps over one blank but leaves a line break for the next round, which copies it and resets
    // the column.
    i = end < text.size() && text[end] == ' ' ? end + 1 : end;
  }
  return out;
}

std::string HelpTexts::TextOrNotice(Integer topic) const {
  if (auto text = Topic(topic)) return *text;
  return "No help is available for topic " + std::to_string(topic) + ".";
}

}  // namespace mdg::hostapp
