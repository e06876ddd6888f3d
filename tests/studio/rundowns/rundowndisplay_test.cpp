// The rundown area on a real X server: the story list's drawing while the editor follows a
// rundown, read from screenshots the X server gives (xwd), the MOS list reordered by a real
// drag of the pointer (xdotool), kept across a restart, and the studio program driven end to end
// by the newsroom peer, pushing to a fake engine.

#include "mosdriver.h"

#include <tessaris/localipc.h>

#include <support/fakeengine.h>
#include <support/ocr.h>
#include <support/processes.h>
#include <support/tempdir.h>
#include <support/xvfb.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The studio's window in the peer process, one command at a time.
class Peer
{
public:
    explicit Peer(const testsupport::TempDir &Dir)
    {
        QProcessEnvironment env = testsupport::programEnvironment(
            QStringLiteral("xcb"), Dir.filePath(QStringLiteral("data")),
            Dir.filePath(QStringLiteral("cache")));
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

// Waits until the studio's MOS servers accept connections on both ports.
bool MosListening(quint16 Lower, quint16 Upper)
{
    return QTest::qWaitFor(
        [&] {
            for (const quint16 port : {Lower, Upper}) {
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, port);
                if (!probe.waitForConnected(1000))
                    return false;
            }
            return true;
        },
        60000);
}

// The script pushed in an ICERIK YAZI line of Lines, the first that holds Text; empty when none.
QString PushedScript(const QStringList &Lines, const QString &Text)
{
    for (const QString &line : Lines) {
        if (!line.startsWith(QLatin1String("ICERIK YAZI ")))
            continue;
        const QString script
            = QString::fromUtf8(QByteArray::fromBase64(line.mid(12).trimmed().toLatin1()));
        if (script.contains(Text))
            return script;
    }
    return {};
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
                      .arg(testsupport::freeLoopbackPort())
                      .arg(testsupport::freeLoopbackPort())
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
    QImage shot = testsupport::screenshot(dir.path(), QStringLiteral("own-script"));
    ASSERT_FALSE(shot.isNull());
    const int area = cell.width() * cell.height();
    EXPECT_GT(CountNear(shot, cell, kSelection), area / 2);

    // Following a rundown, the list shows its stories, painted alone: no selection.
    ASSERT_EQ(peer.Ask(QStringLiteral("show 0")), "ok");
    ASSERT_EQ(peer.Ask(QStringLiteral("stories")), "R1 story 1|R1 story 2|R1 story 3");
    ASSERT_EQ(peer.Ask(QStringLiteral("select 1")), "ok");
    cell = peer.AskRect(QStringLiteral("cell 1"));
    shot = testsupport::screenshot(dir.path(), QStringLiteral("following"));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(CountNear(shot, cell, kSelection), 0);
    EXPECT_GT(CountLight(shot, cell), 20); // the title is there

    // The following ends: the selection shows again.
    ASSERT_EQ(peer.Ask(QStringLiteral("hide")), "ok");
    ASSERT_EQ(peer.Ask(QStringLiteral("select 1")), "ok");
    cell = peer.AskRect(QStringLiteral("cell 1"));
    shot = testsupport::screenshot(dir.path(), QStringLiteral("followed-no-more"));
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

TEST_F(RundownDisplay, TheStudioProgramFollowsTheNewsroomAndKeepsItsRundowns)
{
    if (QStandardPaths::findExecutable(QStringLiteral("tesseract")).isEmpty())
        GTEST_SKIP() << "tesseract is not installed";
    // The local engine "runs" (its single-instance name is held here) and is the fake one; the
    // studio follows a rundown it shows with the live update on.
    const QString instance = testsupport::uniqueName("QuillonEngineRundownTest_");
    tessaris::SingleInstanceGuard localEngine;
    ASSERT_TRUE(localEngine.claim(instance));
    testsupport::FakeEngine engine;
    const auto lower = quint16(testsupport::freeLoopbackPort());
    const auto upper = quint16(testsupport::freeLoopbackPort());
    dir.write(QStringLiteral("data/QN Studio Settings.ini"),
              QStringLiteral("[Engine]\r\nLocalPort=%1\r\n[Mos]\r\nMosID=PROMPTER\r\n"
                             "PortLower=%2\r\nPortUpper=%3\r\nKeepRundowns=1\r\n"
                             "AutoSelectAutoUpdate=1\r\n")
                  .arg(engine.port())
                  .arg(lower)
                  .arg(upper)
                  .toUtf8());
    QProcessEnvironment env = testsupport::programEnvironment(
        QStringLiteral("xcb"), dir.filePath(QStringLiteral("data")),
        dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("QUILLON_ENGINE_INSTANCE"), instance);
    env.insert(QStringLiteral("QUILLON_STUDIO_CHANNEL"),
               testsupport::uniqueName("QuillonStudioRundownTest_"));
    const auto start = [&env](QProcess &studio) {
        studio.setProcessEnvironment(env);
        studio.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        studio.start(QStringLiteral(STUDIO_PROGRAM), {});
        return studio.waitForStarted(60000);
    };

    // The newsroom creates a rundown and sends a story's text; the studio is closed as a user
    // closes it, keeping the rundown.
    {
        QProcess studio;
        ASSERT_TRUE(start(studio));
        ASSERT_TRUE(MosListening(lower, upper));
        MosDriver ncs;
        ASSERT_TRUE(ncs.Start(lower, upper)) << ncs.Errors().toStdString();
        ASSERT_TRUE(ncs.Step("roCreate")) << ncs.Errors().toStdString();
        ASSERT_TRUE(ncs.Step("roStorySend")) << ncs.Errors().toStdString();
        studio.terminate();
        ASSERT_TRUE(studio.waitForFinished(60000));
        EXPECT_EQ(studio.exitCode(), 0);
    }
    ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("data/Editor/MosState/0.xml"))));

    // Started again: the rundown is listed. A double-click on its title shows it, turns the live
    // update on and pushes its stories, with the text sent before the restart.
    QProcess studio;
    ASSERT_TRUE(start(studio));
    // Until the window is up and painted and the title stays where it is: found at the same
    // place on two screenshots in a row (a window still laying itself out moves it).
    QPoint title;
    for (const QDeadlineTimer deadline(60000); !deadline.hasExpired();) {
        QTest::qWait(500);
        const QImage shot = testsupport::screenshot(dir.path(), QStringLiteral("studio"));
        const QPoint found = shot.isNull()
            ? QPoint()
            : testsupport::findWord(shot, QRect(0, 0, shot.width() / 4, shot.height()),
                                    QStringLiteral("6PM"), dir.filePath("words.png"));
        if (!found.isNull() && found == title)
            break;
        title = found;
    }
    ASSERT_FALSE(title.isNull()) << "the kept rundown is not listed";
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                   QString::number(title.x()), QString::number(title.y()), QStringLiteral("click"),
                   QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                   QStringLiteral("80"), QStringLiteral("1")});
    ASSERT_TRUE(xdotool.waitForFinished(60000));
    // The next script pushed that holds Text (empty when none comes).
    const auto pushedWith = [&engine](const QString &Text) {
        QStringList lines;
        (void)QTest::qWaitFor(
            [&] {
                lines += engine.takeLines();
                return !PushedScript(lines, Text).isEmpty();
            },
            60000);
        return PushedScript(lines, Text);
    };
    const QString shown = pushedWith(QStringLiteral("Weather"));
    ASSERT_FALSE(shown.isEmpty()) << "nothing pushed";
    EXPECT_TRUE(shown.contains(QString::fromUtf8("Good evening 😀"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8("İyi akşamlar"))) << shown.toStdString();

    // The newsroom inserts a story: a second later the engine has the script with it.
    ASSERT_TRUE(MosListening(lower, upper));
    MosDriver ncs;
    ASSERT_TRUE(ncs.Start(lower, upper)) << ncs.Errors().toStdString();
    ASSERT_TRUE(ncs.Step("INSERT")) << ncs.Errors().toStdString();
    const QString followed = pushedWith(QStringLiteral("Headlines"));
    ASSERT_FALSE(followed.isEmpty()) << "the change was not pushed";
    EXPECT_LT(followed.indexOf(QStringLiteral("Headlines")),
              followed.indexOf(QStringLiteral("Opening")));
    EXPECT_TRUE(followed.contains(QString::fromUtf8("Good evening 😀"))) << followed.toStdString();
    // The editor now holds the newsroom's script (closing would ask about it): the test ends
    // the program.
    studio.kill();
    studio.waitForFinished(60000);
}

} // namespace
