#include "testhost.h"

#include <tessaris/TGlobalTuslar.h>

#include "../../tessaris/xclient.h"

#include <support/xvfb.h>

#include <QStandardPaths>
#include <QTest>

namespace {

using paneltest::kEndMark;
using paneltest::TestHost;
using testsupport::FakeEngine;

constexpr quint32 kKeysymF5 = 0xffc2;
constexpr quint32 kKeysymF7 = 0xffc4;

class StudioHotkeys : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_server = testsupport::Xvfb::start(); }
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        if (!s_server)
            GTEST_SKIP() << "Xvfb is not installed";
        if (QStandardPaths::findExecutable("xdotool").isEmpty())
            GTEST_SKIP() << "xdotool is not installed";
        settings.Kisayol_Aktif = true;
        settings.Kisayol_BaslatDurdur = 116; // F5
        settings.Kisayol_HizYukari = 117;
        settings.Kisayol_HizAsagi = 0; // none
        settings.Kisayol_BosEkran = 119;
        settings.Kisayol_FtpGuncelle = 120;
        host.port = engine.port();
        host.onSpeed = [this](int value) { panel.HizBarValueChanged(value); };
        host.onBlank = [this](bool pressed) { panel.OnizleBosEkranClick(pressed); };
        host.connectNow();
        // The studio's handler, as the main window binds it.
        QObject::connect(&hotkeys, &TGlobalTuslar::OnGlobalTus, &hotkeys,
                         [this](int tus, bool basili, bool &kullanildi) {
                             kullanildi = panel.GlobalTus(settings, tus, basili);
                         });
    }

    static void press(const QString &combination)
    {
        ASSERT_EQ(testsupport::pressKeys(combination), QString());
    }

    QStringList sent()
    {
        host.sendEndMark();
        return engine.linesUntil(kEndMark);
    }

    static std::unique_ptr<testsupport::Xvfb> s_server;
    FakeEngine engine;
    TestHost host;
    bool pendingReset = false;
    panel::EnginePanel panel {host, pendingReset};
    TAyarStudio settings;
    TGlobalTuslar hotkeys;
};

std::unique_ptr<testsupport::Xvfb> StudioHotkeys::s_server;

} // namespace

TEST_F(StudioHotkeys, CtrlAltFunctionKeysDriveTheEngineWhileOn)
{
    testsupport::XClient editor; // another program has the focus
    editor.freeFunctionKeys();
    editor.focusForKeys(editor.createWindow(100, 100, 0xffffff));

    panel::applyHotkeySettings(hotkeys, settings);
    ASSERT_EQ(hotkeys.Durum(), tessaris::HotkeyState::Active) << hotkeys.DurumMetin().toStdString();

    // Waits for the engine's lines after each press, in the event loop that delivers the keys.
    const auto pressed = [this](const char *combination, const QStringList &lines) {
        SCOPED_TRACE(combination);
        press(combination);
        QStringList got;
        (void)QTest::qWaitFor(
            [&] {
                got += engine.takeLines();
                return got.size() >= lines.size();
            },
            10000);
        EXPECT_EQ(got, lines);
    };
    pressed("ctrl+alt+F5", {"PROMPT BASLADUR \r\n"});
    pressed("ctrl+alt+F6", {"PROMPT HIZ 1\r\n"});
    pressed("ctrl+alt+F8", {"YAYIN EKRANBOS 1\r\n"});
    press("ctrl+alt+F9");
    EXPECT_TRUE(QTest::qWaitFor([&] { return host.rundownReloads == 1; }, 10000));
    // Alt alone, an unset action's key and Ctrl+Alt+F7 (speed down is none) reach the program
    // with the focus and send nothing.
    press("alt+F5");
    EXPECT_EQ(editor.nextKeyPressBesidesModifiers(), kKeysymF5);
    press("ctrl+alt+F7");
    EXPECT_EQ(editor.nextKeyPressBesidesModifiers(), kKeysymF7);
    EXPECT_EQ(sent(), QStringList {});

    // Switched off by the settings: the keys are released at once.
    settings.Kisayol_Aktif = false;
    panel::applyHotkeySettings(hotkeys, settings);
    EXPECT_EQ(hotkeys.Durum(), tessaris::HotkeyState::Off);
    press("ctrl+alt+F5");
    EXPECT_EQ(editor.nextKeyPressBesidesModifiers(), kKeysymF5);
    EXPECT_EQ(sent(), QStringList {});

    // On again with another key for play/stop: grabbed anew.
    settings.Kisayol_Aktif = true;
    settings.Kisayol_BaslatDurdur = 121; // F10
    panel::applyHotkeySettings(hotkeys, settings);
    pressed("ctrl+alt+F10", {"PROMPT BASLADUR \r\n"});
}
