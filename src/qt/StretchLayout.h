// Where the controls of a sizable dialog go when the operator enlarges it.
//
// The dialogs place their controls in twips for their design size, and
// enlarging the window changes none of that: the front end maps each
// design rectangle onto the larger window. The largest control (a list, in
// practice) takes the extra room: on each axis, what lies before it stays,
// what lies after it moves by the whole extra, and what lies across it is
// spread proportionally. A control at least half as long as the largest on
// an axis grows with it; a smaller one keeps its length and moves its
// centre, so a row of buttons stays a row of buttons of their own size.
#pragma once

#include <QRect>
#include <QSize>
#include <vector>

namespace mdg::qt {

class StretchLayout {
 public:
  // The rectangles of the controls at design size, and how much larger
  // than its design size the window is.
  void Update(const std::vector<QRect>& design, QSize extra);
  // A design rectangle's place in the enlarged window.
  QRect Map(const QRect& design) const;

 private:
  struct Axis {
    int begin = 0;
    int length = 0;  // 0: nothing stretches on this axis
    int extra = 0;
    // A design position on this axis in the enlarged window.
    int Map(int position) const;
    // A span (start, length) on this axis: start and length afterwards.
    std::pair<int, int> Span(int start, int length) const;
  };

  Axis horizontal_;
  Axis vertical_;
};

}  // namespace mdg::qt
