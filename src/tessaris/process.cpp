/*
 * Runs a program either detached, reporting only whether it started, or attached, with its output
 * passed on to this process's own streams.
 */
#include "process.h"

#include <QProcess>

bool RunProcess(const QString &Program, const QStringList &Arguments, int TimeoutMs, bool Wait)
{
    if (!Wait)
        return QProcess::startDetached(Program, Arguments);

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(Program, Arguments);
    if (!process.waitForStarted(-1))
        return false;
    // A false from waitForFinished can also mean that the process had already ended, so the state
    // tells that from a timeout.
    const bool ended = process.waitForFinished(TimeoutMs < 0 ? -1 : TimeoutMs)
        || process.state() == QProcess::NotRunning;
    if (!ended) {
        process.kill();
        process.waitForFinished(-1);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
