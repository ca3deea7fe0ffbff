/*
 * Picks the design rectangle with the largest area and keeps its extent on each axis; Map then
 * places every control against that extent, one axis at a time. Until Update has found one,
 * lengths are 0 and rectangles come back unchanged.
 */
#include "qt/StretchLayout.h"

#include <cstdint>
#include <utility>

namespace mdg::qt {

void StretchLayout::Update(const std::vector<QRect>& design, QSize extra) {
  QRect largest;
  std::int64_t largest_area = 0;
  for (const QRect& r : design) {
    const std::int64_t area = static_cast<std::int64_t>(r.width()) * r.height();
    // Strictly greater, so the first of several equally large controls is the one that stretches.
    if (area > largest_area) {
      largest_area = area;
      largest = r;
    }
  }
  horizontal_ = {largest.left(), largest.width(), extra.width() > 0 ? extra.width() : 0};
  vertical_ = {largest.top(), largest.height(), extra.height() > 0 ? extra.height() : 0};
}

int StretchLayout::Axis::Map(int position) const {
  if (length <= 0 || position <= begin) return position;
  if (position >= begin + length) return position + extra;
  const std::int64_t into = position - begin;
  return begin + static_cast<int>(into * (length + extra) / length);
}

std::pair<int, int> StretchLayout::Axis::Span(int start, int span) const {
  if (length <= 0 || extra == 0) return {start, span};
  // With begin 100, length 200 and extra 50, a span of 100 at 150 has its ends mapped to 162 and
  // 287, giving length 125.
  if (2 * span >= length) {
    const int first = Map(start);
    return {first, Map(start + span) - first};
  }
  const int centre = Map(start + span / 2);
  return {centre - span / 2, span};
}

QRect StretchLayout::Map(const QRect& design) const {
  const auto [left, width] = horizontal_.Span(design.left(), design.width());
  const auto [top, height] = vertical_.Span(design.top(), design.height());
  return QRect(left, top, width, height);
}

}  // namespace mdg::qt
