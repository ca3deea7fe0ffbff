#include "platform/util/NameCompare.h"

#include <unicode/stringoptions.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <climits>
#include <cstddef>
#include <vector>

namespace mdg::util {

namespace {

// UTF-16 text of a name: names are short, so it lives on the stack unless a
// long one needs more.
class Utf16 {
 public:
  explicit Utf16(std::string_view utf8) {
    const auto size = static_cast<int32_t>(utf8.size() > INT32_MAX ? INT32_MAX : utf8.size());
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(stack_, kStack, &length_, utf8.data(), size, 0xFFFD, nullptr, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      heap_.resize(static_cast<std::size_t>(length_));
      status = U_ZERO_ERROR;
      u_strFromUTF8WithSub(heap_.data(), length_, &length_, utf8.data(), size, 0xFFFD, nullptr,
                           &status);
    }
    if (U_FAILURE(status)) length_ = 0;  // not reached: invalid bytes are substituted
  }
  const UChar* data() const { return heap_.empty() ? stack_ : heap_.data(); }
  int32_t length() const { return length_; }

 private:
  static constexpr int32_t kStack = 128;
  UChar stack_[kStack];
  std::vector<UChar> heap_;
  int32_t length_ = 0;
};

unsigned char FoldAscii(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
}

// Most names, and every operator and workstation name a lock index compares
// a million times, are ASCII: ASCII folds to ASCII and is its own canonical
// form, so the full rule gives the same answer as folding the 26 letters.
// Returns false when a byte outside ASCII leaves the answer to the full rule.
bool CompareAscii(std::string_view a, std::string_view b, int& result) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    if ((x | y) >= 0x80) return false;
    const unsigned char fx = FoldAscii(x);
    const unsigned char fy = FoldAscii(y);
    if (fx != fy) {
      result = fx < fy ? -1 : 1;
      return true;
    }
  }
  // The rest of the longer one folds to at least one character, so it sorts
  // after the shorter one whatever it holds.
  result = a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
  return true;
}

}  // namespace

int CompareNames(std::string_view a, std::string_view b) {
  int result = 0;
  if (a == b) return 0;
  if (CompareAscii(a, b, result)) return result;
  const Utf16 x(a);
  const Utf16 y(b);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t c = unorm_compare(x.data(), x.length(), y.data(), y.length(),
                                  U_COMPARE_IGNORE_CASE | U_COMPARE_CODE_POINT_ORDER, &status);
  if (U_FAILURE(status)) {
    // Only a missing normalization data file fails here; code point order
    // of the unfolded text keeps the order total.
    return u_strCompare(x.data(), x.length(), y.data(), y.length(), true);
  }
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace mdg::util
