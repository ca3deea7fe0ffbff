/*
 * Builds, throws and unpacks run-time errors. Raise fills in a missing description and throws a
 * VbError that holds the caller's line; CurrentErrorInfo turns a caught exception of whatever type
 * back into an ErrorInfo. Both take standard texts from StandardDescription.
 */
#include "platform/errors/Error.h"

#include <new>

namespace mdg {

std::string StandardDescription(std::int32_t number) {
  switch (number) {
    case err::kOverflow:
      return "Overflow";
    case err::kSubscriptOutOfRange:
      return "Subscript out of range";
    case err::kTypeMismatch:
      return "Type mismatch";
    case err::kObjectNotSet:
      return "Object variable or With block variable not set";
    case err::kInvalidUseOfNull:
      return "Invalid use of Null";
    case err::kInvalidOwner:
      return "Non-modal forms cannot be displayed in this host application from an ActiveX DLL";
    case err::kObjectRequired:
      return "Object required";
    case err::kAutomationError:
      return "Automation error";
    case 7:
      return "Out of memory";
    default:
      return "Application-defined or object-defined error";
  }
}

// The default for where is evaluated at the call, so a Raise inside a conversion helper records
// the helper's line.
void Raise(std::int32_t number, std::string description, std::string source,
           std::source_location where) {
  if (description.empty()) description = StandardDescription(number);
  throw VbError(ErrorInfo{number, std::move(description), std::move(source),
                          static_cast<std::int32_t>(where.line())});
}

// Rethrowing lets the handlers sort by type, so e must hold an exception. The two specific
// handlers stand before std::exception, their base, which would otherwise catch them first.
ErrorInfo CurrentErrorInfo(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const VbError& v) {
    return v.info();
  } catch (const std::bad_alloc&) {
    return ErrorInfo{7, StandardDescription(7), {}, 0};
  } catch (const std::exception& x) {
    return ErrorInfo{err::kAutomationError, x.what(), {}, 0};
  } catch (...) {
    return ErrorInfo{err::kAutomationError, StandardDescription(err::kAutomationError), {}, 0};
  }
}

}  // namespace mdg
