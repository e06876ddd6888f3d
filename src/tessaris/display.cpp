/*
 * Screen, platform, colour and cursor helpers on top of Qt's GUI application. They keep no state
 * of their own: the platform choice passes through the process environment, and the cursor lives
 * in Qt's override stack.
 */
#include "display.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace tessaris {

Result<QRect> displayWorkArea(int index)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (index < 0 || index >= screens.size())
        return failure(QStringLiteral("There is no display %1; %2 displays are connected.")
                           .arg(index)
                           .arg(screens.size()));
    return screens.at(index)->availableGeometry();
}

void preferXcbPlatform()
{
    // An empty QT_QPA_PLATFORM counts as unset here.
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace tessaris

quint32 ColorToGray(quint32 Color)
{
    // Pure green 0x00FF00 gives 0.59 * 255 = 150.45, rounded to 150, so the result is 0x969696.
    const double red = (Color >> 16) & 0xff;
    const double green = (Color >> 8) & 0xff;
    const double blue = Color & 0xff;
    // nearbyint rounds in the default mode, to the nearest with halves to even.
    const quint32 grey = quint32(std::nearbyint(0.30 * red + 0.59 * green + 0.11 * blue)) & 0xff;
    return (grey << 16) | (grey << 8) | grey;
}

void SetOverrideCursor(std::optional<Qt::CursorShape> Cursor)
{
    if (!Cursor) {
        // Qt stacks overrides, so a single restore could merely uncover an older one.
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        return;
    }
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(QCursor(*Cursor));
    else
        QGuiApplication::setOverrideCursor(QCursor(*Cursor));
}
