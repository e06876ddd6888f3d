#pragma once

#include <tessaris/result.h>

#include <QByteArray>
#include <QImage>
#include <QString>

namespace tessaris {

// An X11 window id; 0 is none.
using X11Window = quint32;

// Sets the WM_CLASS of a native window (instance and class names): the engine names its
// window so that the studio finds it. Main thread.
Result<> setX11WindowClass(X11Window window, const QByteArray &instance,
                           const QByteArray &className);

} // namespace tessaris

// The top-level window whose WM_CLASS class name is ClassName and whose title is Title (both
// compared exactly), or 0. Without an X server, 0. Any thread: each has its own connection.
tessaris::X11Window FindWindowByClassTitle(const QString &ClassName, const QString &Title);

// A copy of the window's picture at its size, or a null picture when the window is not shown or
// cannot be read. Parts of the window outside the screen stay black; parts covered by other
// windows show what the X server holds for them. Through shared memory (MIT-SHM) where the server
// offers it. Any thread: each has its own connection.
QImage CaptureWindowClient(tessaris::X11Window Window);
