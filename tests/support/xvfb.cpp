/*
 * Starts an Xvfb server, points this process's DISPLAY at it, and takes pictures of its root
 * window. DISPLAY is process-wide, so programs started afterwards inherit it, and screenshot
 * relies on that rather than on an Xvfb object. Destroying the object puts the former value back
 * and then stops the server.
 */
#include "xvfb.h"

#include <QFile>
#include <QStandardPaths>

namespace testsupport {

std::unique_ptr<Xvfb> Xvfb::start(const QStringList &screens, const QStringList &options)
{
    const QString program = QStandardPaths::findExecutable("Xvfb");
    if (program.isEmpty())
        return nullptr;
    std::unique_ptr<Xvfb> server(new Xvfb);
    // -displayfd 1: the server picks a free display and writes its number to our pipe.
    // -noreset: the server would otherwise reset each time its last client leaves, and a client
    // connecting meanwhile is refused.
    QStringList arguments {"-displayfd", "1", "-noreset", "-nolisten", "tcp"};
    // Screens are numbered in list order, from 0.
    for (qsizetype i = 0; i < screens.size(); ++i)
        arguments << "-screen" << QString::number(i) << screens[i];
    arguments << options;
    server->m_process.start(program, arguments);
    if (!server->m_process.waitForStarted(10000))
        return nullptr;
    // The number may arrive in pieces, so this waits for a whole line; the 30 seconds apply to
    // each wait. The line also shows that the server has a display to offer.
    while (!server->m_process.canReadLine()) {
        if (!server->m_process.waitForReadyRead(30000))
            return nullptr;
    }
    // The line "99\n" becomes ":99".
    server->m_display = ':' + server->m_process.readLine().trimmed();
    server->m_previousDisplay = qgetenv("DISPLAY");
    qputenv("DISPLAY", server->m_display);
    return server;
}

Xvfb::~Xvfb()
{
    // An empty former value is treated as unset, so the variable is removed, not left empty.
    if (m_previousDisplay.isEmpty())
        qunsetenv("DISPLAY");
    else
        qputenv("DISPLAY", m_previousDisplay);
    m_process.terminate();
    // A server that ignores the polite request for 10 seconds is killed; the last wait collects it
    // before QProcess is destroyed.
    if (!m_process.waitForFinished(10000))
        m_process.kill();
    m_process.waitForFinished();
}

QImage screenshot(const QString &folder, const QString &name)
{
    const QString raw = folder + u'/' + name + QStringLiteral(".xwd");
    const QString png = folder + u'/' + name + QStringLiteral(".png");
    QProcess xwd;
    // No display is named here: xwd takes the one in $DISPLAY.
    xwd.start(QStringLiteral("xwd"),
              {QStringLiteral("-root"), QStringLiteral("-silent"), QStringLiteral("-out"), raw});
    if (!xwd.waitForFinished(60000) || xwd.exitCode() != 0)
        return {};
    QProcess convert;
    convert.start(QStringLiteral("/usr/bin/convert"), {QStringLiteral("xwd:") + raw, png});
    if (!convert.waitForFinished(60000) || convert.exitCode() != 0)
        return {};
    // QFile::copy does not overwrite, so a picture already kept under this name stays. The result
    // of the copy does not affect the screenshot.
    if (const QByteArray keep = qgetenv("QUILLON_TEST_SHOTS"); !keep.isEmpty())
        QFile::copy(png, QString::fromLocal8Bit(keep) + u'/' + name + QStringLiteral(".png"));
    return QImage(png);
}

} // namespace testsupport
