// Operator texts: substitution, placeholders for missing numbers, the
// shipped English file and translations read over it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "host/client/HostSettings.h"
#include "host/client/ResourceTexts.h"
#include "testsupport/TempSite.h"

namespace mdg::hostapp {
namespace {

// Checks how operator texts are loaded, looked up by number and filled in. Load reads the English
// file first and lays the chosen language over it, Get finds a number's text or makes a
// placeholder, and Substitute puts the values in for %1 and %2 in a single pass. A marker without
// a value becomes empty, and other percent signs stay as they are. The folder holding the files is
// worked out from the program's own folder.
TEST(ResourceTexts, SubstitutesBothValuesInOnePass) {
  struct Case {
    const char* text;
    std::vector<std::string> values;
    const char* expected;
  } cases[] = {
      {"Master door group %1 does not exist.", {"12"}, "Master door group 12 does not exist."},
      {"%2 before %1", {"a", "b"}, "b before a"},
      // A value is put in as it stands, even when it looks like a marker.
      {"named %1 at %2", {"%2", "WS-1"}, "named %2 at WS-1"},
      {"%1 and %2", {"x"}, "x and "},
      {"100% sure, %3 and 50%", {"x"}, "100% sure, %3 and 50%"},
      {"no values", {"unused"}, "no values"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ResourceTexts::Substitute(c.text, c.values), c.expected) << "case: " << c.text;
  }
}

TEST(ResourceTexts, UnknownNumberGivesAPlaceholderNamingIt) {
  ResourceTexts texts;
  texts.Set(1, "One");
  EXPECT_EQ(texts.Get(9999), "[missing text 9999]");
  // Values given for a missing number are added after the placeholder, separated by commas, so the
  // operator still sees them.
  EXPECT_EQ(texts.Get(9999, {"12", "Lobby"}), "[missing text 9999] 12, Lobby");
  EXPECT_EQ(texts.Get(-5), "[missing text -5]");
}

// The texts are found from the program's folder, wherever it was installed
// or built, never from where the sources were.
TEST(ResourceTexts, FolderIsFoundFromTheProgramsFolder) {
  namespace fs = std::filesystem;
  const fs::path dir = testing::MakeTempDir("mdg-texts");
  const auto texts_in = [](const fs::path& folder) {
    fs::create_directories(folder);
    std::ofstream(folder / "en.txt") << "1=One\n";
  };
  // The two layouts lie at different depths: from usr/bin the texts are one level up, from
  // build/host/cli two. The third case finds no texts at all and still gets the share/mdg path
  // beside its bin folder.
  texts_in(dir / "usr" / "share" / "mdg");
  texts_in(dir / "build" / "share" / "mdg");
  fs::create_directories(dir / "build" / "host" / "cli");
  struct Case {
    const char* name;
    fs::path program, expected;
  } cases[] = {
      {"installed", dir / "usr" / "bin", dir / "usr" / "share" / "mdg"},
      {"built", dir / "build" / "host" / "cli", dir / "build" / "share" / "mdg"},
      {"copied alone", dir / "elsewhere" / "bin", dir / "elsewhere" / "share" / "mdg"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HostSettings::ResourceDirFor(c.program), c.expected) << c.name;
  }
  fs::remove_all(dir);
}

TEST(ResourceTexts, ShippedEnglishTextsTakeTheirValues) {
  const auto texts = ResourceTexts::Load(HostSettings::DefaultResourceDir(), "en");
  const Integer all[] = {177,  659,  660,  661,  1189, 2652, 2653, 2654, 2655, 2665, 2666,
                         2667, 2669, 2671, 2675, 2676, 2677, 2678, 2679, 2681, 2682, 2683,
                         2684, 2703, 2704, 2706, 2707, 2732, 2733, 2736, 2744, 2745, 2818,
                         2819, 2820, 2821, 2823, 2825, 2826, 2827, 2833};
  // Numbers shown with values, and how many they take.
  const std::map<Integer, int> with_values = {{2655, 1}, {2665, 1}, {2666, 1}, {2675, 1}, {2677, 1},
                                              {2679, 1}, {2681, 2}, {2683, 1}, {2744, 1}, {2745, 1},
                                              {2820, 1}, {2821, 1}, {2826, 2}, {2827, 2}};
  for (Integer id : all) {
    // This has to come first: a missing number yields a placeholder that is not empty, so the
    // check on the plain text would pass for it.
    ASSERT_TRUE(texts.Has(id)) << "number " << id;
    const std::string plain = texts.Get(id);
    EXPECT_FALSE(plain.empty()) << "number " << id;
    const auto it = with_values.find(id);
    const int count = it == with_values.end() ? 0 : it->second;
    // Both values are offered every time, so a text that takes one must show the first and leave
    // out the second. For 2655, with a count of 1, "<first>" has to appear and "<second>" must
    // not.
    const std::string filled = texts.Get(id, {"<first>", "<second>"});
    EXPECT_EQ(filled.find("<first>") != std::string::npos, count >= 1) << "number " << id;
    EXPECT_EQ(filled.find("<second>") != std::string::npos, count >= 2) << "number " << id;
  }
  EXPECT_NE(texts.Get(2666, {"64"}).find("64"), std::string::npos);
}

TEST(ResourceTexts, TranslationIsReadOverEnglish) {
  const auto dir = mdg::testing::MakeTempDir("mdg-texts");
  // The file itself holds a backslash followed by n, and a double backslash; loading turns them
  // into a line break and a single backslash.
  std::ofstream(dir / "en.txt") << "# comment\n1=One\n2=Two %1\n3=Line\\nbreak \\\\ done\n";
  // These lines end in carriage return and line feed, and the exact match on "Eins" shows that the
  // carriage return is dropped.
  std::ofstream(dir / "de.txt") << "1=Eins\r\nnot a text line\r\nabc=Nope\r\n4=Vier\r\n";

  const auto de = ResourceTexts::Load(dir, "de");
  EXPECT_EQ(de.Get(1), "Eins");
  EXPECT_EQ(de.Get(2, {"x"}), "Two x");  // missing from the translation
  EXPECT_EQ(de.Get(3), "Line\nbreak \\ done");
  EXPECT_EQ(de.Get(4), "Vier");  // read past the malformed lines

  // A language that names a file outside the folder reads English only.
  std::ofstream(dir / "evil.txt") << "1=Evil\n";
  std::filesystem::create_directories(dir / "sub");
  // The folder sub is empty and evil.txt lies just above it. Following the name would give "Evil";
  // the placeholder shows that neither that file nor the parent's English one was read.
  EXPECT_EQ(ResourceTexts::Load(dir / "sub", "../evil").Get(1), "[missing text 1]");
  EXPECT_EQ(ResourceTexts::Load(dir, "no-such-language").Get(1), "One");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mdg::hostapp
