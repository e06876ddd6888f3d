// The studio program opening tall documents on a real X server: while it reads, its window
// answers the window manager's ping (_NET_WM_PING), and what it opened shows (read by OCR).

#include <support/ocr.h>
#include <support/processes.h>
#include <support/tempdir.h>
#include <support/xvfb.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kPingMs = 10000; // a window that answers later than this counts as hung
constexpr int kOpenMs = 240000; // the open itself may take long on a loaded machine (ASan)

// The window manager's side of the ping: a client message to the window, answered by the
// program through the root window.
class Pinger
{
public:
    Pinger()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        // Qt answers to the root window for those selecting structure changes on it.
        const quint32 mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        m_protocols = atom("WM_PROTOCOLS");
        m_ping = atom("_NET_WM_PING");
    }
    ~Pinger() { xcb_disconnect(m_connection); }

    // Whether Window answered a ping within TimeoutMs.
    bool ping(quint32 window, int timeoutMs)
    {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = m_protocols;
        event.data.data32[0] = m_ping;
        event.data.data32[1] = ++m_stamp;
        event.data.data32[2] = window;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&event));
        xcb_flush(m_connection);
        const QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            while (xcb_generic_event_t *e = xcb_poll_for_event(m_connection)) {
                bool answered = false;
                if ((e->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                    const auto *reply = reinterpret_cast<xcb_client_message_event_t *>(e);
                    answered = reply->data.data32[0] == m_ping && reply->data.data32[1] == m_stamp;
                }
                std::free(e);
                if (answered)
                    return true;
            }
            QThread::msleep(5);
        }
        return false;
    }

private:
    quint32 atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, quint16(qstrlen(name)), name), nullptr);
        const quint32 value = reply ? reply->atom : 0;
        std::free(reply);
        return value;
    }

    xcb_connection_t *m_connection;
    quint32 m_root = 0;
    quint32 m_protocols = 0;
    quint32 m_ping = 0;
    quint32 m_stamp = 0;
};

QString Run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The words OCR reads on the whole screen.
QString ScreenWords(const testsupport::TempDir &dir)
{
    const QString file = dir.filePath(QStringLiteral("screen.png"));
    Run(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    return testsupport::readText(file).simplified();
}

struct Opened
{
    int pings = 0;
    qint64 slowestPingMs = 0;
    bool hung = false;
    QString words; // what the screen showed last
};

// Starts the studio with File on a private X server and pings its window until the screen shows
// Expected (or until the time is up).
Opened OpenAndPing(const testsupport::TempDir &dir, const QString &file, const QString &expected)
{
    Opened result;
    // A studio screen: full HD, the editor about 1,200 px wide between the side panels.
    auto x = testsupport::Xvfb::start({QStringLiteral("1920x1080x24")});
    if (!x)
        return result;
    QProcessEnvironment env = testsupport::programEnvironment(
        QStringLiteral("xcb"), dir.filePath(QStringLiteral("data")),
        dir.filePath(QStringLiteral("cache")), x->display());
    env.insert(QStringLiteral("QUILLON_STUDIO_CHANNEL"),
               testsupport::uniqueName("QuillonStudioTest_"));
    env.insert(QStringLiteral("QUILLON_ENGINE_INSTANCE"),
               testsupport::uniqueName("QuillonEngineTest_"));
    QProcess studio;
    studio.setProcessEnvironment(env);
    studio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    studio.start(QStringLiteral(STUDIO_PROGRAM), {file});
    if (!studio.waitForStarted(60000))
        return result;
    QString window;
    const QDeadlineTimer found(60000);
    while (window.isEmpty() && !found.hasExpired()) {
        window = Run(QStringLiteral("xdotool"),
                     {QStringLiteral("search"), QStringLiteral("--name"),
                      QStringLiteral("^Quillon Studio")})
                     .section(u'\n', 0, 0);
        QThread::msleep(100);
    }
    if (window.isEmpty())
        return result;
    Pinger pinger;
    const QDeadlineTimer deadline(kOpenMs);
    QElapsedTimer sinceLook;
    sinceLook.start();
    while (!deadline.hasExpired() && studio.state() == QProcess::Running) {
        QElapsedTimer pingTime;
        pingTime.start();
        if (!pinger.ping(window.toUInt(), kPingMs)) {
            result.hung = true;
            break;
        }
        ++result.pings;
        result.slowestPingMs = qMax(result.slowestPingMs, pingTime.elapsed());
        if (sinceLook.elapsed() > 2000) {
            result.words = ScreenWords(dir);
            if (result.words.contains(expected, Qt::CaseInsensitive))
                break;
            sinceLook.restart();
        }
        QThread::msleep(100);
    }
    studio.kill();
    studio.waitForFinished(30000);
    return result;
}

} // namespace

TEST(StudioOpen, TallDocumentsOpenWhileTheWindowAnswers)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        const char *expected; // what the screen shows once it is open
    };
    QByteArray text = "Harbour council meeting\n";
    while (text.size() < 1024 * 1024)
        text += "The council met on Tuesday to discuss the budget.\n";
    QByteArray stories = "<html><body>";
    for (int i = 0; i < 1000; ++i)
        stories += "<h1>Harbour council " + QByteArray::number(i)
            + "</h1><p>The council met on Tuesday to discuss the budget.</p>";
    stories += "</body></html>";
    QByteArray paragraphs = "<html><body><p>Harbour council meeting</p>";
    while (paragraphs.size() < 5 * 1024 * 1024)
        paragraphs += "<p>The council met on Tuesday to discuss the budget.</p>\r\n";
    paragraphs += "</body></html>";
    const Case cases[] = {
        {"plain.txt", text, "Harbour council"},
        {"stories.html", stories, "Harbour council"},
        // taller than Qt's layout holds: the editor's own layout
        {"paragraphs.html", paragraphs, "Harbour council"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir dir;
        const QString file = dir.write(QString::fromLatin1(c.name), c.bytes);
        const Opened opened = OpenAndPing(dir, file, QString::fromLatin1(c.expected));
        EXPECT_FALSE(opened.hung) << "no answer to a ping within " << kPingMs << " ms";
        EXPECT_GT(opened.pings, 0);
        EXPECT_TRUE(opened.words.contains(QLatin1String(c.expected), Qt::CaseInsensitive))
            << opened.words.toStdString();
        std::printf("%s: %d pings, slowest answer %lld ms\n", c.name, opened.pings,
                    static_cast<long long>(opened.slowestPingMs));
    }
}
