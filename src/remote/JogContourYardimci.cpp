/*
 * Puts a udev rule for the jog devices into the rules folder and has udev apply it. Two entry
 * points differ only in where the bytes come from: one takes the built-in text, the other a file
 * that must first pass ownership and mode checks. Both then write a temporary file, rename it over
 * the target, and run udevadm twice, reload before trigger. Nothing is cached between calls: the
 * registration test looks at the rules folder each time. Failures are logged where they occur and
 * come back as false or an empty optional.
 */
#include "JogContourYardimci.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

#include <optional>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The same bytes as udev/70-quillon-jog.rules, which is installed beside the programs.
constexpr char kJogRule[]
    = "# Contour jog devices (ShuttlePRO 0010, ShuttleXpress 0020, ShuttlePRO v2 0030) for the "
      "prompter\n"
      "# engine: the logged-in user may read their input nodes, and the desktop does not take "
      "them\n"
      "# as pointers (the shuttle would scroll like a mouse wheel).\n"
      "ACTION==\"remove\", GOTO=\"quillon_jog_end\"\n"
      "SUBSYSTEM==\"input\", KERNEL==\"event*\", ATTRS{idVendor}==\"0b33\", "
      "ATTRS{idProduct}==\"0010|0020|0030\", TAG+=\"uaccess\", "
      "ENV{LIBINPUT_IGNORE_DEVICE}=\"1\"\n"
      "LABEL=\"quillon_jog_end\"\n";

QString ruleTarget(const remote::JogRegistrationPlaces &places)
{
    return QDir(places.rulesFolder).filePath(remote::JogRuleName);
}

// Runs a program with an argument list (no shell) and waits at most timeoutMs for it.
bool runBounded(const QString &program, const QStringList &arguments, int timeoutMs)
{
    // Joined only for the log lines; the process itself gets the argument list, so blanks in an
    // argument do not split it.
    const QString command = (QStringList(program) << arguments).join(u' ');
    // A bare name would be looked up along PATH, which the caller's environment decides.
    if (!QDir::isAbsolutePath(program)) {
        qWarning("Jog registration: %s is not run: its program is not an absolute path",
                 qPrintable(command));
        return false;
    }
    QProcess process;
    // Merged so that readAll in the failure message below also carries what the tool wrote to its
    // error output.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(timeoutMs)) {
        qWarning("Jog registration: %s cannot be started: %s", qPrintable(command),
                 qPrintable(process.errorString()));
        return false;
    }
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // Collects the killed process before the QProcess goes out of scope.
        process.waitForFinished();
        qWarning("Jog registration: %s did not end in time", qPrintable(command));
        return false;
    }
    // A crash or non-zero exit is logged but does not change the result: true means that the
    // program started and ended in time, not that it succeeded.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qWarning("Jog registration: %s failed (exit code %d): %s", qPrintable(command),
                 process.exitCode(), process.readAll().trimmed().constData());
    return true;
}

// Reads a rule template that only root can have written: a regular file, not a link, owned by
// root and writable by nobody else. Anything else is refused and logged.
std::optional<QByteArray> readTrustedTemplate(const QString &source)
{
    // O_NOFOLLOW makes the open fail when the last path component is a symbolic link, so a link
    // ends in the branch below with the system's error text.
    const int fd = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        qWarning("Jog registration: %s cannot be read: %s", qPrintable(source),
                 std::strerror(errno));
        return std::nullopt;
    }
    struct stat info
    { };
    // Stays null while every check passes; otherwise it holds the first failed check. The checks
    // use the open descriptor, not the path, so the file examined is the very file read below,
    // even if the path is replaced meanwhile.
    const char *problem = nullptr;
    if (::fstat(fd, &info) != 0)
        problem = std::strerror(errno);
    else if (!S_ISREG(info.st_mode))
        problem = "it is not a regular file";
    else if (info.st_uid != 0)
        problem = "it is not owned by root";
    else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        problem = "others may write to it";
    QFile in;
    if (!problem && !in.open(fd, QIODevice::ReadOnly))
        problem = "it cannot be read";
    const QByteArray rule = problem ? QByteArray() : in.readAll();
    // A QFile opened on an existing descriptor does not close it, hence the separate close, which
    // the refused cases reach as well.
    in.close();
    ::close(fd);
    if (problem) {
        qWarning("Jog registration: the rule %s is refused: %s", qPrintable(source), problem);
        return std::nullopt;
    }
    return rule;
}

// Writes the rule beside its target and renames it into place. Sharing the folder keeps both names
// on one file system, which rename needs to replace the target in one step. On any early return
// the temporary file is deleted by its destructor.
bool installRule(const QByteArray &rule, const QString &target)
{
    // The temporary name does not end in ".rules", so udev never reads it.
    QTemporaryFile out(QFileInfo(target).absolutePath() + QStringLiteral("/.quillon-jog-XXXXXX"));
    // The order matters: flush hands Qt's buffer to the system before fsync forces it to disk, and
    // all of it precedes the rename, so the final name never refers to unwritten data.
    // QTemporaryFile creates files for the owner only, so read access for group and others is
    // added here.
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
    // The temporary name no longer exists after the rename, so there is nothing left for the
    // destructor to remove.
    out.setAutoRemove(false);
    return true;
}

bool installAndApply(const QByteArray &rule, const remote::JogRegistrationPlaces &places)
{
    if (!installRule(rule, ruleTarget(places)))
        return false;
    // Both results are stored before they are combined, so the trigger runs even when the reload
    // failed. The reload comes first because the change events should be handled under the new
    // rules.
    const bool reloaded = runBounded(
        places.udevadm, {QStringLiteral("control"), QStringLiteral("--reload")}, places.timeoutMs);
    const bool triggered = runBounded(places.udevadm,
                                      {QStringLiteral("trigger"), QStringLiteral("--action=change"),
                                       QStringLiteral("--subsystem-match=input"),
                                       QStringLiteral("--property-match=ID_VENDOR_ID=0b33")},
                                      places.timeoutMs);
    return reloaded && triggered;
}

} // namespace

QString remote::JogRegistrationPlaces::systemUdevadm()
{
    const QString merged = QStringLiteral("/usr/bin/udevadm");
    const QString split = QStringLiteral("/bin/udevadm");
    // When neither path exists the merged one is returned, and the missing program then shows up
    // as a logged start failure.
    return !QFileInfo::exists(merged) && QFileInfo::exists(split) ? split : merged;
}

QByteArray remote::jogRuleText()
{
    // The array's size includes the terminating NUL, which must not end up in the rule file.
    return QByteArray(kJogRule, sizeof(kJogRule) - 1);
}

bool IsContourClientRegistered(const remote::JogRegistrationPlaces &places)
{
    // Only presence counts; the content is not compared with the built-in text, so an edited or
    // older rule also passes.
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
    const auto rule = readTrustedTemplate(File);
    // A refused template stops here, before the rules folder or udev is touched.
    return rule && installAndApply(*rule, places);
}

bool RegisterContourClients(const remote::JogRegistrationPlaces &places)
{
    return installAndApply(remote::jogRuleText(), places);
}

bool IsContourSupportInstalled(const remote::JogRegistrationPlaces &places)
{
    return IsContourClientRegistered(places);
}
