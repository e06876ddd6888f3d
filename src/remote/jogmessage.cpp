/*
 * Shows a message box when run as a widget application with a real window platform, else prints
 * the text; the display test only checks that DISPLAY or WAYLAND_DISPLAY is set and not empty,
 * without connecting.
 */
#include "jogmessage.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace remote {

bool displayAvailable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY")
        || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

void showJogMessage(const QString &caption, const QString &text)
{
    const QString platform = QGuiApplication::platformName();
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) && platform != u"offscreen"
        && platform != u"minimal") {
        QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
        box.exec();
        return;
    }
    std::fputs(qPrintable(text + u'\n'), stdout);
    std::fflush(stdout);
}

} // namespace remote
