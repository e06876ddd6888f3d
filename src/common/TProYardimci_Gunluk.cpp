/*
 * Writes the monthly program log and one file per message dump below a configured folder.
 * GunlukAyarla stores a copy of the settings, which the other routines read under the writer's
 * mutex. SatirYaz holds that mutex for the whole append, while WriteDump only copies the settings
 * under it and writes its file unlocked, relying on the counter in the name to keep dumps apart.
 * The result of each write passes through Contain, which limits the warnings on stderr.
 */
#include "TProYardimci_Gunluk.h"

#include "TAyar.h"

#include <tessaris/GenelYardimci.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace {

constexpr QFileDevice::Permissions kPrivateFolder
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Caps on the address and title parts of a dump name, so that a name stays within the file
// system's 255-byte limit whatever a peer sends.
constexpr qsizetype kNamePartChars = 64;
// In the longest MOS name both parts take 96 bytes: with the time, separators, a five-digit code
// and ".xml" that makes 214 bytes, and even a 20-digit code stays at 229.
constexpr qsizetype kNamePartBytes = 96;

struct LogConfig
{
    bool active = false;
    QString folder; // ends with "/"; empty until configured
    TAyar::TProgram program = TAyar::TProgram::Studio;
};

struct LogWriter
{
    std::mutex mutex; // one caller at a time: the configuration and the program log file
    LogConfig config;
};

// Never destroyed, so that a worker thread may still log while the program exits.
LogWriter &Writer()
{
    static LogWriter *const writer = new LogWriter;
    return *writer;
}

// Holds the last code given out; LogKodGetir adds one, so the first code is 1.
std::atomic<quint64> g_dumpCode {0};
// True from the first failed write until the next successful one, whether log line or dump.
std::atomic<bool> g_failureReported {false};

// Returns a copy, so the caller does not hold the mutex. HataYaz depends on this, since it goes on
// to SatirYaz, which locks the same non-recursive mutex.
LogConfig CurrentConfig()
{
    LogWriter &writer = Writer();
    const std::lock_guard lock(writer.mutex);
    return writer.config;
}

// Creates every missing folder of the path, each private to the user.
bool MakePrivateFolder(const QString &path)
{
    // Removes the trailing "/", without which info.path() would return the folder itself instead
    // of its parent.
    const QString clean = QDir::cleanPath(path);
    const QFileInfo info(clean);
    if (info.isDir())
        return true;
    // Parents are made first, since mkdir creates a single level. The comparison ends the
    // recursion where a path is its own parent.
    const QString parent = info.path();
    if (parent == clean || !MakePrivateFolder(parent))
        return false;
    // mkdir also fails when another thread has just created the folder, hence the second look.
    // Folders that already exist keep their permissions.
    return QDir().mkdir(clean, kPrivateFolder) || QFileInfo(clean).isDir();
}

tessaris::Result<> WriteLogFile(const QString &folder, const QString &name, const QByteArray &bytes,
                                QIODevice::OpenMode mode)
{
    if (!MakePrivateFolder(folder))
        return tessaris::failure(
            QStringLiteral("Cannot create the log folder \"%1\".").arg(folder));
    // The name is joined straight on, so folder must end with "/".
    QFile file(folder + name);
    if (!file.open(mode, kPrivateFile))
        return tessaris::failure(QStringLiteral("Cannot open the log file \"%1\". %2")
                                     .arg(file.fileName(), file.errorString()));
    // Written bytes may still sit in the buffer, so an error such as a full disk can first show at
    // the flush; on closing in the destructor it would be lost.
    if (file.write(bytes) != bytes.size() || !file.flush())
        return tessaris::failure(QStringLiteral("Cannot write the log file \"%1\". %2")
                                     .arg(file.fileName(), file.errorString()));
    return {};
}

// Reports the first failure of a run on stderr; a later success ends the run.
tessaris::Result<> Contain(tessaris::Result<> result)
{
    // exchange sets the flag before the warning goes out, so only one of several failing threads
    // reports. It also stops a message handler that logs and fails again from warning endlessly.
    if (result)
        g_failureReported.store(false);
    else if (!g_failureReported.exchange(true))
        qWarning("%s (further log failures are not reported until a log write succeeds)",
                 qUtf8Printable(result.error()));
    return result;
}

// One part of a dump name: control characters and the characters unsafe in file names become
// "_", and the text is cut to the caps above without splitting a character.
QString NamePart(const QString &text)
{
    QString part = ReplaceUnsafeFileChars(text, u'_');
    for (QChar &c : part) {
        if (c.category() == QChar::Other_Control)
            c = u'_';
    }
    qsizetype end = 0;
    qsizetype bytes = 0;
    while (end < part.size()) {
        // A surrogate pair counts as two units and is taken or left as a whole.
        const qsizetype width = part.at(end).isHighSurrogate() && end + 1 < part.size() ? 2 : 1;
        const qsizetype size = part.mid(end, width).toUtf8().size();
        // Whichever cap is met first ends the part: 64 one-byte letters fit, but only 48 two-byte
        // or 32 three-byte ones.
        if (end + width > kNamePartChars || bytes + size > kNamePartBytes)
            break;
        end += width;
        bytes += size;
    }
    part.truncate(end);
    return part;
}

QString DumpFolder(const LogConfig &config, const QString &kind, const QDateTime &now)
{
    return config.folder + kind + u'/' + now.toString(QStringLiteral("yyyy-MM")) + u'/'
        + now.toString(QStringLiteral("dd")) + u'/';
}

// The caller passes the time it used for the name, so that folder and name agree even when
// midnight falls between the two steps.
tessaris::Result<> WriteDump(const QString &kind, const QString &name, const QString &text,
                             const QDateTime &now)
{
    const LogConfig config = CurrentConfig();
    // With an empty folder the path would become relative and the dump would land in the working
    // directory.
    if (config.folder.isEmpty())
        return Contain(tessaris::failure(QStringLiteral("No log folder is set.")));
    return Contain(WriteLogFile(DumpFolder(config, kind, now), name,
                                QByteArray("\xEF\xBB\xBF") + text.toUtf8(),
                                QIODevice::WriteOnly | QIODevice::Truncate));
}

} // namespace

namespace TProYardimci {

void GunlukAyarla(const TAyar &Ayar)
{
    LogWriter &writer = Writer();
    const std::lock_guard lock(writer.mutex);
    writer.config = LogConfig {Ayar.LogAktif, Ayar.DizinLog, Ayar.Program};
}

namespace {

tessaris::Result<> SatirYaz(const QString &Mesaj, bool Herzaman)
{
    tessaris::Result<> result;
    {
        LogWriter &writer = Writer();
        const std::lock_guard lock(writer.mutex);
        const LogConfig &config = writer.config;
        // Herzaman lets HataYaz through while the log is off; a missing folder still fails below.
        if (!config.active && !Herzaman)
            return {};
        if (config.folder.isEmpty()) {
            result = tessaris::failure(QStringLiteral("No log folder is set."));
        } else {
            const QDateTime now = QDateTime::currentDateTime();
            QByteArray line;
            if (!Mesaj.isEmpty())
                line = (now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) + u'\t' + Mesaj)
                           .toUtf8();
            // The line and its ending go out in a single write. An empty message skips the time
            // stamp and leaves only CR LF.
            line += "\r\n";
            const QString folder = config.folder
                + (config.program == TAyar::TProgram::Engine ? QStringLiteral("Engine/")
                                                             : QStringLiteral("Studio/"));
            // The month is part of the name, so the first line of a new month starts a new file.
            const QString name = QStringLiteral("QN ") + now.toString(QStringLiteral("yyyy-MM"))
                + QStringLiteral(".log");
            result = WriteLogFile(folder, name, line, QIODevice::WriteOnly | QIODevice::Append);
        }
    } // reported outside the lock: a message handler may log in turn
    return Contain(result);
}

} // namespace

tessaris::Result<> GunlukYaz(const QString &Mesaj)
{
    return SatirYaz(Mesaj, false);
}

void HataYaz(const QString &Mesaj)
{
    // Printed to stderr first, so the message is seen even if the log cannot be written.
    const LogConfig config = CurrentConfig();
    std::fprintf(stderr, "%s: %s\n",
                 config.program == TAyar::TProgram::Engine ? "QuillonEngine" : "QuillonStudio",
                 qUtf8Printable(Mesaj));
    (void)SatirYaz(Mesaj, true);
}

QString LogKodGetir()
{
    // fetch_add returns the value before the addition, so concurrent callers get different codes.
    // Five digits are a minimum: 1 gives "00001" and 100000 gives "100000".
    const quint64 code = g_dumpCode.fetch_add(1) + 1;
    return QStringLiteral("%1").arg(code, 5, 10, QLatin1Char('0'));
}

tessaris::Result<> LogMos(const QString &IP, const QString &Baslik, const QString &Xml)
{
    const QDateTime now = QDateTime::currentDateTime();
    // FileNameFromPath must run before NamePart, which could turn the separators into "_":
    // "a/b/roCreate" is to end as "roCreate".
    const QString name = now.toString(QStringLiteral("hhmmss")) + QStringLiteral(" - ")
        + NamePart(IP) + QStringLiteral(" - ") + LogKodGetir() + u' '
        + NamePart(FileNameFromPath(Baslik)) + QStringLiteral(".xml");
    return WriteDump(QStringLiteral("Mos"), name, Xml, now);
}

tessaris::Result<> LogInews(const QString &IP, const QString &Metin)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QString name = now.toString(QStringLiteral("hhmmss")) + QStringLiteral(" - ")
        + NamePart(IP) + QStringLiteral(" - ") + LogKodGetir() + QStringLiteral(".txt");
    return WriteDump(QStringLiteral("Ftp"), name, Metin, now);
}

} // namespace TProYardimci
