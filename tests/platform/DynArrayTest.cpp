/*
 * Checks the error numbers a DynArray<Long> raises and the values it holds as it is dimensioned,
 * resized and erased. A table runs each action on an array and compares the raised number, where 0
 * stands for no error; a second test follows one array as it grows, refuses a resize and shrinks.
 */
#include "platform/util/DynArray.h"

#include <gtest/gtest.h>

#include <functional>

#include "testsupport/ErrorNumber.h"

namespace mdg {
namespace {

using testing::ErrorNumberOf;

TEST(DynArrayTest, BoundsAreCheckedAsTheListsRelyOn) {
  struct Case {
    const char* what;
    std::function<void(DynArray<Long>&)> act;
    std::int32_t error;
  } cases[] = {
      {"UBound of a never dimensioned array", [](DynArray<Long>& a) { a.UBound(); },
       err::kSubscriptOutOfRange},
      {"ReDim to -1", [](DynArray<Long>& a) { a.ReDim(-1); }, err::kSubscriptOutOfRange},
      {"ReDim Preserve to -5", [](DynArray<Long>& a) { a.ReDimPreserve(-5); },
       err::kSubscriptOutOfRange},
      {"element past the upper bound",
       [](DynArray<Long>& a) {
         // The bound is inclusive: ReDim(2) gives indexes 0 to 2, so 3 is the first one refused.
         a.ReDim(2);
         a[3];
       },
       err::kSubscriptOutOfRange},
      {"UBound after Erase",
       [](DynArray<Long>& a) {
         a.ReDim(0);
         a.Erase();
         a.UBound();
       },
       err::kSubscriptOutOfRange},
      {"ReDim to 0", [](DynArray<Long>& a) { a.ReDim(0); }, 0},
  };
  for (const Case& c : cases) {
    // A new array for each case, so that no case starts with the dimensions another one left.
    DynArray<Long> a;
    EXPECT_EQ(ErrorNumberOf([&] { c.act(a); }), c.error) << c.what;
  }
}

TEST(DynArrayTest, ReDimPreserveKeepsWhatFitsAndARefusedReDimChangesNothing) {
  DynArray<Long> a;
  a.ReDim(0);
  a[0] = -1;
  a.ReDimPreserve(2);
  a[2] = 42;
  EXPECT_EQ(a.items(), (std::vector<Long>{-1, 0, 42}));
  // The refusal must come before the contents are touched, since the upper bound is still 2 and
  // the shrink below still finds -1 at index 0.
  EXPECT_EQ(ErrorNumberOf([&] { a.ReDimPreserve(-1); }), err::kSubscriptOutOfRange);
  EXPECT_EQ(a.UBound(), 2);
  a.ReDimPreserve(0);
  EXPECT_EQ(a.items(), (std::vector<Long>{-1}));
}

}  // namespace
}  // namespace mdg
