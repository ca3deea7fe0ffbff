// Error numbers the reference host raises to its callers.
//
// They sit in the application-defined range (above vbObjectError), well
// away from the numbers the component raises itself.
#pragma once

#include <cstdint>

#include "platform/errors/Error.h"

namespace mdg::hostapp::hosterr {

// A standard run-time error: a collection has no item under that key.
inline constexpr std::int32_t kInvalidProcedureCall = 5;

inline constexpr std::int32_t kBase = err::kObjectError + 2000;
inline constexpr std::int32_t kUnknownOperator = kBase + 1;
inline constexpr std::int32_t kUnknownTransaction = kBase + 2;
inline constexpr std::int32_t kTransactionClosed = kBase + 3;
inline constexpr std::int32_t kComponentLocked = kBase + 4;
inline constexpr std::int32_t kRegistryValueMissing = kBase + 5;
inline constexpr std::int32_t kKeyFileInsecure = kBase + 6;
inline constexpr std::int32_t kCannotDecipher = kBase + 7;
inline constexpr std::int32_t kFileError = kBase + 8;
inline constexpr std::int32_t kNoDatabase = kBase + 9;

}  // namespace mdg::hostapp::hosterr
