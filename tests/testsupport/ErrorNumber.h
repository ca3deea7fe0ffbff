// The number of the run-time error a piece of code raises:
//
//   EXPECT_EQ(ErrorNumberOf([&] { box.SetValue(2); }), 380);
//
// 0 when it raises none; any other exception passes through and fails the test.
#pragma once

#include <cstdint>
#include <utility>

#include "platform/errors/Error.h"

namespace mdg::testing {

template <class F>
std::int32_t ErrorNumberOf(F&& body) {
  try {
    std::forward<F>(body)();
  } catch (const VbError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace mdg::testing
