// The operator's keys and mouse buttons as the dialogs' handlers know them:
// the platform's key codes (Escape 27, F1 112, ...), its shift mask (Shift 1,
// Ctrl 2, Alt 4), its character codes and its mouse buttons (left 1,
// right 2, middle 4).
#pragma once

#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/errors/Convert.h"
#include "platform/ui/KeyCodes.h"

namespace mdg::qt {

// 0 for a key the dialogs cannot tell apart.
Integer KeyCodeOf(const QKeyEvent& event);
Integer ShiftOf(Qt::KeyboardModifiers modifiers);
// The character the key types (Backspace 8, Enter 13, Escape 27, or a code
// point), or 0 when it types none.
Long CharCodeOf(const QKeyEvent& event);
Integer MouseButtonOf(Qt::MouseButton button);

}  // namespace mdg::qt
