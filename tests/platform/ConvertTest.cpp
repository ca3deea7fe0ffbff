/*
 * Pins down how numbers, text and database values become the narrower types, and how a recordset
 * finds its fields. One table holds the conversions: each case runs a small function and expects
 * either a value or an error number. Out-of-range, NULL and unreadable input must raise an error,
 * since a wrapped or defaulted result would pass unnoticed.
 */
#include "platform/errors/Convert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "platform/db/Recordset.h"
#include "platform/db/Value.h"
#include "testsupport/ErrorNumber.h"

namespace mdg {
namespace {

using testing::ErrorNumberOf;

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. The range is
// checked after rounding, so 255.5 becomes 256 and no longer fits a Byte. Integer division rounds
// both operands first: 7.5 and 2.5 become 8 and 2, giving 4 where plain division would give 3.
TEST(ConvertTest, ConversionsRoundHalfToEvenAndRaiseInsteadOfWrapping) {
  struct Case {
    const char* what;
    // Returning double lets Byte, Integer, Long, flag and text length results share one table; it
    // holds each of these values exactly. A flag arrives as 0 or 1, which is why -1 and 2 both
    // expect 1.
    std::function<double()> convert;
    std::int32_t error;  // 0: no error, the result is value
    double value;
  } cases[] = {
      {"Byte 255", [] { return CByte(std::int64_t{255}); }, 0, 255},
      {"Byte 256", [] { return CByte(std::int64_t{256}); }, err::kOverflow, 0},
      {"Byte -1", [] { return CByte(std::int64_t{-1}); }, err::kOverflow, 0},
      {"Byte 255.5 rounds up to 256", [] { return CByte(255.5); }, err::kOverflow, 0},
      {"Integer 32768", [] { return CInt(std::int64_t{32768}); }, err::kOverflow, 0},
      {"Integer -32769", [] { return CInt(-32769.0); }, err::kOverflow, 0},
      {"Long 2^31", [] { return CLng(std::int64_t{2147483648}); }, err::kOverflow, 0},
      {"Long 2147483647.5 rounds past the top", [] { return CLng(2147483647.5); }, err::kOverflow,
       0},
      {"Long -2^31", [] { return CLng(-2147483648.0); }, 0, -2147483648.0},
      {"CInt 2.5", [] { return CInt(2.5); }, 0, 2},
      {"CInt 3.5", [] { return CInt(3.5); }, 0, 4},
      {"CInt -2.5", [] { return CInt(-2.5); }, 0, -2},
      {"CLng 0.5", [] { return CLng(0.5); }, 0, 0},
      {"CLng 2.6", [] { return CLng(2.6); }, 0, 3},
      {"integer division rounds first", [] { return IntDiv(7.5, 2.5); }, 0, 4},  // 8 \ 2
      {"integer division truncates toward zero", [] { return IntDiv(-7, 2); }, 0, -3},
      {"-2^31 \\ -1 does not fit a Long", [] { return IntDiv(-2147483648.0, -1); }, err::kOverflow,
       0},
      {"NULL as Long", [] { return db::Value().AsLong(); }, err::kInvalidUseOfNull, 0},
      {"NULL as flag", [] { return db::Value().AsBool(); }, err::kInvalidUseOfNull, 0},
      {"NULL as text", [] { return db::Value().AsString().size(); }, err::kInvalidUseOfNull, 0},
      {"field 256 as Byte", [] { return db::Value(256).AsByte(); }, err::kOverflow, 0},
      {"field 2.5 as Integer", [] { return db::Value(2.5).AsInteger(); }, 0, 2},
      {"text \"12\" as Long", [] { return db::Value("12").AsLong(); }, 0, 12},
      {"text \"abc\" as Long", [] { return db::Value("abc").AsLong(); }, err::kTypeMismatch, 0},
      {"empty text as a number", [] { return NumberFromText(""); }, err::kTypeMismatch, 0},
      {"text \" +12 \" as a number", [] { return NumberFromText(" +12 "); }, 0, 12},
      {"text \"+-12\" as a number", [] { return NumberFromText("+-12"); }, err::kTypeMismatch, 0},
      {"text \"inf\" as a number", [] { return NumberFromText("inf"); }, err::kTypeMismatch, 0},
      {"text \"nan\" as a flag", [] { return db::Value("nan").AsBool(); }, err::kTypeMismatch, 0},
      {"flag 0", [] { return db::Value(0).AsBool(); }, 0, 0},
      {"flag 1", [] { return db::Value(1).AsBool(); }, 0, 1},
      {"flag -1", [] { return db::Value(-1).AsBool(); }, 0, 1},
      {"flag 2", [] { return db::Value(2).AsBool(); }, 0, 1},
      {"flag 0.0", [] { return db::Value(0.0).AsBool(); }, 0, 0},
      {"flag text \"True\"", [] { return db::Value("True").AsBool(); }, 0, 1},
      {"flag text \"0\"", [] { return db::Value("0").AsBool(); }, 0, 0},
      {"flag text \"yes\"", [] { return db::Value("yes").AsBool(); }, err::kTypeMismatch, 0},
  };
  for (const Case& c : cases) {
    double result = 0;
    EXPECT_EQ(ErrorNumberOf([&] { result = c.convert(); }), c.error) << c.what;
    // When an error is expected, nothing was assigned to the result, so the value column is not
    // compared.
    if (c.error == 0) {
      EXPECT_EQ(result, c.value) << c.what;
    }
  }
}

TEST(RecordsetTest, FieldsAreFoundByNameIgnoringCase) {
  // Column names come first, then the rows. With a single row, one MoveNext is enough to reach the
  // end.
  db::Recordset rs({"DoorGroupID", "DoorGroupName"}, {{db::Value(17), db::Value("Lobby")}});
  EXPECT_EQ(rs.Field("doorgroupname").AsString(), "Lobby");
  EXPECT_EQ(rs["DOORGROUPID"].AsLong(), 17);
  // The name asked for is the beginning of both column names, so this also shows that a partial
  // name does not match.
  EXPECT_EQ(ErrorNumberOf([&] { rs.Field("DoorGroup"); }), 3265);
  rs.MoveNext();
  EXPECT_TRUE(rs.IsEOF());
  // The column exists, so the error here comes from the position and has a different number from
  // the one for an unknown name.
  EXPECT_EQ(ErrorNumberOf([&] { rs.Field("DoorGroupID"); }), 3021) << "no current row";
}

}  // namespace
}  // namespace mdg
