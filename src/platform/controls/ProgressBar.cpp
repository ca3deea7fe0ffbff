/*
 * Setters for the progress bar's range and value: each checks its argument before storing it, and
 * a moved bound then pulls the value back inside the range.
 */
#include "platform/controls/ProgressBar.h"

#include <cmath>

#include "platform/controls/ControlErrors.h"

namespace mdg::controls {

void ProgressBar::SetMin(Single min) {
  if (!std::isfinite(min) || min >= max_) RaiseInvalidPropertyValue();
  Assign(min_, min, Property::kRange);
  KeepValueInRange();
}

void ProgressBar::SetMax(Single max) {
  if (!std::isfinite(max) || max <= min_) RaiseInvalidPropertyValue();
  Assign(max_, max, Property::kRange);
  KeepValueInRange();
}

void ProgressBar::SetValue(Single value) {
  // Written as a negation so that NaN, which fails both comparisons, is rejected too.
  if (!(value >= min_ && value <= max_)) RaiseInvalidPropertyValue();
  Assign(value_, value, Property::kValue);
}

void ProgressBar::KeepValueInRange() {
  if (value_ < min_) Assign(value_, min_, Property::kValue);
  if (value_ > max_) Assign(value_, max_, Property::kValue);
}

}  // namespace mdg::controls
