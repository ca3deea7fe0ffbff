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
  if (t.size() < 3 || t.front() != '[' || t.back() != ']') return std::nullopt;
  int value = 0;
  const char* first = t.data() + 1;
  const char* last = t.data() + t.size() - 1;
  const auto [p, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || p != last || value < 0 || value > 32767) return std::nullopt;
  return static_cast<Integer>(value);
}

std::string JoinWithoutOuterBlankLines(const std::vector<std::string>& lines) {
  std::size_t first = 0, last = lines.size();
  while (first < last && Trim(lines[first]).empty()) ++first;
  while (last > first && Trim(lines[last - 1]).empty()) --last;
  std::string text;
  for (std::size_t i = first; i < last; ++i) {
    if (i > first) text += '\n';
    text += lines[i];
  }
  return text;
}

}  // namespace

HelpTexts HelpTexts::Load(const std::filesystem::path& dir, const std::string& language) {
  HelpTexts help;
  for (const auto& file : LanguageFiles(dir, "help-", language)) {
    if (!help.Merge(file)) {
      std::fprintf(stderr, "Cannot read the help file %s\n", file.string().c_str());
    }
  }
  return help;
}

bool HelpTexts::Merge(const std::filesystem::path& file) {
  const auto lines = ReadTextLines(file);
  if (!lines) return false;
  std::optional<Integer> current;
  std::vector<std::string> body;
  auto finish = [&] {
    if (current) topics_[*current] = JoinWithoutOuterBlankLines(body);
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
  finish();
  return true;
}

std::optional<std::string> HelpTexts::Topic(Integer topic) const {
  const auto it = topics_.find(topic);
  if (it == topics_.end()) return std::nullopt;
  return it->second;
}

std::string HelpTexts::TextOrNotice(Integer topic) const {
  if (auto text = Topic(topic)) return *text;
  return "No help is available for topic " + std::to_string(topic) + ".";
}

}  // namespace mdg::hostapp
