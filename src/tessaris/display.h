#pragma once

#include <tessaris/result.h>

#include <QRect>

#include <optional>

namespace tessaris {

// The work area (the screen without panels and docks) of display Index, counted from 0 in the
// platform's display list; an error naming the index when there is no such display.
Result<QRect> displayWorkArea(int index);

// Both programs find windows and capture them through X11: with DISPLAY set and no platform
// chosen by the user, use Qt's xcb platform, also under XWayland. Call before the application
// object exists.
void preferXcbPlatform();

} // namespace tessaris

// A grey of the same brightness: 0.30 red + 0.59 green + 0.11 blue, rounded to the nearest
// integer (an exact half to the even one); the result holds it in red, green and blue, alpha 0.
quint32 ColorToGray(quint32 Color);

// The override cursor: while one is set, every widget shows it (std::nullopt ends it and the
// normal cursors return). Setting a new one replaces the old; overrides do not stack. The
// hourglass is Qt::WaitCursor. Main thread.
void SetOverrideCursor(std::optional<Qt::CursorShape> Cursor);
