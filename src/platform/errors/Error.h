// The run-time error of the component's procedures.
//
// Every failure inside a procedure travels as a VbError exception that carries
// the error number, description, source and the line of the failing statement.
// A procedure that handles its own errors catches them once, at its boundary
// (see Boundary.h), reports them to the host and returns its failure value.
//
// Thread-safety: plain values; safe to copy between threads.
#pragma once

#include <cstdint>
#include <exception>
#include <source_location>
#include <string>

namespace mdg {

// Run-time error numbers the component relies on.
namespace err {
inline constexpr std::int32_t kOverflow = 6;
inline constexpr std::int32_t kSubscriptOutOfRange = 9;
inline constexpr std::int32_t kTypeMismatch = 13;
inline constexpr std::int32_t kObjectNotSet = 91;
inline constexpr std::int32_t kInvalidUseOfNull = 94;
inline constexpr std::int32_t kInvalidOwner = 371;
inline constexpr std::int32_t kObjectRequired = 424;
inline constexpr std::int32_t kAutomationError = 440;
// Base of application-defined error numbers.
inline constexpr std::int32_t kObjectError = -2147221504;
// A database statement or procedure failed.
inline constexpr std::int32_t kDatabaseError = -2147217900;
// A statement gave up waiting for a lock: the database's write lock, which
// another connection kept past the command timeout, or a lock row that
// another holder, still there, keeps. Trying again later may succeed.
inline constexpr std::int32_t kLockUnavailable = -2147217871;
}  // namespace err

// The error object: what the host's error log receives.
struct ErrorInfo {
  std::int32_t number = 0;
  std::string description;
  std::string source;
  std::int32_t line = 0;
};

class VbError : public std::exception {
 public:
  explicit VbError(ErrorInfo info) : info_(std::move(info)) {}
  const ErrorInfo& info() const noexcept { return info_; }
  std::int32_t number() const noexcept { return info_.number; }
  const std::string& description() const noexcept { return info_.description; }
  const char* what() const noexcept override { return info_.description.c_str(); }

 private:
  ErrorInfo info_;
};

// The standard description of a run-time error number ("Overflow", ...), or
// "Application-defined or object-defined error" for any other number.
std::string StandardDescription(std::int32_t number);

// Raises a run-time error. The line is the caller's source line, which is what
// the error log shows as the failing statement.
[[noreturn]] void Raise(std::int32_t number, std::string description = {}, std::string source = {},
                        std::source_location where = std::source_location::current());

// Turns any exception into the error object the host is told about.
ErrorInfo CurrentErrorInfo(const std::exception_ptr& e);

}  // namespace mdg
