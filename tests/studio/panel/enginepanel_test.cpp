#include "testhost.h"

#include <functional>
#include <limits>

namespace {

using paneltest::kEndMark;
using paneltest::TestHost;
using testsupport::FakeEngine;

const QString kScript = QStringLiteral("<h1 id=\"abcdefghijkl\" name=\"1\">Öne</h1><p>Text</p>");
const QStringList kStyle = {QStringLiteral("h1 { color: #ffffff; }"), QStringLiteral("p { }")};

QString b64(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

QStringList pushLines(const QString &script, const QString &margin, const QString &pointer)
{
    return {"ICERIK YAZI " + b64(script) + "\r\n",
            "ICERIK STIL " + b64(kStyle.join("\r\n")) + "\r\n",
            "ICERIK UYGULA \r\n",
            "GORUNUM ZEMINRENK 4278190080\r\n",
            "GORUNUM MARJIN " + margin + "\r\n",
            "GORUNUM ISARETCI " + pointer + "\r\n"};
}

class EnginePanelTest : public ::testing::Test
{
protected:
    EnginePanelTest()
    {
        host.port = engine.port();
        host.content.html = kScript;
        host.content.styleLines = kStyle;
        host.content.marker = {false, 40, true, false};
        host.onSpeed = [this](int value) { panel.HizBarValueChanged(value); };
        host.onBlank = [this](bool pressed) { panel.OnizleBosEkranClick(pressed); };
        settings.Kisayol_Aktif = true;
        settings.Kisayol_BaslatDurdur = 116;
        settings.Kisayol_HizYukari = 117;
        settings.Kisayol_HizAsagi = 118;
        settings.Kisayol_BosEkran = 119;
        settings.Kisayol_FtpGuncelle = 120;
    }

    QStringList sent()
    {
        host.sendEndMark();
        return engine.linesUntil(kEndMark);
    }

    FakeEngine engine;
    TestHost host;
    bool pendingReset = false;
    panel::EnginePanel panel {host, pendingReset};
    TAyarStudio settings;
};

struct TriggerCase
{
    const char *what;
    std::function<void(panel::EnginePanel &, TestHost &, const TAyarStudio &)> trigger;
    QStringList lines;
};

} // namespace

TEST_F(EnginePanelTest, EveryTriggerSendsItsLinesInOrder)
{
    const QString withCursor = kScript.left(10) + "<promptercursor/>" + kScript.mid(10);
    const QList<TriggerCase> cases = {
        {"push", [](auto &p, auto &, auto &) { p.PromptGuncelleClick(); },
         pushLines(kScript, "0", "1")},
        {"push and reset", [](auto &p, auto &, auto &) { p.PromptVerClick(); },
         pushLines(kScript, "0", "1") + QStringList {"PROMPT SIFIRLA \r\n"}},
        {"push with the margin button and right to left",
         [](auto &p, auto &h, auto &) {
             h.content.marker = {true, 40, true, true};
             p.PromptGuncelleClick();
             h.content.marker = {false, 40, true, false};
         },
         pushLines(kScript, "40", "2")},
        {"start sends the speed first, both blanks kept",
         [](auto &p, auto &, auto &) { p.PromptBaslatClick(3); },
         {"PROMPT HIZ 3\r\n", "PROMPT BASLAT \r\n"}},
        {"stop", [](auto &p, auto &, auto &) { p.PromptDurdurClick(); }, {"PROMPT DURDUR \r\n"}},
        {"top",
         [](auto &p, auto &, auto &) { p.PromptGitBasClick(); },
         {"PROMPT DURDUR \r\n", "GIT BAS \r\n"}},
        {"end",
         [](auto &p, auto &, auto &) { p.PromptGitSonClick(); },
         {"PROMPT DURDUR \r\n", "GIT SON \r\n"}},
        {"previous story",
         [](auto &p, auto &, auto &) { p.PromptGitOncekiClick(); },
         {"PROMPT DURDUR \r\n", "GIT ONCEKI \r\n"}},
        {"next story",
         [](auto &p, auto &, auto &) { p.PromptGitSonrakiClick(); },
         {"PROMPT DURDUR \r\n", "GIT SONRAKI \r\n"}},
        {"go to cursor: the marker is in the pushed text",
         [](auto &p, auto &h, auto &) {
             h.cursorAt = 10;
             p.PrompterHabereGitClick();
         },
         {"ICERIK YAZI " + b64(withCursor) + "\r\n",
          "ICERIK STIL " + b64(kStyle.join("\r\n")) + "\r\n", "ICERIK UYGULA \r\n",
          "GIT IMLEC \r\n"}},
        {"speed while dragging: 2.5 sends 2",
         [](auto &p, auto &, auto &) { p.HizBarValueChanged(2.5); },
         {"PROMPT HIZ 2\r\n"}},
        {"speed 3.5 sends 4",
         [](auto &p, auto &, auto &) { p.HizBarValueChanged(3.5); },
         {"PROMPT HIZ 4\r\n"}},
        {"negative speed",
         [](auto &p, auto &, auto &) { p.HizBarValueChanged(-15); },
         {"PROMPT HIZ -15\r\n"}},
        {"marker button",
         [](auto &p, auto &, auto &) { p.OnizleEngineIsaretciClick(); },
         {"GORUNUM MARJIN 0\r\n", "GORUNUM ISARETCI 1\r\n"}},
        {"blank screen on",
         [](auto &p, auto &, auto &) { p.OnizleBosEkranClick(true); },
         {"YAYIN EKRANBOS 1\r\n"}},
        {"blank screen off",
         [](auto &p, auto &, auto &) { p.OnizleBosEkranClick(false); },
         {"YAYIN EKRANBOS 0\r\n"}},
        {"next monitor",
         [](auto &p, auto &, auto &) { p.EngineMonitorUygulaClick(); },
         {"YAYIN MONITOR \r\n"}},
        {"fetch the engine's text",
         [](auto &p, auto &, auto &) { p.EngineIcerikGetir(); },
         {"ICERIK GETIR \r\n"}},
        {"spot text, trimmed",
         [](auto &p, auto &, auto &) { p.SpotYaziGonderClick("  Live  "); },
         {"SPOT YAZI Live\r\n"}},
        {"empty spot text hides",
         [](auto &p, auto &, auto &) { p.SpotYaziGonderClick("   "); },
         {"SPOT AL \r\n"}},
        {"clock", [](auto &p, auto &, auto &) { p.SpotSaatVerClick(); }, {"SPOT SAAT \r\n"}},
        {"date", [](auto &p, auto &, auto &) { p.SpotTarihVerClick(); }, {"SPOT TARIH \r\n"}},
        {"countdown as typed",
         [](auto &p, auto &, auto &) { p.SpotSayacVerClick("00:01:30"); },
         {"SPOT SAYAC 00:01:30\r\n"}},
        {"spot off", [](auto &p, auto &, auto &) { p.SpotAlClick(); }, {"SPOT AL \r\n"}},
        {"key pass-through: Ctrl+space",
         [](auto &p, auto &, auto &) {
             p.OnizleKlavyeKeyDown(Qt::Key_Space, " ", Qt::ControlModifier);
         },
         {"TUS 32 CTRL\r\n"}},
        {"key pass-through: Shift+Page Down",
         [](auto &p, auto &, auto &) {
             p.OnizleKlavyeKeyDown(Qt::Key_PageDown, {}, Qt::ShiftModifier);
         },
         {"TUS 34 SHIFT\r\n"}},
        {"key pass-through: Ctrl wins over Shift on Pause",
         [](auto &p, auto &, auto &) {
             p.OnizleKlavyeKeyDown(Qt::Key_Pause, {}, Qt::ControlModifier | Qt::ShiftModifier);
         },
         {"TUS 19 CTRL\r\n"}},
        {"key pass-through: Down alone",
         [](auto &p, auto &, auto &) { p.OnizleKlavyeKeyDown(Qt::Key_Down, {}, {}); },
         {"TUS 40 \r\n"}},
        {"key pass-through: letters and Insert are not sent",
         [](auto &p, auto &, auto &) {
             p.OnizleKlavyeKeyDown(Qt::Key_A, "a", {});
             p.OnizleKlavyeKeyDown(Qt::Key_Insert, {}, Qt::ControlModifier);
             p.OnizleKlavyeKeyDown(Qt::Key_Return, "\r", {});
         },
         {}},
        {"status poll", [](auto &p, auto &, auto &) { p.DurumSaatTimer(); }, {"DURUM BILGI \r\n"}},
        {"hotkey play/stop",
         [](auto &p, auto &, const auto &s) { EXPECT_TRUE(p.GlobalTus(s, 116, true)); },
         {"PROMPT BASLADUR \r\n"}},
        {"hotkey speed up then down",
         [](auto &p, auto &, const auto &s) {
             EXPECT_TRUE(p.GlobalTus(s, 117, true));
             EXPECT_TRUE(p.GlobalTus(s, 118, true));
         },
         {"PROMPT HIZ 1\r\n", "PROMPT HIZ 0\r\n"}},
        {"hotkey blank screen toggles the button",
         [](auto &p, auto &, const auto &s) {
             EXPECT_TRUE(p.GlobalTus(s, 119, true));
             EXPECT_TRUE(p.GlobalTus(s, 119, true));
         },
         {"YAYIN EKRANBOS 1\r\n", "YAYIN EKRANBOS 0\r\n"}},
        {"hotkey release, unmatched key and F13 do nothing",
         [](auto &p, auto &, const auto &s) {
             EXPECT_FALSE(p.GlobalTus(s, 116, false));
             EXPECT_FALSE(p.GlobalTus(s, 121, true));
             EXPECT_FALSE(p.GlobalTus(s, 124, true));
         },
         {}},
    };

    host.connectNow();
    for (const TriggerCase &c : cases) {
        SCOPED_TRACE(c.what);
        c.trigger(panel, host, settings);
        EXPECT_EQ(sent(), c.lines);
    }
}

TEST_F(EnginePanelTest, HotkeysOffOrUnsetNeverMatch)
{
    host.connectNow();
    TAyarStudio off = settings;
    off.Kisayol_Aktif = false;
    EXPECT_FALSE(panel.GlobalTus(off, 116, true));
    TAyarStudio unset = settings;
    unset.Kisayol_BaslatDurdur = 0;
    EXPECT_FALSE(panel.GlobalTus(unset, 0, true));
    EXPECT_FALSE(panel.GlobalTus(unset, 116, true));
    // The first match in the fixed order wins when two actions share a key.
    TAyarStudio shared = settings;
    shared.Kisayol_HizYukari = 116;
    EXPECT_TRUE(panel.GlobalTus(shared, 116, true));
    EXPECT_EQ(sent(), QStringList {"PROMPT BASLADUR \r\n"});
    settings.Kisayol_FtpGuncelle = 120;
    EXPECT_TRUE(panel.GlobalTus(settings, 120, true));
    EXPECT_EQ(host.rundownReloads, 1);
    EXPECT_EQ(panel::hotkeyKeys(settings), (QList<int> {116, 117, 118, 119, 120}));
}

TEST_F(EnginePanelTest, ARunningEngineIsConnectedAndPushedAtOnce)
{
    panel.PromptGuncelleClick();
    EXPECT_EQ(host.connects, 1);
    EXPECT_EQ(sent(), pushLines(kScript, "0", "1"));
}

// The connect started the local engine: the push and the reset wait until it listens, however
// often the user presses meanwhile, and then go once.
TEST_F(EnginePanelTest, AStartingEngineGetsThePushAndResetOnceItListens)
{
    host.startsEngine = true;
    panel.PromptVerClick();
    EXPECT_EQ(host.connects, 1);
    EXPECT_FALSE(host.engineConnected());
    EXPECT_TRUE(panel.resetPending());
    panel.PromptVerClick();
    panel.PromptGuncelleClick();
    EXPECT_EQ(host.connects, 1) << "no second connect while the engine starts";
    host.content.html = kScript + "<p>Typed meanwhile</p>";

    host.engineStarted(true);
    panel.EngineWaitOver();
    EXPECT_FALSE(panel.resetPending());
    EXPECT_EQ(sent(), pushLines(host.content.html, "0", "1") + QStringList {"PROMPT SIFIRLA \r\n"});
    // The engine's announcement that follows finds nothing left to do.
    panel.EngineListening();
    EXPECT_EQ(sent(), QStringList {});
}

TEST_F(EnginePanelTest, TheLiveUpdateAndThePushButtonWaitForAStartingEngineToo)
{
    host.startsEngine = true;
    panel.SetLiveUpdate(true);
    panel.HaberListeGuncellendi();
    EXPECT_EQ(host.connects, 1);
    EXPECT_FALSE(panel.resetPending());
    host.engineStarted(true);
    panel.EngineWaitOver();
    EXPECT_EQ(sent(), pushLines(kScript, "0", "1")) << "one push, no reset";
}

// The time ran out and the connect failed: the push is dropped, the reset waits for the
// engine's announcement.
TEST_F(EnginePanelTest, AnEngineThatNeverListensInTimeGetsItsResetWhenItAnnouncesItself)
{
    host.startsEngine = true;
    panel.PromptVerClick();
    host.engineStarted(false);
    panel.EngineWaitOver();
    EXPECT_TRUE(panel.resetPending());
    host.connectNow();
    EXPECT_EQ(sent(), QStringList {});
    panel.EngineListening();
    EXPECT_FALSE(panel.resetPending());
    EXPECT_EQ(sent(), pushLines(kScript, "0", "1") + QStringList {"PROMPT SIFIRLA \r\n"});
}

TEST_F(EnginePanelTest, ACancelledWaitSendsNothingItHeld)
{
    host.startsEngine = true;
    panel.PromptVerClick();
    panel.EngineWaitCancelled();
    EXPECT_FALSE(panel.resetPending());
    host.engineStarted(true);
    panel.EngineWaitOver();
    panel.EngineListening();
    EXPECT_EQ(sent(), QStringList {});
}

TEST_F(EnginePanelTest, RemoteEngineIsNeitherAwaitedNorIsItsResetKept)
{
    host.local = false;
    host.connectFails = 1;
    panel.PromptVerClick();
    EXPECT_EQ(host.connects, 1);
    EXPECT_FALSE(panel.resetPending());
}

TEST_F(EnginePanelTest, PendingResetCompletesOnceWhenTheEngineAnnouncesItself)
{
    host.connectFails = 1;
    panel.PromptVerClick(); // the engine is not listening yet: nothing is sent
    EXPECT_TRUE(panel.resetPending());
    panel.EngineListening();
    EXPECT_FALSE(panel.resetPending());
    EXPECT_EQ(sent(), pushLines(kScript, "0", "1") + QStringList {"PROMPT SIFIRLA \r\n"});
    // The engine restarts later: no second push.
    panel.EngineListening();
    EXPECT_EQ(sent(), QStringList {});
}

// The announcement arrived while "Can not connected!" was shown inside the first push; the
// first push then went on connected and both pushed.
TEST_F(EnginePanelTest, AnnouncementDuringTheConnectFailureBoxDoesNotPushTwice)
{
    host.connectFails = 1;
    bool announced = false;
    host.whileConnectFails = [&] {
        announced = true;
        panel.EngineListening();
    };
    panel.PromptVerClick();
    EXPECT_TRUE(announced);
    EXPECT_FALSE(panel.resetPending());
    EXPECT_EQ(sent(), pushLines(kScript, "0", "1") + QStringList {"PROMPT SIFIRLA \r\n"});
}

TEST_F(EnginePanelTest, LiveUpdatePushesOnStylesAndStoryListOnlyWhileOn)
{
    host.connectNow();
    panel.YayinStilGuncelle(true);
    panel.HaberListeGuncellendi();
    EXPECT_EQ(sent(), QStringList {});
    panel.SetLiveUpdate(true);
    EXPECT_EQ(sent(), pushLines(kScript, "0", "1"));
    panel.YayinStilGuncelle(false);
    EXPECT_EQ(
        sent(),
        (QStringList {"ICERIK STIL " + b64(kStyle.join("\r\n")) + "\r\n", "ICERIK UYGULA \r\n"}));
    panel.YayinStilGuncelle(true);
    EXPECT_EQ(sent(),
              (QStringList {"ICERIK STIL " + b64(kStyle.join("\r\n")) + "\r\n",
                            "ICERIK UYGULA \r\n", "GORUNUM ZEMINRENK 4278190080\r\n"}));
    panel.ZeminRenkDegisti(QColor(Qt::white));
    EXPECT_EQ(sent(), QStringList {"GORUNUM ZEMINRENK 4294967295\r\n"});
    panel.HaberListeGuncellendi();
    EXPECT_EQ(sent(), pushLines(kScript, "0", "1"));
    panel.SetLiveUpdate(false);
    panel.ZeminRenkDegisti(QColor(Qt::white));
    panel.HaberListeGuncellendi();
    EXPECT_EQ(sent(), QStringList {});
}

TEST_F(EnginePanelTest, SpotHighlightFollowsWhatWasSent)
{
    host.connectNow();
    panel.SpotSaatVerClick();
    EXPECT_EQ(panel.spotShown(), panel::SpotKind::Clock);
    panel.SpotYaziGonderClick("x");
    EXPECT_EQ(panel.spotShown(), panel::SpotKind::Text);
    panel.SpotSayacVerClick("1");
    EXPECT_EQ(panel.spotShown(), panel::SpotKind::Countdown);
    panel.SpotYaziGonderClick(" ");
    EXPECT_EQ(panel.spotShown(), panel::SpotKind::None);
}

TEST(SpotHistory, KeepsTrimmedTextsOnceNewestFirstWithinTwentyEntries)
{
    struct Case
    {
        const char *what;
        QStringList sentTexts;
        QStringList entries;
    };
    QStringList many, kept {QString()};
    for (int i = 1; i <= 20; ++i)
        many << QStringLiteral("Text %1").arg(i);
    for (int i = 20; i >= 2; --i)
        kept << QStringLiteral("Text %1").arg(i);
    const Case cases[] = {
        {"a text with blanks around it is stored trimmed", {"  Breaking  "}, {"", "Breaking"}},
        {"the same text twice is stored once", {"News", "News"}, {"", "News"}},
        {"other letter case replaces the older entry",
         {"news", "Weather", "NEWS"},
         {"", "NEWS", "Weather"}},
        {"letters beyond A to Z keep their case", {"ÖZEL", "özel"}, {"", "özel", "ÖZEL"}},
        {"the 20th text pushes the oldest out", many, kept},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestHost host;
        bool pendingReset = false;
        panel::EnginePanel panel(host, pendingReset);
        for (const QString &text : c.sentTexts)
            panel.SpotYaziGonderClick(text);
        EXPECT_EQ(panel.spotHistory().entries(), c.entries);
    }
}

TEST(SpotHistory, SettingsKeepTheFirstTenTexts)
{
    std::array<QString, TAyarStudio::kSpotTextCount> stored;
    stored[0] = "one";
    stored[3] = "four";
    panel::SpotHistory history = panel::SpotHistory::fromSettings(stored);
    EXPECT_EQ(history.entries(), (QStringList {"", "one", "four"}));
    for (int i = 0; i < 19; ++i)
        history.add(QStringLiteral("t%1").arg(i));
    const auto saved = history.toSettings();
    EXPECT_EQ(saved[0], "t18");
    EXPECT_EQ(saved[9], "t9");
    EXPECT_TRUE(panel::SpotHistory({QString()}).toSettings()[0].isEmpty());
}

TEST(SpeedBar, RangeColoursWheelAndPositionMarker)
{
    EXPECT_EQ(panel::acceptedSpeed(15, 16), std::nullopt);
    EXPECT_EQ(panel::acceptedSpeed(-15, -16), std::nullopt);
    EXPECT_EQ(panel::acceptedSpeed(3, 3), std::nullopt);
    EXPECT_EQ(panel::acceptedSpeed(14, 15), 15);
    EXPECT_EQ(panel::speedThumbColour(1).rgba(), 0xFFFF7F50);
    EXPECT_EQ(panel::speedThumbColour(-0.5).rgba(), 0xFF00BFFF);
    EXPECT_EQ(panel::speedThumbColour(0).rgba(), 0xFF808080);
    EXPECT_EQ(panel::wheelStep(-120), -1);
    EXPECT_EQ(panel::wheelStep(0), 0);
    EXPECT_EQ(panel::wheelStep(7), 1);

    TEngineDurum durum;
    durum.YayinCerceveYuk = 1080;
    durum.YayinKayanYuk = 0;
    EXPECT_EQ(panel::positionMarker(400, durum), std::nullopt);
    durum.YayinKayanYuk = 10800;
    durum.YayinKayanKonum = 5400;
    const auto marker = panel::positionMarker(400, durum);
    ASSERT_TRUE(marker);
    EXPECT_EQ(marker->top, 200);
    EXPECT_EQ(marker->height, 40);
    EXPECT_EQ(marker->percentText, "50%");
    durum.YayinKayanYuk = 1000000;
    durum.YayinKayanKonum = 2000000;
    EXPECT_EQ(panel::positionMarker(400, durum)->height, 10);
    EXPECT_EQ(panel::positionMarker(400, durum)->percentText, "100%");
    durum.YayinKayanKonum = 125; // 0.0125 % rounds to 0
    EXPECT_EQ(panel::positionMarker(400, durum)->percentText, "0%");
}

// Regression: the engine's numbers were turned into pixels without a bound, which overflowed int.
TEST(EnginePanel, ThePositionMarkerStaysOnTheBarWhateverTheEngineSends)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    const struct
    {
        int cerceve, kayan, konum;
        int top, height;
        const char *percent;
    } cases[] = {
        {kMax, 1, kMax, 400, 400, "100%"},       {kMax, 1, kMin, 0, 400, "0%"},
        {1, kMax, kMax, 400, 10, "100%"},        {1, kMax, kMin, 0, 10, "0%"},
        {kMax, kMax, kMax / 2, 199, 400, "50%"},
    };
    for (const auto &c : cases) {
        TEngineDurum durum;
        durum.YayinCerceveYuk = c.cerceve;
        durum.YayinKayanYuk = c.kayan;
        durum.YayinKayanKonum = c.konum;
        const auto marker = panel::positionMarker(400, durum);
        ASSERT_TRUE(marker);
        EXPECT_EQ(marker->top, c.top) << c.konum;
        EXPECT_EQ(marker->height, c.height) << c.cerceve;
        EXPECT_EQ(marker->percentText, c.percent) << c.konum;
    }
}

TEST(EngineList, TitleInBracketsOrAddressAlone)
{
    const QList<TAyarStudio::TEngineAdres> engines
        = {{"  Studio A ", "10.0.0.5", 6710}, {"   ", "10.0.0.6", 6710}};
    EXPECT_EQ(panel::engineListEntries(engines), (QStringList {"10.0.0.5 (Studio A)", "10.0.0.6"}));
}
