// Where mdg finds a site and its client settings, and the command-line
// conventions that hold before any request starts: sites opened from any
// folder, one registry file for many sites, missing client files told as
// what they are, names the dialogs would change refused, one copy per site
// and user, and usage errors that say what is wrong.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/MdgInProcess.h"
#include "host/cli/CliApp.h"
#include "host/client/SiteLocation.h"
#include "platform/db/Connection.h"
#include "platform/ui/InstanceLock.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempSite.h"

namespace mdg::cli {
namespace {

namespace fs = std::filesystem;
using mdg::testing::ScopedEnv;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;

// Every test starts with a user of its own: a config folder in a temporary
// folder, no site or client files named by the environment.
class CliSiteTest : public ::testing::Test {
 protected:
  // A test may have moved the process into a folder under dir_. Going back comes before the
  // removal, because otherwise the process would stand in a deleted folder and the
  // fs::current_path() that sets up the next test's cwd_ would throw.
  void TearDown() override {
    fs::current_path(cwd_);
    fs::remove_all(dir_);
  }

  // Nothing is added to the arguments here, so a test either names its site with --db or depends
  // on how the tool finds one. The run happens in this process and therefore sees the fixture's
  // environment and working folder.
  MdgRun Mdg(const std::vector<std::string>& args, const std::string& input = "") {
    return RunMdgInProcess(args, input);
  }
  // A demo site in its own folder, its client files beside it.
  std::string MakeDemo(const std::string& folder) {
    const MdgRun run = Mdg({"demo", "--dir", (dir_ / folder).string()});
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and cannot be
    // used in a function that returns a string. A failed demo is reported and the test carries on
    // with the path.
    EXPECT_EQ(run.code, 0) << run.out << run.err;
    return (dir_ / folder / "site.db").string();
  }

  // Members are initialised in the order they are declared: cwd_ is read before a test can move,
  // and dir_ has to stand above config_ and log_, which build their values from it.
  fs::path cwd_ = fs::current_path();
  fs::path dir_ = testing::MakeTempDir("mdg-cli-site");
  ScopedEnv config_{"XDG_CONFIG_HOME", (dir_ / "config").string()};
  ScopedEnv db_{"MDG_DB", std::nullopt};
  ScopedEnv registry_{"MDG_REGISTRY_FILE", std::nullopt};
  ScopedEnv key_{"MDG_ROLE_KEY_FILE", std::nullopt};
  ScopedEnv log_{"MDG_LOG_DIR", dir_.string()};
};

// The demo command keeps the registry file in the site's own folder. The check that none is in the
// config folder matters for the second half: the summary can then only succeed with the file
// beside the site.
TEST_F(CliSiteTest, ADemoSiteOpensFromAnyFolderWithTheFilesBesideIt) {
  const std::string db = MakeDemo("demo");
  EXPECT_TRUE(fs::exists(dir_ / "demo" / "registry.ini"));
  EXPECT_FALSE(fs::exists(dir_ / "config" / "mdg" / "registry.ini"));

  fs::create_directories(dir_ / "elsewhere");
  // The new working folder is empty, so a lookup relative to it would find no client files.
  fs::current_path(dir_ / "elsewhere");
  const MdgRun run = Mdg({"summary", "--db", db});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("master door groups:"));
}

// Without a registry file beside the site, init writes to the one in the user's config folder.
// Neither a nor b exists beforehand, so init has to make the site folders too.
TEST_F(CliSiteTest, ManySitesKeepTheirPasswordsInOneRegistryFile) {
  const std::string a = (dir_ / "a" / "site.db").string();
  const std::string b = (dir_ / "b" / "site.db").string();
  for (const std::string& db : {a, b}) {
    const MdgRun run = Mdg({"init", "--db", db, "--demo"});
    ASSERT_EQ(run.code, 0) << run.err;
  }
  EXPECT_TRUE(fs::exists(dir_ / "config" / "mdg" / "registry.ini"));
  // Both sites are opened only after both were made. If the second init replaced the file instead
  // of adding to it, site a would fail here while b still opened.
  for (const std::string& db : {a, b}) {
    SCOPED_TRACE(db);
    const MdgRun run = Mdg({"summary", "--db", db});
    EXPECT_EQ(run.code, 0) << run.err;
  }
}

TEST_F(CliSiteTest, MissingClientFilesAreToldWithTheirPathOnTheErrorStream) {
  const std::string db = MakeDemo("demo");
  // This file exists and can be read but has no entries, which is a different case from a missing
  // file and must get a message of its own.
  std::ofstream(dir_ / "empty.ini") << "# no values\n";
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--registry", (dir_ / "none.ini").string()},
       "registry file \"" + (dir_ / "none.ini").string() + "\" does not exist"},
      {{"--key", (dir_ / "none.key").string()},
       "no application role key file \"" + (dir_ / "none.key").string() + "\""},
      {{"--registry", (dir_ / "empty.ini").string()},
       "\"" + (dir_ / "empty.ini").string() +
           "\" holds no application role password for the site " + hostapp::SiteName(db)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    // The command is a complete one that would write a group if it got through, so only the client
    // file named by the added option can stop it.
    std::vector<std::string> args{"new", "--name", "Never", "--yes", "--db", db};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const MdgRun run = Mdg(args);
    // Code 2 is for a run that could not start, as opposed to 1 for a request that was refused or
    // declined.
    EXPECT_EQ(run.code, 2);
    EXPECT_THAT(run.err, HasSubstr(c.says));
    // A missing password must not be passed off as a rejected one, which would send the user
    // looking in the wrong place. Both streams are searched.
    EXPECT_THAT(run.out + run.err, Not(HasSubstr("password is wrong")));
    EXPECT_EQ(run.out, "");
  }
}

TEST_F(CliSiteTest, TheDefaultSiteIsWhereDemoMakesItAndEveryCommandFindsIt) {
  // The folder "default" is not made here. The demo run below gets no --dir, so it has to take
  // this path from mdg.conf and create the folder itself.
  const std::string db = (dir_ / "default" / "site.db").string();
  fs::create_directories(dir_ / "config" / "mdg");
  std::ofstream(dir_ / "config" / "mdg" / "mdg.conf") << "# the default site\ndb = " << db << "\n";

  const MdgRun demo = Mdg({"demo"});
  EXPECT_EQ(demo.code, 0) << demo.err;
  EXPECT_TRUE(fs::exists(db));
  // The exit codes differ by command: a delete answered with --no ends with 1 although it found
  // its site. The check is therefore only that no run gives 2, the code for a site that cannot be
  // opened.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"summary"}, {"queue"}, {"delete", "--id", "4", "--no"}}) {
    SCOPED_TRACE(args.front());
    const MdgRun run = Mdg(args);
    EXPECT_NE(run.code, 2) << run.err;
  }
  // MDG_DB comes before the config file.
  const ScopedEnv named("MDG_DB", (dir_ / "named.db").string());
  // The config file still points at a working site. An error that names named.db shows both that
  // the variable wins and that the tool does not fall back to the other site when the named file
  // is missing.
  const MdgRun missing = Mdg({"summary"});
  EXPECT_EQ(missing.code, 2);
  EXPECT_THAT(missing.err, HasSubstr((dir_ / "named.db").string()));
}

TEST_F(CliSiteTest, ANameTheDialogWouldChangeIsRefusedAndNothingIsWritten) {
  const std::string db = MakeDemo("demo");
  // The first name is one character over the limit of 64. The byte ff cannot occur in UTF-8 at
  // all, and e2 82 is the start of a three-byte character whose last byte is missing.
  struct Case {
    std::string name;
    std::string reason;
  } cases[] = {
      {std::string(65, 'x'), "65 characters"},
      {"Lobby, North", "\",\""},
      {"100% Lobby", "\"%\""},
      {"Tab\there", "control character"},
      {"Bad \xff byte", "not valid UTF-8"},
      {"Cut \xe2\x82", "not valid UTF-8"},
  };
  // The rows are counted over a connection of the test's own, so the result does not depend on
  // what the tool says it did.
  db::OpenOptions owner;
  owner.owner = true;
  auto conn = db::Connection::Open("sqlite:" + db, owner);
  const auto groups = [&] {
    return conn->Query("SELECT count(*) AS n FROM MasterDoorGroups").Field("n").AsLong();
  };
  const long before = groups();
  for (const Case& c : cases) {
    // Each name goes through the three commands that take one, which makes 18 runs for the 6
    // names. With --yes given, no run can stop merely because an answer is missing.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"new"}, {"edit", "--id", "4"}, {"save-as", "--id", "4"}}) {
      SCOPED_TRACE(command.front() + " " + c.reason);
      std::vector<std::string> args = command;
      args.insert(args.end(), {"--name", c.name, "--yes", "--db", db});
      const MdgRun run = Mdg(args);
      EXPECT_EQ(run.code, 1);
      EXPECT_THAT(run.err, HasSubstr(c.reason));
      EXPECT_EQ(run.out, "");
    }
  }
  // One comparison after the loops is enough: a group added by any of the runs would still be
  // there. It counts rows and so speaks for new and save-as; for edit the exit code and the error
  // text have to do.
  EXPECT_EQ(groups(), before);
  // 64 characters of any script are kept as typed.
  const std::string longest = std::string(62, 'x') + "\xc3\xa9\xc3\xa9";
  // The name is 62 letters and two accented ones of two bytes each: 64 characters but 66 bytes. It
  // passes only if the limit counts characters.
  EXPECT_EQ(Mdg({"new", "--name", longest, "--yes", "--db", db}).code, 0);
  EXPECT_EQ(conn->Query("SELECT count(*) AS n FROM MasterDoorGroups WHERE MasterDoorGroupName = ?",
                        {db::Value(longest)})
                .Field("n")
                .AsLong(),
            1);
}

TEST_F(CliSiteTest, OneCopyPerSiteAndUserAndTheRefusalNamesTheOtherCopy) {
  const std::string a = MakeDemo("a");
  const std::string b = MakeDemo("b");
  // This must be the program name that the in-process runs use for their own lock, or they would
  // not meet the one taken here. The process ID keeps test programs that run side by side from
  // blocking each other.
  const std::string program = "mdg-cli-test-" + std::to_string(::getpid());
  ui::InstanceLock other_copy(hostapp::InstanceLockName(program, hostapp::SiteName(a)));
  // The lock object lives to the end of the test, so site a is still held when the run on site b
  // succeeds.
  ASSERT_TRUE(other_copy.TryAcquire());

  const MdgRun refused = Mdg({"new", "--name", "Blocked", "--yes", "--db", a});
  EXPECT_EQ(refused.code, 1);
  // The holder of the lock is this very process, so its own ID is the one the refusal has to give.
  EXPECT_THAT(refused.err, HasSubstr("process " + std::to_string(::getpid())));
  EXPECT_THAT(refused.err, HasSubstr(a));

  const MdgRun other_site = Mdg({"new", "--name", "Free", "--yes", "--db", b});
  EXPECT_EQ(other_site.code, 0) << other_site.err;
}

TEST_F(CliSiteTest, UsageErrorsSayWhatIsWrong) {
  const std::string db = MakeDemo("demo");
  // The IDs 0 and 2147483648 lie just outside the range at either end. In the list "3,-1" the
  // first entry is fine, and the message has to quote the one that is not.
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"frobnicate"}, "unknown command \"frobnicate\""},
      {{"delete", "--id", "abc", "--db", db},
       "\"abc\" is not an ID (a whole number from 1 to "
       "2147483647)"},
      {{"delete", "--id", "0", "--db", db}, "\"0\" is not an ID"},
      {{"delete", "--id", "2147483648", "--db", db}, "\"2147483648\" is not an ID"},
      {{"new", "--name", "X", "--add", "3,-1", "--db", db}, "\"-1\" is not an ID"},
      {{"help", "frobnicate"}, "no command \"frobnicate\""},
      {{}, "a command is required"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    const MdgRun run = Mdg(c.args);
    EXPECT_EQ(run.code, 2);
    EXPECT_THAT(run.err, HasSubstr(c.says));
    // The largest double prints as about 1.8e+308. Its exponent in the text would mean that the
    // limits of a floating-point type were shown for a whole number.
    EXPECT_THAT(run.err, Not(HasSubstr("e+308")));
  }
}

TEST_F(CliSiteTest, VersionAndHelpOfEveryCommand) {
  const MdgRun version = Mdg({"--version"});
  EXPECT_EQ(version.code, 0);
  // The two strings are joined at compile time, so MDG_VERSION has to be defined as a string
  // literal.
  EXPECT_THAT(version.out, HasSubstr("mdg " MDG_VERSION));
  for (const char* command : {"init", "demo", "summary", "new", "edit", "delete", "save-as",
                              "dg-check", "dg-update", "queue", "rolekey", "operator"}) {
    SCOPED_TRACE(command);
    const MdgRun help = Mdg({"help", command});
    EXPECT_EQ(help.code, 0);
    // The answer options are expected in the help of commands like queue as well, not only of
    // those that open a dialog.
    EXPECT_THAT(help.out, HasSubstr("--yes"));
    EXPECT_THAT(help.out, HasSubstr("--no"));
  }
}

TEST_F(CliSiteTest, CompletionAndManPageListEveryCommandAndOption) {
  const MdgRun completion = Mdg({"completion"});
  const MdgRun man = Mdg({"man"});
  ASSERT_EQ(completion.code, 0);
  ASSERT_EQ(man.code, 0);
  EXPECT_THAT(completion.out, HasSubstr("complete -F _mdg mdg"));
  for (const char* command : {"new", "edit", "list", "capacity", "import", "operator"}) {
    SCOPED_TRACE(command);
    // The pattern looks for the command's branch in the shell script, such as "new) words=" on an
    // indented line. The leading newline keeps it from matching in the middle of a line.
    EXPECT_THAT(completion.out, ContainsRegex(std::string("\n +") + command + "\\) words="));
    EXPECT_THAT(man.out, HasSubstr(std::string(".SS mdg ") + command + "\n"));
  }
  // The class [^"]* cannot pass the closing quote, so --no-tag has to be in the word list of edit
  // itself and not in that of a later command.
  EXPECT_THAT(completion.out, ContainsRegex("\n +edit\\) words=\"[^\"]*--no-tag"));
  EXPECT_THAT(man.out, HasSubstr(".SS mdg operator add\n"));
  // Man page source writes a literal hyphen as \-, so --registry appears in the raw output with
  // both hyphens escaped.
  EXPECT_THAT(man.out, HasSubstr("\\-\\-registry FILE"));
}

TEST_F(CliSiteTest, RoleKeyStoresANewPasswordThatTheSiteThenAccepts) {
  const std::string db = MakeDemo("demo");
  // The password is read from standard input, where the newline ends it. The summary that follows
  // has to log on with the stored value; an empty line is turned down with the usage code.
  const MdgRun stored = Mdg({"rolekey", "--db", db}, "a new password\n");
  EXPECT_EQ(stored.code, 0) << stored.err;
  EXPECT_EQ(Mdg({"summary", "--db", db}).code, 0);
  EXPECT_EQ(Mdg({"rolekey", "--db", db}, "\n").code, 2);
}

TEST_F(CliSiteTest, InitMakesTheFirstOperatorAndOperatorsCanBeAddedAndRemoved) {
  const std::string db = (dir_ / "new" / "site.db").string();
  ASSERT_EQ(Mdg({"init", "--db", db, "--operator", "Ada"}).code, 0);

  // Ada may do everything: a new group saves.
  const MdgRun created = Mdg({"new", "--name", "First", "--yes", "--db", db});
  EXPECT_EQ(created.code, 0) << created.out << created.err;
  // ID 1 shows that init without --demo leaves a site with no groups in it.
  EXPECT_THAT(created.out, HasSubstr("ADD 1 First\n"));

  ASSERT_EQ(Mdg({"operator", "add", "Bob", "--db", db}).code, 0);
  EXPECT_EQ(Mdg({"operator", "add", "bob", "--db", db}).code, 1);  // names ignore case
  const MdgRun listed = Mdg({"operator", "list", "--db", db});
  // A row holds ID, name and rights. The newline straight after the last right in both patterns
  // means that Bob has view and nothing more.
  EXPECT_THAT(listed.out, ContainsRegex("\n1 +Ada +view add save delete\n"));
  EXPECT_THAT(listed.out, ContainsRegex("\n2 +Bob +view\n"));
  // Bob may view only: the new group is refused.
  const MdgRun refused = Mdg({"new", "--name", "Second", "--operator", "Bob", "--yes", "--db", db});
  EXPECT_EQ(refused.code, 1);
  EXPECT_THAT(refused.out, HasSubstr("CANCEL 0"));

  // The same command runs twice: the first removes Bob, and the second finds no such operator and
  // ends with 1.
  EXPECT_EQ(Mdg({"operator", "remove", "Bob", "--db", db}).code, 0);
  EXPECT_EQ(Mdg({"operator", "remove", "Bob", "--db", db}).code, 1);
  EXPECT_THAT(Mdg({"operator", "list", "--db", db}).out, Not(HasSubstr("Bob")));
}

TEST_F(CliSiteTest, ImportFillsANewSiteWholeOrNotAtAll) {
  const std::string db = (dir_ / "new" / "site.db").string();
  ASSERT_EQ(Mdg({"init", "--db", db, "--operator", "Ada"}).code, 0);
  const auto write = [&](const std::string& name, const std::string& text) {
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the path is handed to a command. Each call for bad.json replaces the previous fault.
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  };
  const std::string good = write("good.json", R"({
    "controllers": [{"id": 1, "name": "Annex", "pool": 4,
                     "zones": [{"id": 11, "index": 1, "name": "Front"},
                               {"id": 12, "index": 2, "name": "Back"}]}],
    "door_groups": [{"id": 7, "name": "Annex Doors", "zones": [11, 12]}],
    "credentials": [{"id": 100, "description": "Card 100"}],
    "functions": [{"index": 1, "name": "Unlock"}]})");
  // Each fault leaves the site as it was: the good controller of the same
  // file is not written either.
  struct Case {
    // Code 1 is for JSON that parses but whose content does not fit, code 2 for text that does not
    // parse. The first two faults begin with a valid controller, which a row-by-row import would
    // have left behind.
    std::string json;
    std::string says;
    int code;
  } faults[] = {
      {R"({"controllers": [{"id": 2, "name": "B"}], "door_groups": [{"id": 8, "name": "X",
           "zones": [99]}]})",
       "door_groups[0] names the standard access zone 99", 1},
      {R"({"controllers": [{"id": 2, "name": "B"}, {"id": 2, "name": "C"}]})",
       "controllers[1] has the ID of a controller", 1},
      {R"({"controllers": [{"id": 2}]})", "controllers[0] needs \"name\"", 1},
      {R"({"doors": []})", "unknown part \"doors\"", 1},
      {R"({"controllers": [)", "is not JSON", 2},
  };
  for (const Case& c : faults) {
    SCOPED_TRACE(c.says);
    const MdgRun run = Mdg({"import", write("bad.json", c.json), "--db", db});
    EXPECT_EQ(run.code, c.code);
    EXPECT_THAT(run.err, HasSubstr(c.says));
    // The list is checked after each fault, so a partial write is pinned to the file that caused
    // it.
    EXPECT_THAT(Mdg({"list", "controllers", "--db", db}).out, HasSubstr("(none)"));
  }

  const MdgRun imported = Mdg({"import", good, "--db", db});
  ASSERT_EQ(imported.code, 0) << imported.err;
  // The imported door group can go into a master door group at once: the
  // controller came with its pool of master access zones.
  const MdgRun created = Mdg({"new", "--name", "Annex Group", "--add", "7", "--yes", "--db", db});
  EXPECT_EQ(created.code, 0) << created.out << created.err;
  const nlohmann::json group =
      nlohmann::json::parse(Mdg({"show", "1", "--json", "--db", db}).out)["group"];
  // Both doors belong to controller 1, so the group needs a single master access zone. That zone
  // lists its members by their index on the controller, 1 and 2, and not by their IDs 11 and 12.
  ASSERT_EQ(group["master_access_zones"].size(), 1u);
  EXPECT_EQ(group["master_access_zones"][0]["standard_access_zones"], nlohmann::json({1, 2}));
}

}  // namespace
}  // namespace mdg::cli
