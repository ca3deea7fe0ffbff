#include "engine/VurudoUtils.h"

#include <gtest/gtest.h>

namespace mdg {
namespace {

TEST(PackVurudoParmsTest, PacksIndexAndFirstTwoExtensionCharacters) {
  struct Case {
    Byte index;
    const char* extension;
    Long packed;
  };
  const Case cases[] = {
      {5, "12", 327938},    // 5 x 65536 + 1 x 256 + 2
      {5, " 3", 392963},    // a blank is 255
      {5, "  ", 393215},    //
      {5, "", 327680},      // missing characters give 0
      {5, "1", 327936},     //
      {5, "12AB", 327938},  // only the first two characters count
      {5, "A9", 327689},    // a letter gives 0
      {12, "07", 786439},   //
      {5, "é5", 327685},    // a character beyond ASCII is one character, 0
      {255, "99", 16713993},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PackVurudoParms(c.index, c.extension), c.packed)
        << "index " << int(c.index) << ", extension \"" << c.extension << "\"";
  }
}

}  // namespace
}  // namespace mdg
