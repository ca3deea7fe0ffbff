/*
 * Covers the text log file, the choice of its folder, and the audit entries that are sent through
 * the host. The file tests point MDG_LOG_DIR to a temporary folder and reset the separator flag in
 * State(), since both outlast a single test. The audit tests fill the lists of door groups before
 * and after a change in State() and compare the entries the host received, in order, with the
 * difference between the two.
 */
#include "services/Logging.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>

#include "services/ComponentState.h"
#include "testsupport/RecordingHost.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempSite.h"

namespace mdg {
namespace {

std::string ReadAll(const std::filesystem::path& p) {
  // Binary mode keeps the CR LF pairs as written, which the exact comparisons below depend on. A
  // file that cannot be opened yields an empty string.
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testing::MakeTempDir("mdg-log");
    // getenv returns null for a variable that is not set, and a string must not be built from
    // null. The value is copied because setenv may replace the storage behind the pointer.
    saved_ = std::getenv("MDG_LOG_DIR") ? std::getenv("MDG_LOG_DIR") : "";
    setenv("MDG_LOG_DIR", dir_.c_str(), 1);
    // The flag records that this process has already written its separator; clearing it lets each
    // test begin like a new process.
    State().LogSeparatorWritten = false;
  }
  void TearDown() override {
    setenv("MDG_LOG_DIR", saved_.c_str(), 1);
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
  std::string saved_;
};

TEST_F(LogFileTest, FirstRecordOfProcessComesWithSeparatorLaterOnesWithout) {
  WriteToLogFile("first \"quoted\" text");
  WriteToLogFile("second");
  const std::string content = ReadAll(dir_ / "MasterDoorGroup.log");
  // The whole content has to match: the separator once, then one quoted record per call holding
  // date, time, a tab and the text. Quotes inside the text stay as they are and are not doubled.
  const std::regex record(
      "\"\r\n\r\n\"\r\n"
      "\"\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\tfirst \"quoted\" text\"\r\n"
      "\"\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d\tsecond\"\r\n");
  EXPECT_TRUE(std::regex_match(content, record)) << content;
}

TEST_F(LogFileTest, AppendsToAnExistingFileAndWritesTheSeparatorOncePerProcess) {
  { std::ofstream(dir_ / "MasterDoorGroup.log", std::ios::binary) << "old\r\n"; }
  WriteToLogFile("a");
  State().LogSeparatorWritten = true;  // as for the rest of the process
  WriteToLogFile("b");
  const std::string content = ReadAll(dir_ / "MasterDoorGroup.log");
  EXPECT_EQ(content.rfind("old\r\n\"\r\n\r\n\"\r\n", 0), 0u) << content;
  // The old text takes positions 0 to 4 and the separator starts at 5, so a search from 10 passes
  // over it and could find only a second one.
  EXPECT_EQ(content.find("\"\r\n\r\n\"", 10), std::string::npos);
}

TEST_F(LogFileTest, UnwritableFolderIsSilent) {
  // Two levels are missing, so the file cannot be opened. The record is dropped without an
  // exception and no folder is made, unlike the state folder below, which is created when needed.
  setenv("MDG_LOG_DIR", (dir_ / "missing" / "deeper").c_str(), 1);
  EXPECT_NO_THROW(WriteToLogFile("lost"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

// Where the log goes when MDG_LOG_DIR names no folder: beside the program
// while it may write there, else in the user's state folder.
TEST(LogFolder, FollowsTheSettingThenTheProgramFolderThenTheStateFolder) {
  const auto dir = testing::MakeTempDir("mdg-log-folder");
  const auto writable = dir / "bin";
  std::filesystem::create_directories(writable);
  // As good as read-only: this process cannot write where nothing is.
  const auto unwritable = dir / "no-such-bin";
  struct Case {
    const char* name;
    std::optional<std::string> log_dir, state_home, home;
    std::filesystem::path program, expected;
  } cases[] = {
      {"the setting wins", (dir / "named").string(), {}, {}, writable, dir / "named"},
      {"a writable program folder", {}, (dir / "state").string(), {}, writable, writable},
      {"XDG_STATE_HOME", {}, (dir / "state").string(), {}, unwritable, dir / "state" / "mdg"},
      {"~/.local/state",
       {},
       {},
       (dir / "home").string(),
       unwritable,
       dir / "home" / ".local" / "state" / "mdg"},
  };
  for (const Case& c : cases) {
    // The three overrides end with the loop body, so a case does not see the settings of the one
    // before it.
    const testing::ScopedEnv log_dir("MDG_LOG_DIR", c.log_dir);
    const testing::ScopedEnv state_home("XDG_STATE_HOME", c.state_home);
    const testing::ScopedEnv home("HOME", c.home);
    EXPECT_EQ(LogFolder(c.program), c.expected) << c.name;
    // Only the two cases that fall back to the state folder end in "mdg", and there LogFolder
    // itself has to create the folder.
    if (c.expected.filename() == "mdg") {
      EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << c.name << ": made when missing";
    }
  }
  std::filesystem::remove_all(dir);
}

class OperatorLoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_shared<testing::RecordingHost>();
    State().NTConnection = host_;
  }
  void TearDown() override { State().NTConnection.reset(); }
  // Sets the two empty flags together with the lists, because OperatorLogging goes by the flags
  // and not by the contents alone.
  static void SetLists(std::vector<DoorGroupEntry> before, std::vector<DoorGroupEntry> after) {
    auto& s = State();
    s.BeforeMDGDoorGroups.Erase();
    s.AfterMDGDoorGroups.Erase();
    for (auto& e : before) s.BeforeMDGDoorGroups.Append(e);
    for (auto& e : after) s.AfterMDGDoorGroups.Append(e);
    s.BeforeDGListEmpty = before.empty();
    s.AfterDGListEmpty = after.empty();
  }
  // Reduces the calls to short strings in the order they were sent. The object type and id are
  // left out here, and the first test checks them separately.
  std::vector<std::string> Entries() const {
    std::vector<std::string> out;
    for (const auto& c : host_->calls) {
      if (c.method == "LogEvent") out.push_back("event " + c.args[0] + " " + c.args[4]);
      if (c.method == "DetailLogEvent") out.push_back(c.args[0]);
    }
    return out;
  }
  std::shared_ptr<testing::RecordingHost> host_;
};

TEST_F(OperatorLoggingTest, ActionsAndMembershipChanges) {
  // Entries come in a fixed order: the event, then deletions, then additions. Going from A and B
  // to B and D gives "A was deleted" and "D was added", while B, present in both lists, gives
  // none.
  struct Case {
    const char* name;
    Long action;
    std::vector<DoorGroupEntry> before, after;
    std::vector<std::string> expected;
  } cases[] = {
      {"added with three door groups",
       1,
       {},
       {{1, "A"}, {2, "B"}, {3, "C"}},
       {"event GRS(659) 1172", "A was added to Main", "B was added to Main",
        "C was added to Main"}},
      {"deleted",
       3,
       {{1, "A"}, {2, "B"}},
       {},
       {"event GRS(660) 1174", "A was deleted from Main", "B was deleted from Main"}},
      {"edited, membership unchanged", 2, {{1, "A"}}, {{1, "A"}}, {"event GRS(661) 1173"}},
      {"edited, one swapped",
       2,
       {{1, "A"}, {2, "B"}},
       {{2, "B"}, {4, "D"}},
       {"event GRS(661) 1173", "A was deleted from Main", "D was added to Main"}},
      {"unknown action sends only the membership", 9, {}, {{5, "E"}}, {"E was added to Main"}},
  };
  for (const auto& c : cases) {
    host_->Clear();
    SetLists(c.before, c.after);
    OperatorLogging(c.action, 12, "Main");
    EXPECT_EQ(Entries(), c.expected) << c.name;
    for (const auto& call : host_->calls) {
      EXPECT_EQ(call.args[1], "Master Door Group") << c.name;
      EXPECT_EQ(call.args[2], "12") << c.name;
    }
  }
}

TEST_F(OperatorLoggingTest, EmptyFlagsWinOverStaleListContents) {
  // Both lists have entries, so both flags start out false and the one for the earlier list has to
  // be raised by hand. Otherwise "A was deleted from G" would be sent too.
  SetLists({{1, "A"}}, {{2, "B"}});
  State().BeforeDGListEmpty = true;  // stale entries must be ignored
  OperatorLogging(1, 3, "G");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"event GRS(659) 1172", "B was added to G"}));
}

TEST_F(OperatorLoggingTest, FailureIsReportedAndStopsTheEntries) {
  struct FailingHost : testing::RecordingHost {
    void DetailLogEvent(const std::string& text, const std::string& c, Long id,
                        const std::string& n, const std::optional<std::string>& t) override {
      // Recorded before the error is raised, so the failed attempt counts among the calls.
      RecordingHost::DetailLogEvent(text, c, id, n, t);
      Raise(err::kAutomationError, "audit trail unavailable");
    }
  };
  auto failing = std::make_shared<FailingHost>();
  State().NTConnection = failing;
  SetLists({}, {{2, "B"}, {3, "C"}});
  OperatorLogging(1, 3, "G");
  // B and C are both waiting to be sent. The error on B ends the run, so C is not tried and the
  // count stays at 1.
  EXPECT_EQ(failing->CallsTo("DetailLogEvent").size(), 1u);
  EXPECT_EQ(failing->ErrorLocations(), std::vector<std::string>{"MPublic:OperatorLogging"});
  EXPECT_EQ(failing->CallsTo("LogError")[0].args[0], "0");
}

}  // namespace
}  // namespace mdg
