/*
 * Checks the helpers that read PostgreSQL connection strings, written as a URL or as key=value
 * pairs. They name a site, refuse strings they cannot use, hide passwords in message text and make
 * a login role name for a database. Two rules run through the tests: no password shows up in a
 * result or an error text, and different databases get different roles.
 */
#include "platform/db/ServerLogin.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/errors/Error.h"

namespace mdg::db {
namespace {

// One site, however its connection string is written; no user or password
// in its name.
TEST(ServerLoginTest, ASiteIsNamedByItsServerAndDatabaseAlone) {
  struct Case {
    const char* conninfo;
    const char* name;
  } cases[] = {
      {"postgresql://alice:pw@db.example:5433/site?sslmode=require",
       "postgresql://db.example:5433/site"},
      {"host=db.example port=5433 dbname=site user=alice password=pw",
       "postgresql://db.example:5433/site"},
      {"postgres://db.example/site", "postgresql://db.example/site"},
      {"dbname=site host=/run/pg", "postgresql://%2Frun%2Fpg/site"},
      {"postgresql:///site?host=/run/pg&port=5432", "postgresql://%2Frun%2Fpg:5432/site"},
  };
  // The port appears only when the string gives one. A socket folder takes the host's place with
  // its slashes encoded, /run/pg as %2Frun%2Fpg, since a plain slash would end the host part.
  for (const Case& c : cases) EXPECT_EQ(ServerSiteName(c.conninfo), c.name) << c.conninfo;
}

TEST(ServerLoginTest, AStringThatNamesNoDatabaseOrCannotBeReadIsRefusedWithoutItsPassword) {
  // PostgreSQL clients take a missing database name from this variable, so the string names no
  // database only while it is unset.
  if (std::getenv("PGDATABASE") == nullptr) {
    EXPECT_THROW(ParseServerAddress("host=db.example user=alice"), VbError);
  }
  const std::string secret = "Top-Secret-77";
  // Three different faults: a key without a value, a bracket left open and an unknown key. The
  // password stands before the fault in each, where a message quoting the string would show it.
  for (const std::string& bad : {"host=db.example password=" + secret + " dbname",
                                 "postgresql://alice:" + secret + "@[db.example/site",
                                 "host=db.example password = '" + secret + "' nonsense=1"}) {
    try {
      ParseServerAddress(bad);
      ADD_FAILURE() << "accepted: " << bad;
    } catch (const VbError& e) {
      EXPECT_EQ(e.description().find(secret), std::string::npos) << e.description();
    }
  }
}

TEST(ServerLoginTest, PasswordsAreHiddenWhereverTheStringHoldsThem) {
  struct Case {
    std::string conninfo;
    std::string secret;
  } cases[] = {
      {"postgresql://alice:s%40cret@db/site", "s@cret"},
      {"postgresql://alice:s%40cret@db/site", "s%40cret"},
      {"postgresql://db/site?user=alice&password=p4ss&sslmode=require", "p4ss"},
      {"host=db password='with \\'quotes\\' inside' dbname=site", "with 'quotes' inside"},
      {"host=db password = spaced dbname=site", "spaced"},
  };
  for (const Case& c : cases) {
    // The secret may appear in a message decoded or as the string writes it, so the same URL is
    // tried with both s@cret and s%40cret.
    const std::string text = HidePasswords("failed for \"" + c.secret + "\"", c.conninfo);
    EXPECT_EQ(text.find(c.secret), std::string::npos) << c.conninfo << " -> " << text;
  }
}

TEST(ServerLoginTest, EachDatabaseHasItsOwnLoginRoleWithinTheServersNameLimit) {
  // A name that fits is simply the prefix, a space and the database name.
  EXPECT_EQ(ServerLoginRole("Quorvane Users", "site"), "Quorvane Users site");
  EXPECT_NE(ServerLoginRole("Quorvane Users", "north"), ServerLoginRole("Quorvane Users", "south"));
  // With the 15 bytes of prefix and space, these 60-byte names come to 75, over the limit of 63.
  // They differ only in the last letter, so merely cutting them would give both databases one
  // role.
  const std::string long_a(60, 'a');
  std::string long_b(59, 'a');
  long_b += 'b';
  const std::string a = ServerLoginRole("Quorvane Users", long_a);
  EXPECT_LE(a.size(), 63u);
  EXPECT_NE(a, ServerLoginRole("Quorvane Users", long_b)) << "names alike but for their end";
  // A long name of two-byte letters is cut between letters, never inside one.
  std::string letters;
  // Forty letters of two bytes make 80, which forces a cut.
  for (int i = 0; i < 40; ++i) letters += "\xc3\xa9";
  const std::string cut = ServerLoginRole("Quorvane Users", letters);
  EXPECT_LE(cut.size(), 63u);
  const std::size_t tilde = cut.find('~');
  ASSERT_NE(tilde, std::string::npos);
  // The tilde ends the part of the name that was kept. An odd number of bytes before it, not
  // counting the prefix, would mean half a letter.
  EXPECT_EQ((tilde - std::string("Quorvane Users ").size()) % 2, 0u) << cut;
}

}  // namespace
}  // namespace mdg::db
