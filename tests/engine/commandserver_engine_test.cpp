// The engine window with its command server, end to end: a studio connects on the configured
// port, pushes a script, sets the page colour, starts the text and follows it through the status
// frames; the picture it asks for is the output frame at the asked size.
#include <common/TProYardimci_Goruntu.h>
#include <engine/TAyarEngine.h>
#include <engine/TKayanBelgeYonetim.h>
#include <engine/TQNEngine.h>
#include <engine/commandserver.h>

#include "enginetestbed.h"
#include "studioclient.h"

#include <support/tempdir.h>

#include <QTcpSocket>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kFrameWidth = 800;
constexpr int kFrameHeight = 600;

// The windows are locals of the test bodies, so they are gone before the settings and the folder
// they work with.
class EngineServerTest : public ::testing::Test
{
protected:
    EngineServerTest()
    {
        enginetest::UseTestSettings(ayar, dir, kFrameWidth, kFrameHeight);
        // A higher speed factor lets the text pass two frame heights sooner.
        ayar.PromptHizCarpan = 4;
    }

    testsupport::TempDir dir;
    TAyarEngine ayar;
};

} // namespace

TEST_F(EngineServerTest, AStudioPushesStartsAndFollowsTheText)
{
    TQNEngine window(ayar, {QUuid::createUuid().toString(QUuid::WithoutBraces)});
    window.show();
    // The window starts its server itself; port 0 would mean that nothing is listening.
    ASSERT_TRUE(window.Sunucu()->serverPort() != 0);
    studioclient::Studio studio(window.Sunucu()->serverPort());
    ASSERT_TRUE(studio.connected());

    studio.send("ICERIK YAZI " + studioclient::Script());
    // The style sheet goes over as Base64, so blanks and line breaks in it cannot disturb the
    // command line.
    studio.send("ICERIK STIL " + QByteArray("p, h1 { font-size:40px; }").toBase64());
    studio.send("ICERIK UYGULA ");
    studio.send("GORUNUM ZEMINRENK " + QByteArray::number(0xFF204060u));
    // A client's commands are carried out in order, so this status already shows the effect of
    // those sent before it.
    const studioclient::Status pushed = studio.status();
    EXPECT_EQ(pushed.offset, 0);
    EXPECT_EQ(pushed.story, "story000000xxxxxx");
    // The text has to be more than 4800 high, or it could end before the scroll passes 1200 below.
    ASSERT_GT(pushed.blockHeight, 8 * kFrameHeight);
    EXPECT_EQ(window.ZeminRenk(), 0xFF204060u);

    studio.send("PROMPT HIZ 15");
    studio.send("PROMPT BASLAT ");
    studioclient::Status moving;
    // The text moves while qWaitFor runs the event loop; each turn asks for a new status until the
    // offset passes 1200.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            moving = studio.status();
            return moving.offset > 2 * kFrameHeight;
        },
        studioclient::kWaitMs));
    EXPECT_EQ(moving.speed, 15);
    EXPECT_GT(moving.percent, 0);
    EXPECT_NE(moving.story, "story000000xxxxxx");

    studio.send("PROMPT DURDUR ");
    studio.send("GIT BASLIK story000005xxxxxx");
    const studioclient::Status jumped = studio.status();
    EXPECT_EQ(jumped.speed, 0);
    EXPECT_EQ(jumped.story, "story000005xxxxxx");
    // The status carries whole numbers, so the exact position is rounded before it is compared.
    EXPECT_EQ(jumped.offset,
              int(std::nearbyint(window.KayanBelgeYonetim()->BaslikKonumBul(
                  QStringLiteral("story000005xxxxxx")))));

    // The output picture at half size, in the page colour where no text stands.
    studio.send("GIT KONUM 0");
    studio.send("YAYIN GORUNTU 50");
    const QImage picture = TProYardimci::GoruntuKodCoz(studio.frame("YAYIN", "GORUNTU"));
    EXPECT_EQ(picture.size(), QSize(kFrameWidth / 2, kFrameHeight / 2));
    // A pixel near the top right corner, clear of the text. The comparison is exact, so it also
    // needs a picture coding that keeps the colour unchanged.
    EXPECT_EQ(picture.pixel(picture.width() - 2, 1), 0xFF204060u);
    EXPECT_EQ(studio.status().offset, 0);
}

TEST_F(EngineServerTest, ClosingTheWindowClosesTheStudiosConnections)
{
    TQNEngine window(ayar, {QUuid::createUuid().toString(QUuid::WithoutBraces)});
    window.show();
    QTcpSocket studio;
    studio.connectToHost(QHostAddress::LocalHost, window.Sunucu()->serverPort());
    ASSERT_TRUE(studio.waitForConnected(studioclient::kWaitMs));
    // The system can complete a connection before the server has taken it up; closing the window
    // earlier than that would show nothing about its clients.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.Sunucu()->clientAddresses().isEmpty(); },
                                studioclient::kWaitMs));
    window.close();
    // waitForDisconnected() returns false on a socket that is already unconnected, so the state is
    // asked first.
    EXPECT_TRUE(studio.state() == QAbstractSocket::UnconnectedState
                || studio.waitForDisconnected(studioclient::kWaitMs));
    EXPECT_TRUE(window.Sunucu()->clientAddresses().isEmpty());
}
