// The rundown area on a real X server: the story list's drawing while the editor follows a
// rundown, read from screenshots the X server gives (xwd), and the MOS list reordered by a real
// drag of the pointer (xdotool), kept across a restart.

#include <support/tempdir.h>
#include <support/xvfb.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <memory>

namespace {

quint16 FreePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// The studio's window in the peer process, one command at a time.
class Peer
{
public:
    explicit Peer(const testsupport::TempDir &Dir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QUILLON_DATA_DIR"), Dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), Dir.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(RUNDOWN_PEER), {});
        m_ready = NextLine() == "ready";
    }
    ~Peer() { Quit(); }

    bool Ready() const { return m_ready; }
    QString Ask(const QString &Command)
    {
        m_process.write(Command.toUtf8() + '\n');
        return QString::fromUtf8(NextLine());
    }
    QRect AskRect(const QString &Command)
    {
        const QStringList n = Ask(Command).split(u' ');
        return n.size() == 4 ? QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt())
                             : QRect();
    }
    // Closes the window; true when the peer ended well.
    bool Quit()
    {
        if (m_process.state() == QProcess::NotRunning)
            return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
        m_process.write("quit\n");
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(60000)) {
            m_process.kill();
            m_process.waitForFinished();
            return false;
        }
        return m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

private:
    QByteArray NextLine()
    {
        QDeadlineTimer deadline(60000);
        while (!m_process.canReadLine()) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning
                || !m_process.waitForReadyRead(int(deadline.remainingTime())))
                return m_process.canReadLine() ? m_process.readLine().trimmed() : QByteArray();
        }
        return m_process.readLine().trimmed();
    }

    QProcess m_process;
    bool m_ready = false;
};

// The whole screen as the X server holds it, through xwd and ImageMagick; null when they fail.
QImage Screenshot(const testsupport::TempDir &Dir, const QString &Name)
{
    const QString raw = Dir.filePath(Name + QStringLiteral(".xwd"));
    const QString png = Dir.filePath(Name + QStringLiteral(".png"));
    QProcess xwd;
    xwd.start(QStringLiteral("xwd"),
              {QStringLiteral("-root"), QStringLiteral("-silent"), QStringLiteral("-out"), raw});
    if (!xwd.waitForFinished(60000) || xwd.exitCode() != 0)
        return {};
    QProcess convert;
    convert.start(QStringLiteral("/usr/bin/convert"), {QStringLiteral("xwd:") + raw, png});
    if (!convert.waitForFinished(60000) || convert.exitCode() != 0)
        return {};
    if (const QByteArray keep = qgetenv("QUILLON_TEST_SHOTS"); !keep.isEmpty())
        QFile::copy(png, QString::fromLocal8Bit(keep) + u'/' + Name + QStringLiteral(".png"));
    return QImage(png);
}

// Pixels of Area near the colour Rgb (each channel within 8).
int CountNear(const QImage &Shot, const QRect &Area, QRgb Rgb)
{
    int n = 0;
    const QRect in = Area.intersected(Shot.rect());
    for (int y = in.top(); y <= in.bottom(); ++y) {
        for (int x = in.left(); x <= in.right(); ++x) {
            const QRgb p = Shot.pixel(x, y);
            n += qAbs(qRed(p) - qRed(Rgb)) <= 8 && qAbs(qGreen(p) - qGreen(Rgb)) <= 8
                && qAbs(qBlue(p) - qBlue(Rgb)) <= 8;
        }
    }
    return n;
}

// Pixels of Area with a green channel above 0xC0 (the list's titles: white, or aquamarine in the
// editor's view).
int CountLight(const QImage &Shot, const QRect &Area)
{
    int n = 0;
    const QRect in = Area.intersected(Shot.rect());
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            n += qGreen(Shot.pixel(x, y)) > 0xC0;
    return n;
}

class RundownDisplay : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char *tool : {"xwd", "xdotool"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        }
        if (!QFile::exists(QStringLiteral("/usr/bin/convert")))
            GTEST_SKIP() << "ImageMagick is not installed";
        x = testsupport::Xvfb::start({QStringLiteral("1280x800x24")});
        if (!x)
            GTEST_SKIP() << "Xvfb is not available";
        dir.write(QStringLiteral("data/QN Studio Settings.ini"),
                  QStringLiteral("[Mos]\r\nPortLower=%1\r\nPortUpper=%2\r\nKeepRundowns=1\r\n")
                      .arg(FreePort())
                      .arg(FreePort())
                      .toUtf8());
    }

    testsupport::TempDir dir;
    std::unique_ptr<testsupport::Xvfb> x;
};

// The stylesheet's colour of a selected row in the story list.
constexpr QRgb kSelection = 0x3D5A80;

TEST_F(RundownDisplay, TheStoryListShowsNoSelectionWhileTheEditorFollowsARundown)
{
    Peer peer(dir);
    ASSERT_TRUE(peer.Ready());
    ASSERT_EQ(peer.Ask(QStringLiteral("rundowns 1")), "ok");

    // The editor's own script: the selected row shows as the style draws a selection.
    ASSERT_EQ(peer.Ask(QStringLiteral("script 3")), "ok");
    ASSERT_EQ(peer.Ask(QStringLiteral("select 1")), "ok");
    QRect cell = peer.AskRect(QStringLiteral("cell 1"));
    ASSERT_FALSE(cell.isEmpty());
    QImage shot = Screenshot(dir, QStringLiteral("own-script"));
    ASSERT_FALSE(shot.isNull());
    const int area = cell.width() * cell.height();
    EXPECT_GT(CountNear(shot, cell, kSelection), area / 2);

    // Following a rundown, the list shows its stories, painted alone: no selection.
    ASSERT_EQ(peer.Ask(QStringLiteral("show 0")), "ok");
    ASSERT_EQ(peer.Ask(QStringLiteral("stories")), "R1 story 1|R1 story 2|R1 story 3");
    ASSERT_EQ(peer.Ask(QStringLiteral("select 1")), "ok");
    cell = peer.AskRect(QStringLiteral("cell 1"));
    shot = Screenshot(dir, QStringLiteral("following"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(CountNear(shot, cell, kSelection), 0);
    EXPECT_GT(CountLight(shot, cell), 20); // the title is there

    // The following ends: the selection shows again.
    ASSERT_EQ(peer.Ask(QStringLiteral("hide")), "ok");
    ASSERT_EQ(peer.Ask(QStringLiteral("select 1")), "ok");
    cell = peer.AskRect(QStringLiteral("cell 1"));
    shot = Screenshot(dir, QStringLiteral("followed-no-more"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(CountNear(shot, cell, kSelection), area / 2);
    EXPECT_TRUE(peer.Quit());
}

TEST_F(RundownDisplay, DraggingAMosRundownReordersTheListAndTheOrderIsKept)
{
    const QString before = QStringLiteral("Rundown 1=RO1|Rundown 2=RO2|Rundown 3=RO3");
    const QString after = QStringLiteral("Rundown 2=RO2|Rundown 3=RO3|Rundown 1=RO1");
    {
        Peer peer(dir);
        ASSERT_TRUE(peer.Ready());
        ASSERT_EQ(peer.Ask(QStringLiteral("rundowns 3")), "ok");
        ASSERT_EQ(peer.Ask(QStringLiteral("mos")), before);
        const QRect from = peer.AskRect(QStringLiteral("item 0"));
        const QRect onto = peer.AskRect(QStringLiteral("item 2"));
        ASSERT_FALSE(from.isEmpty());
        ASSERT_FALSE(onto.isEmpty());

        // Pressed on the first rundown, moved in steps past the drag distance, released on the
        // last rundown's lower edge.
        const QPoint start = from.center();
        const QPoint end(onto.center().x(), onto.bottom() - 1);
        const auto at = [](int v) { return QString::number(v); };
        QStringList steps {
            QStringLiteral("mousemove"), QStringLiteral("--sync"), at(start.x()), at(start.y()),
            QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int i = 1; i <= 8; ++i) {
            steps << QStringLiteral("sleep") << QStringLiteral("0.1") << QStringLiteral("mousemove")
                  << QStringLiteral("--sync") << at(start.x())
                  << at(start.y() + (end.y() - start.y()) * i / 8);
        }
        steps << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup")
              << QStringLiteral("1");
        QProcess xdotool;
        xdotool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        xdotool.start(QStringLiteral("xdotool"), steps);
        ASSERT_TRUE(xdotool.waitForFinished(60000));
        ASSERT_EQ(xdotool.exitCode(), 0);

        QString order;
        QDeadlineTimer deadline(20000);
        while ((order = peer.Ask(QStringLiteral("mos"))) != after && !deadline.hasExpired()) { }
        ASSERT_EQ(order, after);
        // Each item still holds its own rundown.
        ASSERT_EQ(peer.Ask(QStringLiteral("show 2")), "ok");
        EXPECT_EQ(peer.Ask(QStringLiteral("stories")), "R1 story 1|R1 story 2|R1 story 3");
        ASSERT_EQ(peer.Ask(QStringLiteral("show 0")), "ok");
        EXPECT_EQ(peer.Ask(QStringLiteral("stories")), "R2 story 1|R2 story 2|R2 story 3");
        ASSERT_TRUE(peer.Quit());
    }
    // Started again with keeping on: the rundowns are back in the dragged order.
    Peer again(dir);
    ASSERT_TRUE(again.Ready());
    EXPECT_EQ(again.Ask(QStringLiteral("mos")), after);
    EXPECT_TRUE(again.Quit());
}

} // namespace
