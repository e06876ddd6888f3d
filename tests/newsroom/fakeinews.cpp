/*
 * Test support for newsroom code: it runs a fake server as a child process, makes throwaway TLS
 * certificates, redirects the program log and builds sample story data. The fake server is steered
 * through two files in one folder: setters rewrite state.json in full from the object's fields,
 * and the command log is read back to see what a client sent. start() launches the process and
 * learns its port from the first output line, so port() is 0 until then. Certificates are made by
 * running openssl step by step, and make() must succeed before the paths it serves point to usable
 * files.
 */
#include "fakeinews.h"

#include <common/TAyar.h>
#include <common/TProYardimci_Gunluk.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace testsupport {

// The folder must already exist, since nothing in this class creates it. Construction only stores
// the two paths; no file is written until a setter or start() runs.
FakeInews::FakeInews(const QString &folder, const QString &certFile)
    : m_folder(folder)
    , m_certFile(certFile)
{ }

FakeInews::~FakeInews()
{
    // Covers both a server that was never started and one that has already ended.
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel(); // the server ends when its standard input closes
    // After five seconds the process is killed, and the second wait lets it be reaped before the
    // QProcess member is destroyed.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString FakeInews::start()
{
    // The state file must exist before the process is launched with its path, even if no setter
    // was called.
    writeState();
    // Opening for writing creates the log or empties an old one, so commands from an earlier run
    // in the same folder are not counted.
    QFile(m_folder + QStringLiteral("/commands.log")).open(QIODevice::WriteOnly);
    QStringList arguments {QStringLiteral(FAKE_INEWS_SCRIPT), QStringLiteral("--state"),
                           m_folder + QStringLiteral("/state.json"), QStringLiteral("--log"),
                           m_folder + QStringLiteral("/commands.log")};
    if (!m_certFile.isEmpty())
        arguments << QStringLiteral("--cert") << m_certFile;
    m_process.setProgram(QStringLiteral(QUILLON_PYTHON3));
    m_process.setArguments(arguments);
    // Standard error goes straight to the test's own, leaving standard output for the port line
    // that is parsed below.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return QStringLiteral("the fake server did not start: ") + m_process.errorString();
    QByteArray output;
    // Output may arrive in pieces, so it is gathered until a full line is there. The 20 seconds
    // apply to each wait, not to the loop as a whole.
    while (!output.contains('\n')) {
        if (!m_process.waitForReadyRead(20000))
            return QStringLiteral("the fake server did not announce its port");
        output += m_process.readAllStandardOutput();
    }
    // Trimming also drops a carriage return: "PORT 2121\r\n" becomes "PORT 2121", and from index 5
    // on that gives 2121.
    const QByteArray line = output.left(output.indexOf('\n')).trimmed();
    if (!line.startsWith("PORT "))
        return QStringLiteral("unexpected output: ") + QString::fromUtf8(line);
    m_port = line.mid(5).toInt();
    return {};
}

void FakeInews::setLogin(const QString &user, const QString &password)
{
    m_user = user;
    m_password = password;
    writeState();
}

void FakeInews::setFolder(const QString &name, const QStringList &children)
{
    // A repeated name is appended, not replaced. writeState() inserts the entries in order under
    // their names, so the last one wins in the file.
    m_folders.append({name, children});
    writeState();
}

void FakeInews::setQueue(const QString &name, const QList<Story> &stories)
{
    // A queue set again under the same name has its whole story list replaced, so passing an empty
    // list leaves the queue present but without stories.
    for (auto &queue : m_queues) {
        if (queue.first == name) {
            queue.second = stories;
            writeState();
            return;
        }
    }
    m_queues.append({name, stories});
    writeState();
}

void FakeInews::setListingFiller(qint64 bytes)
{
    m_listingFiller = bytes;
    writeState();
}

void FakeInews::setLongReply(qint64 bytes)
{
    m_longReply = bytes;
    writeState();
}

void FakeInews::writeState()
{
    QJsonObject queues;
    for (const auto &queue : m_queues) {
        QJsonArray stories;
        for (const Story &story : queue.second) {
            // Line, code and text are written for every story; the keys below appear only when
            // they differ from their defaults, so a plain story stays at three keys.
            QJsonObject entry {{"line", story.line}, {"code", story.code}, {"text", story.text}};
            if (story.drop)
                entry.insert("drop", true);
            if (story.delay > 0)
                entry.insert("delay", story.delay);
            if (story.filler > 0)
                entry.insert("filler", story.filler);
            stories.append(entry);
        }
        queues.insert(queue.first, stories);
    }
    QJsonObject state {{"user", m_user}, {"password", m_password}, {"queues", queues}};
    if (m_listingFiller > 0)
        state.insert("listing_filler", m_listingFiller);
    if (m_longReply > 0)
        state.insert("long_reply", m_longReply);
    if (!m_folders.isEmpty()) {
        QJsonObject folders;
        for (const auto &folder : m_folders)
            folders.insert(folder.first, QJsonArray::fromStringList(folder.second));
        state.insert("folders", folders);
    }
    // Written whole and renamed into place: the server never reads half a state.
    QSaveFile file(m_folder + QStringLiteral("/state.json"));
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(state).toJson(QJsonDocument::Compact));
    file.commit();
}

QStringList FakeInews::commands() const
{
    QFile file(m_folder + QStringLiteral("/commands.log"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Skipping empty parts drops the piece after the final newline: "USER a\nPASS ***\n" gives two
    // entries, not three.
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

int FakeInews::count(const QString &command) const
{
    int n = 0;
    for (const QString &line : commands()) {
        // Matches the whole line or the command followed by a space, so "RETR" counts "RETR A1"
        // but not "RETRX". Passing "RETR A1" counts just that argument.
        if (line == command || line.startsWith(command + u' '))
            ++n;
    }
    return n;
}

void FakeInews::clearCommands()
{
    QFile(m_folder + QStringLiteral("/commands.log"))
        .open(QIODevice::WriteOnly | QIODevice::Truncate);
}

TestPki::TestPki(const QString &folder)
    : m_folder(folder)
{ }

// Runs openssl inside the folder, which lets make() use bare file names. Returns an empty text on
// success; a timeout after 30 seconds or a non-zero exit code gives the arguments and the error
// output.
QString TestPki::run(const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(m_folder);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return QStringLiteral("openssl %1 failed: %2")
            .arg(arguments.join(u' '), QString::fromUtf8(openssl.readAllStandardError()));
    return {};
}

QString TestPki::make()
{
    // Shared by every request below, so each certificate gets a fresh P-256 key. With -nodes the
    // key is stored unencrypted and openssl does not stop to ask for a passphrase.
    const QStringList key {
        QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    // Both authorities are self-signed. They come first because signing the server certificates
    // needs ca.pem and ca.key.
    for (const char *ca : {"ca", "otherca"}) {
        const QString name = QString::fromLatin1(ca);
        if (QString error
            = run(QStringList {QStringLiteral("req"), QStringLiteral("-x509")} + key
                  + QStringList {QStringLiteral("-keyout"), name + ".key", QStringLiteral("-out"),
                                 name + ".pem", QStringLiteral("-days"), QStringLiteral("2"),
                                 QStringLiteral("-subj"), "/CN=Test " + name});
            !error.isEmpty())
            return error;
    }
    const QList<QPair<QString, QString>> servers {
        {QStringLiteral("server"), QStringLiteral("IP:127.0.0.1")},
        {QStringLiteral("wronghost"), QStringLiteral("DNS:elsewhere.invalid")}};
    for (const auto &[name, altName] : servers) {
        // The alternative name is what a TLS client checks against the host it connected to. It is
        // given to the signing step through this file, which must be closed, and so flushed,
        // before openssl reads it.
        QFile ext(m_folder + u'/' + name + QStringLiteral(".ext"));
        ext.open(QIODevice::WriteOnly);
        ext.write(("subjectAltName=" + altName + "\n").toUtf8());
        ext.close();
        if (QString error
            = run(QStringList {QStringLiteral("req")} + key
                  + QStringList {QStringLiteral("-keyout"), name + ".key", QStringLiteral("-out"),
                                 name + ".csr", QStringLiteral("-subj"), "/CN=" + name});
            !error.isEmpty())
            return error;
        if (QString error = run({QStringLiteral("x509"), QStringLiteral("-req"),
                                 QStringLiteral("-in"), name + ".csr", QStringLiteral("-CA"),
                                 QStringLiteral("ca.pem"), QStringLiteral("-CAkey"),
                                 QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                                 QStringLiteral("-out"), name + ".crt", QStringLiteral("-days"),
                                 QStringLiteral("2"), QStringLiteral("-extfile"), name + ".ext"});
            !error.isEmpty())
            return error;
        // Certificate and key are joined into one file, the form FakeInews takes as its certFile:
        // server.crt plus server.key becomes server.pem.
        QFile crt(m_folder + u'/' + name + QStringLiteral(".crt"));
        QFile keyFile(m_folder + u'/' + name + QStringLiteral(".key"));
        QFile chain(m_folder + u'/' + name + QStringLiteral(".pem"));
        if (!crt.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly)
            || !chain.open(QIODevice::WriteOnly))
            return QStringLiteral("the certificate files cannot be combined");
        chain.write(crt.readAll() + keyFile.readAll());
    }
    return {};
}

QString TestPki::caFile() const
{
    return m_folder + QStringLiteral("/ca.pem");
}

QString TestPki::otherCaFile() const
{
    return m_folder + QStringLiteral("/otherca.pem");
}

QString TestPki::serverFile() const
{
    return m_folder + QStringLiteral("/server.pem");
}

QString TestPki::wrongHostFile() const
{
    return m_folder + QStringLiteral("/wronghost.pem");
}

// The stored path ends in a slash because files() and read() append names to it directly.
TestLog::TestLog(const QString &folder)
    : m_folder(folder + QStringLiteral("/Logs/"))
{
    TAyar record;
    record.LogAktif = true;
    record.Program = TAyar::TProgram::Studio;
    record.DizinLog = m_folder;
    TProYardimci::GunlukAyarla(record);
}

TestLog::~TestLog()
{
    // A default record replaces the one set in the constructor, so later logging no longer uses
    // this folder's settings.
    TProYardimci::GunlukAyarla(TAyar());
}

QStringList TestLog::files(const QString &sub) const
{
    QStringList list;
    QDirIterator it(m_folder + sub, QDir::Files, QDirIterator::Subdirectories);
    // Paths are relative to the log folder, not to the sub-folder: a file found under "Ftp" is
    // listed as "Ftp/name" and can be passed to read() unchanged. Sorting is needed because the
    // iterator promises no order.
    while (it.hasNext())
        list.append(QDir(m_folder).relativeFilePath(it.next()));
    list.sort();
    return list;
}

QByteArray TestLog::read(const QString &file) const
{
    QFile f(m_folder + file);
    // A file that cannot be opened gives the same empty result as an empty file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString inewsLine(const QString &locator, const QString &slug)
{
    // Both values go in with one call, so a "%2" inside the locator is kept as text and not
    // replaced by the slug.
    return QStringLiteral("---------- 1 1     0 Oct 25 06:19  %1 %2").arg(locator, slug);
}

QString nsmlStory(const QString &title, const QString &page, const QString &text)
{
    // The title fills two places, the story id and the title field, so stories with equal titles
    // also share an id.
    return QStringLiteral(
               "<nsml version=\"-//AVID//DTD NSML 1.0//EN\">\r\n<head>\r\n"
               "<meta words=120 rate=180 float>\r\n<storyid>%1</storyid>\r\n</head>\r\n"
               "<story>\r\n<fields>\r\n<f id=title>%1</f>\r\n<f id=page-number>%2</f>\r\n"
               "</fields>\r\n<body>\r\n<p>%3</p>\r\n<p><cc>caption</cc></p>\r\n</body>\r\n"
               "</story>\r\n</nsml>\r\n")
        .arg(title, page, text);
}

} // namespace testsupport
