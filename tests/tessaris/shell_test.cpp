/*
 * Checks what the shell functions hand to the desktop without opening anything on it. UrlCatcher
 * takes over QDesktopServices for five schemes and turns each opened address into a signal that a
 * QSignalSpy records. For the D-Bus route, a private dbus-daemon carries calls to FakeFileManager,
 * which reports them as a signal in the same way. The two D-Bus cases that have no file manager to
 * answer must fall back to opening the folder through QDesktopServices.
 */
#include <tessaris/shell.h>

#include <support/tempdir.h>

#include <QDBusConnection>
#include <QDesktopServices>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// Takes the addresses that the desktop would open.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // The handler is called by its name, so open has to stay a slot that takes a QUrl. The
    // unwanted schemes are caught too: an address opened wrongly then shows up in the spy.
    UrlCatcher()
    {
        for (const char *scheme : {"http", "https", "file", "ftp", "javascript"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    // Handlers belong to the whole process, so the same list of schemes must be taken off before
    // this object is gone.
    ~UrlCatcher() override
    {
        for (const char *scheme : {"http", "https", "file", "ftp", "javascript"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }

Q_SIGNALS:
    void opened(const QUrl &url);

public Q_SLOTS:
    void open(const QUrl &url) { Q_EMIT opened(url); }
};

// A file manager on a private session bus.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

Q_SIGNALS:
    void shown(const QStringList &uris);

public Q_SLOTS:
    // The second argument is unused but must stay, because QtDBus picks the slot by the argument
    // types of the call.
    void ShowItems(const QStringList &uris, const QString &) { Q_EMIT shown(uris); }
};

} // namespace

TEST(OpenWebAddress, OnlyHttpAndHttpsAreOpened)
{
    UrlCatcher catcher;
    QSignalSpy opened(&catcher, &UrlCatcher::opened);
    const struct
    {
        const char *address;
        bool opens;
    } cases[] = {
        {"https://example.org/download", true},
        {"http://example.org/", true},
        {"HTTPS://example.org/", true},
        {"file:///etc/passwd", false},
        {"ftp://example.org/", false},
        {"javascript:alert(1)", false},
        {"http://", false},
        {"example.org", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        // The spy lives through the whole table, so it is emptied to make the count below that of
        // this row alone.
        opened.clear();
        EXPECT_EQ(tessaris::openWebAddress(QString::fromLatin1(c.address)), c.opens);
        EXPECT_EQ(opened.count(), c.opens ? 1 : 0);
    }
}

TEST(OpenWithShell, OpensTheLocalPath)
{
    UrlCatcher catcher;
    QSignalSpy opened(&catcher, &UrlCatcher::opened);
    testsupport::TempDir dir;
    OpenWithShell(dir.path());
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toUrl(), QUrl::fromLocalFile(dir.path()));
}

TEST(ShowFileInExplorer, WithoutFileManagerOpensTheFolder)
{
    UrlCatcher catcher;
    QSignalSpy opened(&catcher, &UrlCatcher::opened);
    testsupport::TempDir dir;
    const QString file = dir.write("export.pdf", "%PDF");
    // No connection was ever made under this name, so it is a disconnected one. The folder must be
    // opened before the call returns, as nothing here runs an event loop.
    tessaris::showFileInFileManager(file, QDBusConnection(QStringLiteral("not connected")));
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toUrl(), QUrl::fromLocalFile(dir.path()));
}

TEST(ShowFileInExplorer, AsksTheFileManagerOverDBusElseOpensTheFolder)
{
    const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
    if (daemon.isEmpty())
        GTEST_SKIP() << "dbus-daemon is not installed";
    QProcess bus;
    // With --nofork the daemon stays the direct child that bus.kill() ends; its address comes on
    // standard output, as the first line.
    bus.start(daemon, {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(bus.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();

    UrlCatcher catcher;
    QSignalSpy opened(&catcher, &UrlCatcher::opened);
    testsupport::TempDir dir;
    const QString file = dir.write("news export.pdf", "%PDF");
    {
        // The bus works but nobody owns the file manager's name yet. The fallback must then come
        // through the event loop: wait() counts only signals that arrive after it begins.
        QDBusConnection client = QDBusConnection::connectToBus(address, "client-missing");
        ASSERT_TRUE(client.isConnected());
        tessaris::showFileInFileManager(file, client);
        ASSERT_TRUE(opened.wait(10000));
        EXPECT_EQ(opened.at(0).at(0).toUrl(), QUrl::fromLocalFile(dir.path()));
        opened.clear();
    }

    QDBusConnection service = QDBusConnection::connectToBus(address, "service");
    FakeFileManager manager;
    // The object is registered before the service name, so whoever finds the name also finds the
    // object.
    ASSERT_TRUE(service.registerObject("/org/freedesktop/FileManager1", &manager,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService("org.freedesktop.FileManager1"));
    QSignalSpy shown(&manager, &FakeFileManager::shown);
    // connectToBus returns the existing connection for a known name, hence a new name for each
    // connection.
    QDBusConnection client = QDBusConnection::connectToBus(address, "client");
    tessaris::showFileInFileManager(file, client);
    ASSERT_TRUE(shown.wait(10000));
    // The file name has a space, so this also checks that the address is sent encoded, with %20.
    EXPECT_EQ(shown.at(0).at(0).toStringList(),
              QStringList {QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded())});
    EXPECT_EQ(opened.count(), 0);

    // QtDBus keeps a named connection after its QDBusConnection objects are gone, so each is
    // closed by name before the daemon ends.
    QDBusConnection::disconnectFromBus("client-missing");
    QDBusConnection::disconnectFromBus("client");
    QDBusConnection::disconnectFromBus("service");
    bus.kill();
    bus.waitForFinished();
}

#include "shell_test.moc"
