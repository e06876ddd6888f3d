#include <support/processes.h>
#include <support/tempdir.h>
#include <support/xvfb.h>

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// A private Xvfb with three X screens of different sizes; Qt sees each as a display.
std::unique_ptr<testsupport::Xvfb> ThreeScreens()
{
    return testsupport::Xvfb::start({QStringLiteral("800x600x24"), QStringLiteral("1024x768x24"),
                                     QStringLiteral("640x480x24")});
}

// Runs the peer: the engine window on the display; the lines it printed.
QStringList RunPeer(const testsupport::Xvfb &x, const testsupport::TempDir &dir, int setting,
                    int moves, const QString &mode = {})
{
    QProcess peer;
    const QProcessEnvironment env = testsupport::programEnvironment(
        QStringLiteral("xcb"), dir.path(), dir.filePath(QStringLiteral("cache")), x.display());
    peer.setProcessEnvironment(env);
    peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    peer.start(QStringLiteral(DISPLAY_PEER),
               {QString::number(setting), QString::number(moves), mode});
    if (!peer.waitForFinished(60000) || peer.exitCode() != 0)
        return {};
    return QString::fromUtf8(peer.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(EngineDisplays, StartsOnTheChosenDisplayAndMovesToTheNextInFullScreen)
{
    const auto x = ThreeScreens();
    if (!x)
        GTEST_SKIP() << "Xvfb is not available";
    testsupport::TempDir dir;

    // Automatic: the second display. Each line: X screen, display index, full screen, named by
    // class and title, on the display's bounds.
    const QStringList automatic = RunPeer(*x, dir, 0, 3);
    ASSERT_EQ(automatic.size(), 5);
    EXPECT_EQ(automatic.at(0), "3");
    EXPECT_EQ(automatic.at(1), "1 1 0 1 1");
    EXPECT_EQ(automatic.at(2), "2 2 1 1 1");
    EXPECT_EQ(automatic.at(3), "0 0 1 1 1"); // from the last display back to the first
    EXPECT_EQ(automatic.at(4), "1 1 1 1 1");

    // A display number beyond the last takes the last; 1 is the first.
    EXPECT_EQ(RunPeer(*x, dir, 5, 0).value(1), "2 2 0 1 1");
    EXPECT_EQ(RunPeer(*x, dir, 1, 0).value(1), "0 0 0 1 1");
}

TEST(EngineDisplays, TheSettingsWindowListsEveryDisplay)
{
    const auto x = ThreeScreens();
    if (!x)
        GTEST_SKIP() << "Xvfb is not available";
    testsupport::TempDir dir;
    // A stored display beyond the last chooses the last.
    const QStringList lines = RunPeer(*x, dir, 7, 0, QStringLiteral("settings"));
    EXPECT_EQ(lines, QStringList({"3", "(Default)", "Monitor 1", "Monitor 2", "Monitor 3", "3"}));
}
