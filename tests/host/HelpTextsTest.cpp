// Help topics: paragraphs arrive as one line each, so the box that shows
// them wraps them to its own width; a terminal gets them wrapped.
#include <gtest/gtest.h>

#include <fstream>

#include "host/client/HelpTexts.h"
#include "host/client/HostSettings.h"
#include "testsupport/TempSite.h"

namespace mdg::hostapp {
namespace {

TEST(HelpTexts, ParagraphLinesAreJoinedAndListLinesKeepTheirBreaks) {
  testing::TempSite site;
  const auto file = site.dir() / "help-en.txt";
  std::ofstream(file) << "# comment\n"
                         "[7]\n"
                         "\n"
                         "Title\n"
                         "\n"
                         "A sentence broken\n"
                         "over lines.\n"
                         "Still the same paragraph.\n"
                         "\n"
                         "\n"
                         "Keys:\n"
                         "- Enter opens\n"
                         "- Del deletes\n"
                         "\n"
                         "[8]\n"
                         "One line.\n";
  HelpTexts help;
  ASSERT_TRUE(help.Merge(file));
  EXPECT_EQ(help.Topic(7),
            "Title\n\nA sentence broken over lines. Still the same paragraph.\n\n"
            "Keys:\n- Enter opens\n- Del deletes");
  EXPECT_EQ(help.Topic(8), "One line.");
}

TEST(HelpTexts, TheShippedTopicHasNoBreakInsideAParagraph) {
  const auto help = HelpTexts::Load(HostSettings::DefaultResourceDir(), "en");
  const std::string text = help.TextOrNotice(52);
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
    // Every break is a paragraph break.
    ASSERT_LT(at + 1, text.size());
    EXPECT_EQ(text[at + 1], '\n') << "a hard break at " << at << ": " << text.substr(0, at);
  }
}

TEST(HelpTexts, WrappingForATerminalBreaksBetweenWords) {
  struct Case {
    const char* text;
    std::size_t width;
    const char* expected;
  } cases[] = {
      {"one two three", 7, "one two\nthree"},
      {"one two three", 80, "one two three"},
      {"a\n\nb c", 1, "a\n\nb\nc"},
      // A word longer than the line stands alone.
      {"x abcdefgh y", 4, "x\nabcdefgh\ny"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HelpTexts::Wrapped(c.text, c.width), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace mdg::hostapp
