#include "JogContourYardimci.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

QString ruleTarget(const remote::JogRegistrationPlaces &places)
{
    return QDir(places.rulesFolder).filePath(remote::JogRuleName);
}

// Runs a program with an argument list (no shell) and waits at most timeoutMs for it.
bool runBounded(const QString &program, const QStringList &arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const QString command = (QStringList(program) << arguments).join(u' ');
    if (!process.waitForStarted(timeoutMs)) {
        qWarning("Jog registration: %s cannot be started: %s", qPrintable(command),
                 qPrintable(process.errorString()));
        return false;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        qWarning("Jog registration: %s did not end in time", qPrintable(command));
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qWarning("Jog registration: %s failed (exit code %d): %s", qPrintable(command),
                 process.exitCode(), process.readAll().trimmed().constData());
    return true;
}

bool installRule(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        qWarning("Jog registration: %s cannot be read: %s", qPrintable(source),
                 qPrintable(in.errorString()));
        return false;
    }
    const QByteArray rule = in.readAll();
    // The temporary name does not end in ".rules", so udev never reads it.
    QTemporaryFile out(QFileInfo(target).absolutePath() + QStringLiteral("/.quillon-jog-XXXXXX"));
    if (!out.open() || out.write(rule) != rule.size() || !out.flush()
        || !out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                               | QFile::ReadOther)
        || ::fsync(out.handle()) != 0) {
        qWarning("Jog registration: %s cannot be written: %s", qPrintable(target),
                 qPrintable(out.errorString()));
        return false;
    }
    if (std::rename(QFile::encodeName(out.fileName()).constData(),
                    QFile::encodeName(target).constData())
        != 0) {
        qWarning("Jog registration: %s cannot be installed: %s", qPrintable(target),
                 std::strerror(errno));
        return false;
    }
    out.setAutoRemove(false);
    return true;
}

} // namespace

bool IsContourClientRegistered(const remote::JogRegistrationPlaces &places)
{
    return QFileInfo(ruleTarget(places)).isFile();
}

QString GetContourInstallPath(const remote::JogRegistrationPlaces &places)
{
    const QString folder = places.programFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                          : places.programFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool RegisterComServer(const QString &File, const remote::JogRegistrationPlaces &places)
{
    if (!installRule(File, ruleTarget(places)))
        return false;
    const bool reloaded = runBounded(
        places.udevadm, {QStringLiteral("control"), QStringLiteral("--reload")}, places.timeoutMs);
    const bool triggered = runBounded(places.udevadm,
                                      {QStringLiteral("trigger"), QStringLiteral("--action=change"),
                                       QStringLiteral("--subsystem-match=input"),
                                       QStringLiteral("--property-match=ID_VENDOR_ID=0b33")},
                                      places.timeoutMs);
    return reloaded && triggered;
}

bool RegisterContourClients(const remote::JogRegistrationPlaces &places)
{
    const QString folder = GetContourInstallPath(places);
    if (folder.isEmpty())
        return false;
    const QString rule = folder + remote::JogRuleName;
    return QFileInfo(rule).isFile() && RegisterComServer(rule, places);
}

bool IsContourSupportInstalled(const remote::JogRegistrationPlaces &places)
{
    return IsContourClientRegistered(places);
}
