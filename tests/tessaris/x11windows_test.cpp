/*
 * Checks finding a window by class and title, naming its class, and capturing its pixels, against
 * real windows on an Xvfb server. Each test opens an XClient that plays the other program, then
 * calls the function under test with the window's id or names. The fixture's tests share one
 * server; the last test starts two of its own with different options. Without Xvfb the tests are
 * skipped.
 */
#include <tessaris/x11windows.h>

#include "xclient.h"

#include <support/xvfb.h>

#include <gtest/gtest.h>

namespace {

class X11Windows : public ::testing::Test
{
protected:
    // Starting a server is slow, so one serves the whole suite. A null pointer here is what makes
    // SetUp skip each test.
    static void SetUpTestSuite() { s_server = testsupport::Xvfb::start(); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        if (!s_server)
            GTEST_SKIP() << "Xvfb is not installed";
    }

    static std::unique_ptr<testsupport::Xvfb> s_server;
};

std::unique_ptr<testsupport::Xvfb> X11Windows::s_server;

constexpr quint32 kOrange = 0xff8000;

} // namespace

TEST_F(X11Windows, FoundOnlyWhenClassAndTitleBothMatch)
{
    testsupport::XClient engine;
    // Each decoy has one name right and the other with something added, so a search that accepts a
    // prefix, or only one of the two names, could return a decoy.
    const quint32 decoyTitle = engine.createWindow(50, 50, 0x000000);
    engine.setClass(decoyTitle, "quillonengine", "FMTQNEngine");
    engine.setTitle(decoyTitle, "Quillon Engine 2");
    const quint32 decoyClass = engine.createWindow(50, 50, 0x000000);
    engine.setClass(decoyClass, "quillonengine", "FMTQNEngineX");
    engine.setTitle(decoyClass, "Quillon Engine");
    const quint32 window = engine.createWindow(64, 48, kOrange);
    engine.setClass(window, "quillonengine", "FMTQNEngine");
    engine.setTitle(window, "Quillon Engine");

    EXPECT_EQ(FindWindowByClassTitle("FMTQNEngine", "Quillon Engine"), window);
    EXPECT_EQ(FindWindowByClassTitle("FMTQNEngine", "Quillon"), 0u);
    EXPECT_EQ(FindWindowByClassTitle("fmtqnengine", "Quillon Engine"), 0u);
    // The first part of WM_CLASS, the instance name, must not count as the class.
    EXPECT_EQ(FindWindowByClassTitle("quillonengine", "Quillon Engine"), 0u);
}

TEST_F(X11Windows, FoundBelowAWindowManagersFrame)
{
    testsupport::XClient client;
    const quint32 frame = client.createWindow(120, 120, 0x202020);
    // The window is a child of the frame and not of the root, so the search has to go deeper than
    // the root's own children. The frame itself has no class or title.
    const quint32 window = client.createWindow(100, 100, kOrange, frame);
    client.setClass(window, "studio", "FMTQNEngineFramed");
    client.setTitle(window, "Quillon Engine");
    EXPECT_EQ(FindWindowByClassTitle("FMTQNEngineFramed", "Quillon Engine"), window);
}

TEST_F(X11Windows, EngineNamesItsWindowAndTheStudioFindsIt)
{
    testsupport::XClient client;
    const quint32 window = client.createWindow(30, 30, kOrange);
    client.setTitle(window, "Quillon Engine");
    // The class name is used by no other test, so a window of another test on the shared server
    // can't be the match.
    ASSERT_TRUE(tessaris::setX11WindowClass(window, "quillonengine", "FMTQNEngineNamed"));
    EXPECT_EQ(FindWindowByClassTitle("FMTQNEngineNamed", "Quillon Engine"), window);
}

TEST_F(X11Windows, CapturesTheWindowsPixels)
{
    testsupport::XClient client;
    const quint32 window = client.createWindow(64, 48, kOrange);
    const QImage picture = CaptureWindowClient(window);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(64, 48));
    // The first and last pixel show a shifted or cut picture; the third lies inside.
    for (const QPoint p : {QPoint(0, 0), QPoint(63, 47), QPoint(31, 20)}) {
        SCOPED_TRACE(p.x());
        // The mask removes the alpha byte, which kOrange does not have.
        EXPECT_EQ(picture.pixel(p) & 0xffffff, kOrange);
    }
}

TEST_F(X11Windows, NoPictureOfAMissingWindow)
{
    EXPECT_TRUE(CaptureWindowClient(0).isNull());
    EXPECT_TRUE(CaptureWindowClient(0x7fffff).isNull());
}

TEST(X11Capture, SharedMemoryAndThePlainReplyGiveTheSamePicture)
{
    // An orange window with a blue 50x30 child in its top left corner, on a server with MIT-SHM
    // and on one without it.
    const auto capture = [](const QStringList &options) {
        // The server is declared before the client, so the client disconnects first and the server
        // ends last.
        const auto server = testsupport::Xvfb::start({QStringLiteral("640x480x24")}, options);
        if (!server)
            return QImage();
        testsupport::XClient client;
        const quint32 window = client.createWindow(200, 120, kOrange);
        client.createWindow(50, 30, 0x0000ff, window);
        return CaptureWindowClient(window);
    };
    const QImage shared = capture({});
    if (shared.isNull())
        GTEST_SKIP() << "Xvfb is not installed";
    // These options switch the extension off in the server, which forces the other way of
    // capturing. A null picture has size 0x0 and fails the size check below.
    const QImage plain = capture({QStringLiteral("-extension"), QStringLiteral("MIT-SHM")});
    ASSERT_EQ(shared.size(), QSize(200, 120));
    ASSERT_EQ(plain.size(), shared.size());
    // Counting in one picture is enough, because the loop demands that both agree at each pixel.
    int blue = 0;
    int orange = 0;
    for (int y = 0; y < shared.height(); ++y) {
        for (int x = 0; x < shared.width(); ++x) {
            const QRgb pixel = shared.pixel(x, y) & 0xffffff;
            blue += pixel == 0x0000ff;
            orange += pixel == kOrange;
            ASSERT_EQ(pixel, plain.pixel(x, y) & 0xffffff) << x << "," << y;
        }
    }
    // 1500 blue and 22500 orange pixels make up the full 24000, so no pixel has a third colour.
    EXPECT_EQ(blue, 50 * 30);
    EXPECT_EQ(orange, 200 * 120 - 50 * 30);
}
