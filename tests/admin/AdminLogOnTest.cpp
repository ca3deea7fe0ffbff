// A log-on that fails says why and lets the operator try again or open
// another site, instead of ending the program or leaving an empty window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AdminLogOn.h"
#include "AdminSiteFixture.h"

namespace mdg {
namespace {

using admin::LogOnAnswer;
using Choice = admin::LogOnAnswer::Choice;

TEST(AdminLogOnTest, AFailureIsToldAndRetryOrAnotherSiteFollows) {
  testing::AdminSiteFixture good(nullptr);
  testing::AdminSiteFixture broken(nullptr);
  const auto registry = broken.dir() / "registry.ini";
  const auto kept = broken.dir() / "registry.kept";
  std::filesystem::rename(registry, kept);

  struct Case {
    const char* name;
    std::vector<LogOnAnswer> answers;
    bool logged_on;
    std::string site;  // the site logged on to
  } cases[] = {
      {"quit", {{Choice::kQuit, {}}}, false, ""},
      {"another site", {{Choice::kOpenSite, good.db_file()}}, true, good.db_file()},
      // The operator puts the file back, then tries again.
      {"retry", {{Choice::kRetry, {}}}, true, broken.db_file()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> reasons;
    std::size_t next = 0;
    const auto session = admin::LogOnOrAsk(broken.Options(), [&](const std::string& why) {
      reasons.push_back(why);
      if (std::string(c.name) == "retry") std::filesystem::rename(kept, registry);
      return c.answers.at(next++);
    });
    ASSERT_EQ(reasons.size(), 1u);
    EXPECT_THAT(reasons[0], ::testing::HasSubstr("registry.ini"));
    EXPECT_EQ(session.has_value(), c.logged_on);
    if (session) {
      EXPECT_EQ(session->site.database_file, c.site);
      EXPECT_NE(session->site_connection, nullptr);
      EXPECT_EQ(session->host_client->OperatorName(), "Admin");
    }
  }
}

TEST(AdminLogOnTest, AnUnknownOperatorIsAFailureToo) {
  testing::AdminSiteFixture site(nullptr);
  admin::AdminOptions options = site.Options();
  options.operator_name = "Nobody";
  std::string why;
  const auto session = admin::LogOnOrAsk(options, [&](const std::string& reason) {
    why = reason;
    return LogOnAnswer{Choice::kQuit, {}};
  });
  EXPECT_FALSE(session.has_value());
  EXPECT_THAT(why, ::testing::HasSubstr("Nobody"));
}

}  // namespace
}  // namespace mdg
