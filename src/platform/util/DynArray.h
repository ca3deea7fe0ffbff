// A dynamic array as the component's lists behave: it may be "never
// dimensioned" (UBound raises error 9), or dimensioned with bounds 0..n.
// ReDimPreserve grows or shrinks it and keeps its contents. An array is
// never dimensioned without elements, which is why lists carry Empty flags.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/errors/Convert.h"
#include "platform/errors/Error.h"

namespace mdg {

template <class T>
class DynArray {
 public:
  bool IsDimensioned() const { return dimensioned_; }
  // The upper bound; raises error 9 when never dimensioned.
  Long UBound() const {
    if (!dimensioned_) Raise(err::kSubscriptOutOfRange);
    return static_cast<Long>(items_.size()) - 1;
  }
  // The last index for a reader that goes by an Empty flag: -1 when the
  // flag says the list holds nothing, so that a loop from 0 does nothing.
  Long LastIndex(bool empty) const { return empty ? -1 : UBound(); }
  // Bounds 0..upper; the old contents are dropped. An upper bound below 0
  // raises error 9: there is no dimensioned array without elements.
  void ReDim(Long upper) {
    items_.assign(Size(upper), T{});
    dimensioned_ = true;
  }
  // Bounds 0..upper, keeping what fits; error 9 as ReDim.
  void ReDimPreserve(Long upper) {
    items_.resize(Size(upper));
    dimensioned_ = true;
  }
  // Back to never dimensioned (Erase).
  void Erase() {
    items_.clear();
    dimensioned_ = false;
  }
  void Append(T value) {
    items_.push_back(std::move(value));
    dimensioned_ = true;
  }
  T& operator[](Long i) { return items_.at(Index(i)); }
  const T& operator[](Long i) const { return items_.at(Index(i)); }
  std::size_t size() const { return items_.size(); }
  const std::vector<T>& items() const { return items_; }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  static std::size_t Size(Long upper) {
    if (upper < 0) Raise(err::kSubscriptOutOfRange);
    return static_cast<std::size_t>(upper) + 1;
  }
  std::size_t Index(Long i) const {
    if (!dimensioned_ || i < 0 || static_cast<std::size_t>(i) >= items_.size()) {
      Raise(err::kSubscriptOutOfRange);
    }
    return static_cast<std::size_t>(i);
  }
  std::vector<T> items_;
  bool dimensioned_ = false;
};

}  // namespace mdg
