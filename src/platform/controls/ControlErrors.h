// Run-time errors that the control models raise, with the texts the
// platform's controls give them.
#pragma once

#include <cstdint>
#include <source_location>

namespace mdg::controls {

inline constexpr std::int32_t kInvalidPropertyValue = 380;
inline constexpr std::int32_t kIndexOutOfBounds = 35600;
inline constexpr std::int32_t kKeyNotUnique = 35602;

// Error 380 "Invalid property value".
[[noreturn]] void RaiseInvalidPropertyValue(
    std::source_location where = std::source_location::current());
// Error 35600 "Index out of bounds".
[[noreturn]] void RaiseIndexOutOfBounds(
    std::source_location where = std::source_location::current());
// Error 35602 "Key is not unique in collection".
[[noreturn]] void RaiseKeyNotUnique(std::source_location where = std::source_location::current());

}  // namespace mdg::controls
