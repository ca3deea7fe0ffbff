// Twips and pixels: the dialogs lay out their controls in twips, 15 to a
// pixel at 96 dpi; widgets take pixels.
#pragma once

#include <QRect>
#include <cmath>

#include "platform/controls/Control.h"
#include "platform/ui/Ui.h"

namespace mdg::qt {

// Rounds to the nearest pixel, so a control 15 twips to the right moves one
// pixel and positions far off screen stay far off screen.
inline int ToPixels(Long twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / ui::kTwipsPerPixel));
}

inline Long ToTwips(int pixels) {
  return static_cast<Long>(pixels) * ui::kTwipsPerPixel;
}

// A control's place in its container, in pixels.
inline QRect PixelRect(const controls::Control& control) {
  return QRect(ToPixels(control.Left()), ToPixels(control.Top()), ToPixels(control.Width()),
               ToPixels(control.Height()));
}

}  // namespace mdg::qt
