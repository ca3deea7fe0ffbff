/*
 * Translates Qt's keys, modifiers and mouse buttons into the platform's numbers, keeping no state
 * between calls. FormWindow::HandleKey asks KeyCodeOf first, for KeyDown, and CharCodeOf
 * afterwards, for KeyPress. Zero means there is nothing to report, and HandleKey then skips that
 * step: a key typing é has no key code here but still arrives as character 233.
 */
#include "qt/KeyCodes.h"

namespace mdg::qt {

Integer KeyCodeOf(const QKeyEvent& event) {
  const int key = event.key();
  if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) {
    return static_cast<Integer>(key);  // the same codes on both sides
  }
  // Both ranges are contiguous, so the offset carries over: F5 gives 112 + 4 = 116, and F16 ends
  // the range at 127.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F16) {
    return static_cast<Integer>(112 + (key - Qt::Key_F1));
  }
  switch (key) {
    case Qt::Key_Backspace:
      return 8;
    // Qt reports Shift+Tab as a key of its own; both become 9, and ShiftOf tells the direction.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kKeyReturn;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Pause:
      return 19;
    case Qt::Key_CapsLock:
      return 20;
    case Qt::Key_Escape:
      return kKeyEscape;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    default:
      return 0;
  }
}

Integer ShiftOf(Qt::KeyboardModifiers modifiers) {
  Integer shift = 0;
  if (modifiers & Qt::ShiftModifier) shift |= 1;
  if (modifiers & Qt::ControlModifier) shift |= 2;
  if (modifiers & Qt::AltModifier) shift |= 4;
  return shift;
}

Long CharCodeOf(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Escape:
      return 27;
    default:
      break;
  }
  const QString text = event.text();
  if (text.isEmpty()) return 0;
  // Decoding to UCS-4 joins a surrogate pair into one code point; only the first code point of the
  // text counts.
  const char32_t code = text.toUcs4().value(0);
  // Control characters other than the three above (Ctrl+letter) type nothing.
  return code < 32 ? 0 : static_cast<Long>(code);
}

Integer MouseButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton:
      return 1;
    case Qt::RightButton:
      return 2;
    case Qt::MiddleButton:
      return 4;
    default:
      return 0;
  }
}

}  // namespace mdg::qt
