// The real engine, started by the studio on loopback and driven over the studio's link.

#include "studiotestbed.h"

#include <common/TProYardimci_Goruntu.h>
#include <studio/app/TProYardimci_Studio.h>
#include <studio/app/studiomain.h>
#include <studio/link/TIstemciYonetim.h>
#include <tessaris/localipc.h>

#include <support/ocr.h>
#include <support/processes.h>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>

using studiotest::kWaitMs;
using studiotest::StudioTestBed;

namespace {

// Runs a real engine process against a studio window in this process, both kept apart from other
// runs by a free port and unique instance and channel names. The constructor writes settings,
// opens the window and binds the channel, but starts no engine; each test makes the studio do
// that. Engine notices arrive over the channel, while commands, status and pictures go over the
// window's own link. These arrive through the event loop, so the tests wait with qWaitFor. The
// destructor stops the engine by signal.
class RealEngineTest : public ::testing::Test
{
protected:
    RealEngineTest()
    {
        // Set before anything starts, because the engine inherits this environment and the
        // destructor later finds it by this same entry.
        qputenv("QUILLON_ENGINE_INSTANCE", instance.toUtf8());
        qputenv("QUILLON_STUDIO_CHANNEL", channelName.toUtf8());
        qputenv("ASAN_OPTIONS", "detect_leaks=0");
        // The studio's LocalPort and the engine's NetPort below must be the same number, or the
        // studio would look for its engine on a port where nothing listens.
        bed.Settings({QStringLiteral("[Engine]"), QStringLiteral("LocalPort=%1").arg(port)});
        bed.dir.write(QStringLiteral("data/QN Engine Settings.ini"),
                      QStringLiteral("[Prompt]\r\nHighPerformance=0\r\n[Network]\r\nNetPort=%1\r\n")
                          .arg(port)
                          .toUtf8());
        window = &bed.Open();
        bed.ayar.DizinProgram = QStringLiteral(PROGRAM_DIR "/");
        EXPECT_TRUE(channel.listen(channelName));
        StudioKanalBagla(channel, *window);
    }

    ~RealEngineTest() override
    {
        // The fixture holds no handle to the engine, so it searches by environment; the unique
        // name keeps engines of other runs out of the match.
        for (const pid_t pid :
             testsupport::processesWith("QUILLON_ENGINE_INSTANCE=" + instance.toUtf8()))
            ::kill(pid, SIGTERM);
        (void)QTest::qWaitFor([&] { return !tessaris::MutexExists(instance); }, kWaitMs);
        qunsetenv("QUILLON_ENGINE_INSTANCE");
        qunsetenv("QUILLON_STUDIO_CHANNEL");
    }

    // Member initialisers run before the constructor body, which already uses the port and both
    // names.
    int port = testsupport::freeLoopbackPort();
    QString instance = testsupport::uniqueName("QuillonEngineStudioTest_");
    QString channelName = testsupport::uniqueName("QuillonStudioTest_");
    StudioTestBed bed;
    tessaris::StudioChannel channel;
    TAnaEkran *window = nullptr;
};

} // namespace

TEST_F(RealEngineTest, TheStudioStartsTheEngineAndItShowsTheScript)
{
    // The spy has to exist before the engine is started, or an early notice would be lost.
    QSignalSpy notices(&channel, &tessaris::StudioChannel::noticeReceived);
    window->EditorMetinYaz(
        QStringLiteral("<h1 id=\"abcdefabcdef\">Weather</h1><p>Sunny morning over the harbour</p>"
                       "<h1 id=\"bcdefabcdefa\">Sport</h1><p>The final starts tonight</p>"));

    // The local engine is not running: the studio starts it and hears that it listens.
    EXPECT_FALSE(TProYardimci::EngineAcikKontrol(true));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return notices.contains(QList<QVariant> {tessaris::EngineMsgListening}); }, kWaitMs));
    EXPECT_TRUE(TProYardimci::EngineAcikKontrol(false));

    window->EngineListe->setCurrentIndex(0);
    window->PromptGuncelleClick();
    ASSERT_TRUE(window->IstemciYonetim->Bagli());
    EXPECT_EQ(window->DurumBaglantiAdres->text(), u"127.0.0.1");

    // The status poll reports the engine's rendered script.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // A height above zero means there is laid-out text; the id is that of the first
            // heading, so the script has arrived and stands at its start.
            return window->EngineDurum.YayinKayanYuk > 0
                && window->EngineDurum.PrompterAktifHaber == u"abcdefabcdef";
        },
        kWaitMs));
    EXPECT_EQ(window->EngineDurum.PrompterHiz, 0);

    // The engine's picture, read by OCR, shows the script's words. The engine paints its pages
    // in the background, so the first picture may come before the text is on it.
    QSignalSpy frames(window->IstemciYonetim, &TIstemciYonetim::OnMesajGeldi);
    QString text;
    const auto showsTheScript = [&] {
        // Old frames are dropped so that each attempt judges a picture received after its own
        // request, not an earlier one painted without the text.
        frames.clear();
        if (!window->IstemciKomutGonder(QStringLiteral("YAYIN"), QStringLiteral("GORUNTU"),
                                        QStringLiteral("50")))
            return false;
        QImage picture;
        (void)QTest::qWaitFor(
            [&] {
                // If several pictures have arrived, the last one wins.
                for (const QList<QVariant> &frame : frames) {
                    if (frame.at(0).toString() == u"YAYIN" && frame.at(1).toString() == u"GORUNTU")
                        picture = TProYardimci::GoruntuKodCoz(frame.at(2).toString().toLatin1());
                }
                return !picture.isNull();
            },
            kWaitMs);
        // Kept outside the lambda so that a failure prints the last text read.
        text = testsupport::readText(picture, bed.dir.path() + QStringLiteral("/engine.png"));
        return text.contains(QLatin1String("Sunny morning over the"))
            && text.contains(QLatin1String("The final starts tonight"));
    };
    EXPECT_TRUE(QTest::qWaitFor(showsTheScript, kWaitMs)) << text.toStdString();

    // The status follows the engine as it scrolls.
    ASSERT_TRUE(window->IstemciKomutGonder(QStringLiteral("PROMPT"), QStringLiteral("HIZ"),
                                           QStringLiteral("15")));
    ASSERT_TRUE(
        window->IstemciKomutGonder(QStringLiteral("PROMPT"), QStringLiteral("BASLAT"), QString()));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The speed alone would only show that the setting was taken; a position beyond 200
            // shows that the text really moves.
            return window->EngineDurum.PrompterHiz == 15
                && window->EngineDurum.YayinKayanKonum > 200;
        },
        kWaitMs));
}

// Connect with no engine running: the studio starts it, says so, holds the button down and
// connects once the engine listens, with no box.
TEST_F(RealEngineTest, ConnectStartsTheEngineSaysSoAndConnectsOnceItListens)
{
    ASSERT_FALSE(TProYardimci::EngineAcikKontrol(false));
    window->show();
    window->EngineListe->setCurrentIndex(0);
    window->EngineBaglan->click();
    // Checked straight after the click, before this test runs the event loop again, so the waiting
    // state is still on show.
    EXPECT_EQ(window->DurumPanelYazi->text(), u"Starting the prompter engine...");
    EXPECT_TRUE(window->EngineBaglan->isChecked());
    EXPECT_FALSE(window->IstemciYonetim->Bagli());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IstemciYonetim->Bagli(); }, kWaitMs));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_NE(window->DurumPanelYazi->text(), u"Starting the prompter engine...");
    EXPECT_EQ(window->DurumBaglantiAdres->text(), u"127.0.0.1");
    EXPECT_TRUE(window->EngineBaglan->isChecked());
    EXPECT_FALSE(window->EngineListe->isEnabled());
}
