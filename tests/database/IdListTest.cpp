// ID lists passed to procedures as text: what is accepted, and that a
// malformed list is refused before any statement runs.
#include <gtest/gtest.h>

#include "database/procedures/IdList.h"
#include "platform/errors/Error.h"
#include "testsupport/BackendTest.h"
#include "testsupport/ErrorNumber.h"

namespace mdg::database {
namespace {

using testing::ErrorNumberOf;

// Only the last test asks for the backend and opens a site; the others work on the text alone.
class IdListTest : public testing::OnBothBackends {};

// Blanks around a number and leading zeros drop out, and 2147483647 is the largest value a Long
// holds.
TEST_P(IdListTest, SplitsDigitsCommasAndBlanks) {
  const struct {
    const char* text;
    std::vector<Long> ids;
  } cases[] = {
      {"", {}},         {"7", {7}},   {"1,2,3", {1, 2, 3}},         {" 1 , 2 ,3 ", {1, 2, 3}},
      {"1,,2", {1, 2}},  // an empty element names no ID
      {",", {}},        {"007", {7}}, {"2147483647", {2147483647}},
  };
  for (const auto& tc : cases) EXPECT_EQ(ParseIdList(tc.text), tc.ids) << '"' << tc.text << '"';
}

// The error number tells two failures apart: a malformed list is a database error, while
// 2147483648 is well formed but one past a Long, hence an overflow.
TEST_P(IdListTest, RefusesAnythingElse) {
  const struct {
    const char* text;
    std::int32_t error;
  } cases[] = {
      {"1;2", err::kDatabaseError},
      {"1) OR (1=1", err::kDatabaseError},
      {"-1", err::kDatabaseError},
      {"1\t2", err::kDatabaseError},  // only blanks, not other white space
      {"1 2", err::kDatabaseError},   // two numbers in one element
      {"2147483648", err::kOverflow},
  };
  for (const auto& tc : cases) {
    EXPECT_EQ(ErrorNumberOf([&] { ParseIdList(tc.text); }), tc.error) << tc.text;
  }
}

// List values are numbered after the arguments given up front: 5 is ?1, so list a becomes ?2 and
// ?3, and its second use repeats those numbers. The list's own 5 is bound separately from ?1. An
// empty list turns into NULL, which keeps the SQL valid and matches nothing.
TEST_P(IdListTest, AListUsedTwiceBindsItsIdsOnce) {
  IdListSql q("SELECT 1 WHERE ?1 IN ({a}) AND ?1 IN ({a}) AND 0 IN ({b})", {db::Value(5)});
  q.List("a", {5, 6}).List("b", {});
  EXPECT_EQ(q.sql(), "SELECT 1 WHERE ?1 IN (?2, ?3) AND ?1 IN (?2, ?3) AND 0 IN (NULL)");
  EXPECT_EQ(q.args(), (db::Args{db::Value(5), db::Value(5), db::Value(6)}));
}

// Procedures with two lists appear twice, with the malformed text in one position and a good list
// in the other, so that each position is shown to be checked.
TEST_P(IdListTest, EveryCheckProcedureRefusesAMalformedListBeforeAnyStatement) {
  testing::TempSite site(GetParam());
  auto conn = site.OpenInRole();
  // Starts as a valid list, so reading numbers up to the first odd character would not be enough
  // to refuse it.
  const char* bad = "1,2); DELETE FROM Controllers; --";
  const struct {
    const char* procedure;
    db::Args args;
  } cases[] = {
      {"SL_MDG_FetchControllersRunOutOfMAZFromListOfControllers", {bad}},
      {"SL_MDG_FetchDoorGroupsWhoseControllersRunOutOfMAZ", {bad, "1"}},
      {"SL_MDG_FetchDoorGroupsWhoseControllersRunOutOfMAZ", {"1", bad}},
      {"SL_MDG_FetchDoorGroupsHavingMoreThan8SAZsInOneController", {bad}},
      {"SL_MDG_FetchControllersHavingMoreThan8SAZsInOneControllerDueToDGChange", {bad, "1"}},
      {"SL_MDG_FetchControllersHavingMoreThan8SAZsInOneControllerDueToDGChange", {"1", bad}},
      {"SL_MDG_FetchControllersTobeContainedInAMDGAfterDGChanged", {5, 10, bad}},
      {"kek_FetchConflictingCredentialsControllersforMDG", {5, bad}},
      {"kek_FetchConflictingFunctionGroupControllersforMDG", {5, bad}},
      {"kek_FetchConflictingCredentialsControllersforMDGDueToDGChange", {5, bad}},
      {"kek_FetchConflictingFunctionGroupControllersforMDGDueToDGChange", {5, bad}},
  };
  for (const auto& tc : cases) {
    // Opening the connection and earlier cases may have run statements; only those of this call
    // are to be counted.
    conn->ResetStats();
    EXPECT_EQ(ErrorNumberOf([&] { conn->Call(tc.procedure, tc.args); }), err::kDatabaseError)
        << tc.procedure;
    EXPECT_EQ(conn->stats().statements, 0u) << tc.procedure;
  }
}

MDG_ON_BOTH_BACKENDS(IdListTest);

}  // namespace
}  // namespace mdg::database
