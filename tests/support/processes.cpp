/*
 * Helpers for tests that start other programs: unique names, a free port, the child's environment,
 * and a look at processes and memory through Linux's /proc. A test can put a unique entry into
 * programEnvironment's result and later find the processes that inherited it with processesWith.
 */
#include "processes.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QUuid>

#include <unistd.h>

namespace testsupport {

QString uniqueName(const char *prefix)
{
    return QLatin1String(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

int freeLoopbackPort()
{
    // Port 0 lets the system choose. The probe stops listening on return, so another process could
    // take the port before the caller does.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QList<pid_t> processesWith(const QByteArray &entry)
{
    QList<pid_t> pids;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = name.toInt(&number);
        // Only the numeric folders of /proc are processes.
        if (!number || pid == ::getpid())
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(name));
        // The entries are separated by NUL bytes and must match whole: "A=1" does not find "A=10".
        // Processes whose environment cannot be opened are left out.
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(entry))
            pids << pid;
    }
    return pids;
}

QProcessEnvironment programEnvironment(const QString &platform, const QString &dataDir,
                                       const QString &cacheDir, const char *display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (display)
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("QUILLON_DATA_DIR"), dataDir);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cacheDir);
    // This replaces any options inherited from the caller, not just the leak setting.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    return env;
}

qint64 processMemory(const char *key)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The colon keeps a key from matching a longer name that begins with it.
    const QByteArray name = QByteArray(key) + ':';
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The kernel reports kB, so 123456 becomes 126418944 bytes.
        if (line.startsWith(name)) // "VmRSS:     123456 kB"
            return line.mid(name.size()).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

void resetPeakMemory()
{
    QFile file(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 sets VmHWM back to the current resident size.
    if (file.open(QIODevice::WriteOnly))
        file.write("5");
}

} // namespace testsupport
