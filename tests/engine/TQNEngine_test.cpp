/*
 * Drives a prompter engine window through its inputs (keys, mouse, wheel, remote and jog messages,
 * spot and view commands) and checks speed, scroll position, spot box, blank screen and painted
 * pixels after each. EngineWindowTest owns the settings, hand-driven clocks and the window. A test
 * changes the settings, calls a Create method, sends input and reads the state back through the
 * window or through FrameCentre, which paints the scene off-screen. EngineVideoOutputTest adds a
 * fake card and checks the frames scheduled on it. TEylem's static calls take no window argument,
 * so the helpers destroy the previous window before building the next.
 */
#include "enginetestbed.h"
#include "fakevideodriver.h"

#include <engine/DecklinkYardimci.h>
#include <engine/TAyarEngine.h>
#include <engine/TEylem.h>
#include <engine/TKayanBelgeYonetim.h>
#include <engine/TQNEngine.h>
#include <engine/commandhandlers.h>
#include <engine/commandserver.h>
#include <engine/motionclock.h>
#include <engine/spotbox.h>
#include <remote/TKumandaMesaj.h>

#include <support/tempdir.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

namespace {

using enginetest::ManualSpotClock;
using enginetest::StillClock;

// Builds three stories of equal length, each a heading with its own id followed by 40 lines. The
// stories must be tall enough for jumps and page steps to land inside the script instead of being
// stopped at its end.
QString Script()
{
    QString html;
    for (const char *id : {"aaaaaaaaaaa1", "bbbbbbbbbbb2", "ccccccccccc3"}) {
        html += QStringLiteral("<h1 id=\"%1\" name=\"x\">Story</h1>").arg(QLatin1String(id));
        for (int i = 0; i < 40; ++i)
            html += QStringLiteral("<p>Line %1 of the story.</p>").arg(i);
    }
    return html;
}

// Saves a flat 8 by 8 picture, so one pixel is enough to tell which file was painted. The folder
// is made first because QImage::save does not create it. A failed ASSERT leaves this helper but
// not the calling test.
void SavePicture(const QString &path, Qt::GlobalColor colour)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path));
}

// Holds what a window needs to run in a test: settings in a temporary folder, clocks that tests
// control, and one window at a time. Settings outlive the windows of a test, so a value set for
// one Create call still holds for the next.
class EngineWindowTest : public ::testing::Test
{
protected:
    EngineWindowTest()
    {
        ayar.PromptBosEkran = QStringLiteral("Black");
        enginetest::UseTestSettings(ayar, dir);
    }

    // Replaces the window and returns the new one; references from earlier calls dangle
    // afterwards. The reset comes first because assigning a new unique_ptr would build the second
    // window while the first still lives. A fresh UUID as channel name keeps windows from sharing
    // one.
    TQNEngine &Create()
    {
        w.reset();
        w = std::make_unique<TQNEngine>(
            ayar, TQNEngine::Kanallar {QUuid::createUuid().toString(QUuid::WithoutBraces)}, &clock,
            &spotClock);
        return *w;
    }

    // Applies the script first and the pointer second, since IsaretciAyarla lays the text out for
    // the width the pointer leaves.
    TQNEngine &CreateWithScript()
    {
        TQNEngine &e = Create();
        e.BelgeMetinUygula(Script());
        e.IsaretciAyarla();
        return e;
    }

    // Delivers a mouse event straight to the window and returns once it is handled. As in Qt,
    // button is the one that changed and buttons is the state after the event, so a release passes
    // NoButton. The global point is worked out from where the window stands at the time of the
    // call.
    void Mouse(QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons,
               QPoint at = {300, 300})
    {
        QMouseEvent event(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(w.get(), &event);
    }

    // Runs a spot command through the server's handler without a client connection. It expects the
    // handler to return true, which it also does for a countdown text that holds no time.
    void Spot(const char *sub, const char *rest = "")
    {
        const engine::CommandContext context {*w->Sunucu(), w->KomutHedef(), ayar, nullptr};
        ASSERT_TRUE(engine::SunucuKomutIsle_Spot(context, QString::fromLatin1(sub),
                                                 QString::fromLatin1(rest)));
    }

    // Sends a vertical turn in Qt's angle units, where 120 is one notch of an ordinary wheel. The
    // buttons decide whether the turn changes the speed or the story.
    void Wheel(int delta, Qt::MouseButtons buttons)
    {
        QWheelEvent event(QPointF(300, 300), QPointF(w->mapToGlobal(QPoint(300, 300))), QPoint(),
                          QPoint(0, delta), buttons, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w.get(), &event);
    }

    // Paints the scene at full frame size into an image and returns its middle pixel, so the
    // window need not be shown. The image starts uninitialised, so the scene has to cover that
    // pixel. Tests that load a script and expect the page colour here rely on no letter lying over
    // it.
    QRgb FrameCentre() const
    {
        QImage image(1920, 1080, QImage::Format_RGB32);
        QPainter painter(&image);
        engine::paintScene(painter, w->Sahne(), w->KayanBelgeYonetim());
        painter.end();
        return image.pixel(960, 540);
    }

    testsupport::TempDir dir;
    TAyarEngine ayar;
    StillClock clock;
    ManualSpotClock spotClock;
    // Declared last so that it is destroyed first: the window holds the addresses of the clocks
    // above, and must be gone before they are.
    std::unique_ptr<TQNEngine> w;
};

// One key press and the speed it must lead to. A startSpeed of 0 leaves the new window as created,
// and reversed goes into the KontrolTersTuslar setting.
struct KeyCase
{
    const char *what;
    double startSpeed;
    int key; // Qt key
    char text; // 0: the key alone
    Qt::KeyboardModifiers mods;
    bool reversed;
    double speed;
};

// Plain arrows add or take 1, while Ctrl with an arrow sets 1 or -1 whatever the speed was. Ctrl
// with a digit gives twice the digit, so 7 gives 14, and Shift turns the sign, so 3 gives -6.
// Ctrl+Space halves, rounds a half to the even number and reverses: 3 becomes 1.5, then 2, then
// -2, while 5 becomes 2.5, then 2, then -2.
const KeyCase kKeys[] = {
    {"up", 0, Qt::Key_Up, 0, Qt::NoModifier, false, 1},
    {"down", 0, Qt::Key_Down, 0, Qt::NoModifier, false, -1},
    {"up with reversed keys", 0, Qt::Key_Up, 0, Qt::NoModifier, true, -1},
    {"up adds to the speed", 4, Qt::Key_Up, 0, Qt::NoModifier, false, 5},
    {"shift up is full speed", 0, Qt::Key_Up, 0, Qt::ShiftModifier, false, 15},
    {"shift up reversed", 0, Qt::Key_Up, 0, Qt::ShiftModifier, true, -15},
    {"shift down", 0, Qt::Key_Down, 0, Qt::ShiftModifier, false, -15},
    {"ctrl up", 5, Qt::Key_Up, 0, Qt::ControlModifier, false, 1},
    {"ctrl down", 5, Qt::Key_Down, 0, Qt::ControlModifier, false, -1},
    {"ctrl shift up acts as ctrl up", 5, Qt::Key_Up, 0, Qt::ControlModifier | Qt::ShiftModifier,
     false, 1},
    {"ctrl 7", 0, Qt::Key_7, 0, Qt::ControlModifier, false, 14},
    {"ctrl shift 3", 0, Qt::Key_3, 0, Qt::ControlModifier | Qt::ShiftModifier, false, -6},
    {"ctrl 8 does nothing", 4, Qt::Key_8, 0, Qt::ControlModifier, false, 4},
    {"ctrl space halves 3 to -2", 3, Qt::Key_Space, 0, Qt::ControlModifier, false, -2},
    {"ctrl space halves 5 to -2", 5, Qt::Key_Space, 0, Qt::ControlModifier, false, -2},
    {"ctrl space turns 1 to -1", 1, Qt::Key_Space, 0, Qt::ControlModifier, false, -1},
    {"ctrl space turns -3 to 2", -3, Qt::Key_Space, 0, Qt::ControlModifier, false, 2},
    {"ctrl space at rest", 0, Qt::Key_Space, 0, Qt::ControlModifier, false, 0},
    {"space starts at speed 1", 0, Qt::Key_Space, ' ', Qt::NoModifier, false, 1},
    {"space stops", 4, Qt::Key_Space, ' ', Qt::NoModifier, false, 0},
    {"the letter a starts", 0, Qt::Key_A, 'a', Qt::NoModifier, false, 1},
    {"the letter b is down", 0, Qt::Key_B, 'b', Qt::NoModifier, false, -1},
    {"the letter c is up", 0, Qt::Key_C, 'c', Qt::NoModifier, false, 1},
    {"another letter does nothing", 2, Qt::Key_D, 'd', Qt::NoModifier, false, 2},
    {"escape stops", 5, Qt::Key_Escape, 0, Qt::NoModifier, false, 0},
    {"alt is not looked at", 0, Qt::Key_Up, 0, Qt::AltModifier, false, 1},
    {"shift with another key does nothing", 3, Qt::Key_Space, ' ', Qt::ShiftModifier, false, 3},
    {"an unmapped key does nothing", 3, Qt::Key_F2, 0, Qt::NoModifier, false, 3},
};

} // namespace

TEST_F(EngineWindowTest, KeysDriveTheSpeed)
{
    for (const KeyCase &c : kKeys) {
        SCOPED_TRACE(c.what);
        ayar.KontrolTersTuslar = c.reversed;
        // A new window for each row keeps the speed of one case from leaking into the next; the
        // reversal setting is in place before it is built.
        TQNEngine &e = Create();
        if (c.startSpeed != 0)
            e.SetPrompterHiz(c.startSpeed);
        // Key code and text travel separately in a Qt key event. The letter rows carry both, the
        // arrow rows have an empty text, and the window has to cope with either.
        QKeyEvent press(QEvent::KeyPress, c.key, c.mods,
                        c.text != 0 ? QString(QChar::fromLatin1(c.text)) : QString());
        QApplication::sendEvent(&e, &press);
        EXPECT_EQ(e.PrompterHiz(), c.speed);
    }
}

// The event names the key "#", and the digit can be found only through the native scan code 12.
// Doubled and reversed by Shift, digit 3 gives -6.
TEST_F(EngineWindowTest, CtrlShiftDigitCountsByTheDigitRowWhateverTheLayoutWrites)
{
    TQNEngine &e = Create();
    // Ctrl+Shift+3 on a US layout arrives as "#"; its key code is the digit row's 3 (12).
    QKeyEvent press(QEvent::KeyPress, Qt::Key_NumberSign, Qt::ControlModifier | Qt::ShiftModifier,
                    12, 0, 0);
    QApplication::sendEvent(&e, &press);
    EXPECT_EQ(e.PrompterHiz(), -6);
}

// Letters count by their character, and arrows and space by their code. 'B' without a character
// therefore changes nothing, while the character b with code 0 works. The steps build on each
// other: 40 sets -1, so 32 finds the text running and stops it.
TEST_F(EngineWindowTest, KeyCodesWithoutCharacterActLikeTheStudiosKeys)
{
    TQNEngine &e = Create();
    e.KeyDown('B', QChar(), Qt::NoModifier); // the letter's key code alone
    EXPECT_EQ(e.PrompterHiz(), 0);
    EXPECT_FALSE(e.PrompterAktif());
    e.KeyDown(40, QChar(), Qt::NoModifier);
    EXPECT_EQ(e.PrompterHiz(), -1);
    e.KeyDown(32, QChar(), Qt::NoModifier);
    EXPECT_EQ(e.PrompterHiz(), 0);
    e.KeyDown(0, QChar(u'b'), Qt::NoModifier);
    EXPECT_EQ(e.PrompterHiz(), -1);
}

// Positions are the negated distance from the top of the script, so a heading at top 900 is
// reached at position -900. The steps share one window, and each starts from where the last one
// ended.
TEST_F(EngineWindowTest, KeysMoveThroughTheScript)
{
    TQNEngine &e = CreateWithScript();
    const QList<TKayanBelgeYonetim::TBaslik> basliklar = e.KayanBelgeYonetim()->Basliklar;
    ASSERT_EQ(basliklar.size(), 3);
    // Enough height for a page step of 0.85 * 1080 = 918 from the top to stay clear of the end.
    ASSERT_GT(e.KayanBelgeYonetim()->BlokYukseklik(), 3000);

    e.KeyDown(39, QChar(), Qt::NoModifier); // Right: next story
    // If the first heading lies at 0 the window already stands on it, and Right goes to the
    // second; otherwise Right goes to the first. In both cases four presses in all are enough to
    // pass the last story.
    const double ilk = basliklar.at(0).top > 0 ? basliklar.at(0).top : basliklar.at(1).top;
    EXPECT_EQ(e.PrompterKonum(), -ilk);
    e.KeyDown(39, QChar(), Qt::NoModifier);
    e.KeyDown(39, QChar(), Qt::NoModifier);
    e.KeyDown(39, QChar(), Qt::NoModifier); // past the last story: the end
    EXPECT_TRUE(e.SayfaSondami());
    e.KeyDown(37, QChar(), Qt::NoModifier); // Left: the story before
    EXPECT_EQ(e.PrompterKonum(), -basliklar.last().top);
    // Going home first makes the page steps below start from exactly 0.
    e.KeyDown(36, QChar(), Qt::NoModifier); // Home
    EXPECT_TRUE(e.SayfaBastami());
    e.KeyDown(34, QChar(), Qt::NoModifier); // Page Down
    EXPECT_DOUBLE_EQ(e.PrompterKonum(), -0.85 * 1080);
    e.KeyDown(33, QChar(), Qt::NoModifier); // Page Up
    EXPECT_DOUBLE_EQ(e.PrompterKonum(), 0);
    e.KeyDown(35, QChar(), Qt::NoModifier); // End
    EXPECT_TRUE(e.SayfaSondami());

    e.SetPrompterHiz(6);
    e.KeyDown(37, QChar(), Qt::NoModifier); // a jump stops the speed
    EXPECT_EQ(e.PrompterHiz(), 0);
}

// Insert and Pause act as toggles, so each is pressed twice. Entering the blank screen also brings
// the speed to 0.
TEST_F(EngineWindowTest, KeysForSpotBlankScreenSettingsAndDisplay)
{
    TQNEngine &e = Create();
    QSignalSpy settings(&e, &TQNEngine::AyarPenceresiIstendi);
    e.KeyDown(45, QChar(), Qt::NoModifier); // Insert
    EXPECT_TRUE(e.Spot().isVisible());
    e.KeyDown(45, QChar(), Qt::NoModifier);
    EXPECT_FALSE(e.Spot().isVisible());

    e.SetPrompterHiz(3);
    e.KeyDown(19, QChar(), Qt::NoModifier); // Pause
    EXPECT_TRUE(e.BosEkranGorunur());
    EXPECT_EQ(e.PrompterHiz(), 0);
    e.KeyDown(19, QChar(), Qt::NoModifier);
    EXPECT_FALSE(e.BosEkranGorunur());

    e.KeyDown(112, QChar(), Qt::NoModifier); // F1
    EXPECT_EQ(settings.count(), 1);

    // The window is shown before the full-screen key, since full screen is a state of a visible
    // window. With one display, the step to the next one comes back to index 0.
    e.show();
    e.KeyDown(122, QChar(), Qt::NoModifier); // F11: the next (here the only) display
    EXPECT_TRUE(e.TamEkran());
    EXPECT_EQ(e.AktifMonitor(), 0);
}

// Qt sends a double-click as press, release, double-click, where the last event stands in for the
// second press. The first press starts the text at 1, and the double-click event both stops it
// again and switches full screen. The menu button is hidden while the text runs.
TEST_F(EngineWindowTest, LeftButtonStartsAndStopsAndDoubleClickSwitchesFullScreen)
{
    TQNEngine &e = Create();
    e.show();
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(e.PrompterAktif());
    EXPECT_EQ(e.PrompterHiz(), 1);
    EXPECT_FALSE(e.MenuBtnGorunur());
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(e.PrompterHiz(), 0); // the second button-down stopped it
    EXPECT_TRUE(e.MenuBtnGorunur());
    EXPECT_TRUE(e.TamEkran());
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    EXPECT_FALSE(e.TamEkran());
    EXPECT_TRUE(e.isVisible());

    // Full screen left by other means (the window manager): a double-click enters it again.
    e.showFullScreen();
    // TamEkran has to follow the window's real state and not a count of double-clicks. Otherwise
    // the double-click below would leave a full screen that had already ended.
    EXPECT_TRUE(e.TamEkran());
    e.showNormal();
    EXPECT_FALSE(e.TamEkran());
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
    Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(e.TamEkran());
}

// A move of one pixel counts as a shaky click and leaves the window alone. Past the threshold the
// window moves by the whole distance from the press, (340, 320) - (300, 300) = (40, 20), with
// nothing taken off for the threshold.
TEST_F(EngineWindowTest, DraggingMovesTheWindowOnlyPastTheThreshold)
{
    TQNEngine &e = Create();
    e.setGeometry(100, 100, 800, 600);
    e.show();
    // Read after show, and compared as a difference, so the result does not depend on where the
    // platform placed the window.
    const QPoint start = e.pos();
    Mouse(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, {300, 300});
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {301, 300});
    EXPECT_EQ(e.pos(), start);
    Mouse(QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, {340, 320});
    EXPECT_EQ(e.pos(), start + QPoint(40, 20));
    Mouse(QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

// One notch changes the speed by 1, so two notches back from 1 pass through 0 to -1. With the
// right button held, the wheel jumps between headings and stops the text.
TEST_F(EngineWindowTest, WheelChangesTheSpeedOrTheStoryWithTheRightButtonHeld)
{
    {
        TQNEngine &e = Create();
        Wheel(120, Qt::NoButton);
        EXPECT_EQ(e.PrompterHiz(), 1);
        Wheel(-120, Qt::NoButton);
        Wheel(-120, Qt::NoButton);
        EXPECT_EQ(e.PrompterHiz(), -1);
    }
    ayar.KontrolTersFare = true;
    {
        TQNEngine &e = Create();
        Wheel(120, Qt::NoButton);
        EXPECT_EQ(e.PrompterHiz(), -1);
    }
    // Put back because the settings object is shared by the windows of this test.
    ayar.KontrolTersFare = false;
    TQNEngine &e = CreateWithScript();
    const double last = e.KayanBelgeYonetim()->Basliklar.last().top;
    // Starts 50 below the last heading, so the jump back lands on that same heading. The jump
    // forward then has no further story and goes to the end.
    e.SetPrompterKonum(-last - 50);
    e.SetPrompterHiz(2);
    Wheel(120, Qt::RightButton); // forward with the right button: the story before
    EXPECT_EQ(e.PrompterHiz(), 0);
    EXPECT_EQ(e.PrompterKonum(), -last);
    Wheel(-120, Qt::RightButton);
    EXPECT_TRUE(e.SayfaSondami());
}

// The picture named by PromptBosEkran is read once and kept. A name without a file falls back to
// Black.png, which is painted blue here so that it cannot be mistaken for the solid black used
// when no picture exists.
TEST_F(EngineWindowTest, BlankScreenShowsItsPictureAndLoadsItOnce)
{
    const QString folder = dir.path() + QStringLiteral("/Material/Blank Screen/");
    SavePicture(folder + QStringLiteral("White.png"), Qt::white);
    SavePicture(folder + QStringLiteral("Black.png"), Qt::blue); // tells the fallback apart
    ayar.PromptBosEkran = QStringLiteral("White");
    TQNEngine &e = Create();
    TEylem::EkranBosGir();
    EXPECT_TRUE(e.BosEkranGorunur());
    EXPECT_EQ(FrameCentre(), qRgb(255, 255, 255));

    // The file changes on disk while the window lives. Red in the frame after entering again would
    // show that the picture had been read a second time.
    SavePicture(folder + QStringLiteral("White.png"), Qt::red);
    TEylem::EkranBosCik();
    TEylem::EkranBosGir();
    EXPECT_EQ(FrameCentre(), qRgb(255, 255, 255)); // kept from the first entry

    ayar.PromptBosEkran = QStringLiteral("Missing");
    // Loads again after the change of setting while the blank screen is still up, so the frame
    // shows the fallback at once.
    e.BosEkranYukle();
    EXPECT_EQ(FrameCentre(), qRgb(0, 0, 255));
}

// Leaving the blank screen changes neither text, style nor width: the script is not laid out
// again and the pictures painted stay.
TEST_F(EngineWindowTest, LeavingTheBlankScreenKeepsTheLayout)
{
    TQNEngine &e = CreateWithScript();
    TKayanBelgeYonetim &renderer = *e.KayanBelgeYonetim();
    QSignalSpy ready(&renderer, &TKayanBelgeYonetim::SayfaHazir);
    // Strip pictures become ready later, announced by SayfaHazir. Waiting runs the event loop, and
    // the state is checked again after each signal because one signal need not mean that all are
    // ready.
    while (!renderer.AktifResimlerHazir())
        ASSERT_TRUE(ready.wait(20000));
    const QImage before = renderer.SeritResim(0);
    ASSERT_FALSE(before.isNull());
    TEylem::EkranBosGir();
    TEylem::EkranBosCik();
    EXPECT_FALSE(e.BosEkranGorunur());
    // Copies of a QImage share their cache key until one is changed or replaced. An equal key
    // proves the strip was not painted again, which comparing pixels could not show.
    EXPECT_EQ(renderer.SeritResim(0).cacheKey(), before.cacheKey());
}

// A blank screen without any picture used to fail and leave the script on screen.
TEST_F(EngineWindowTest, MissingBlankPictureStillBlanksWithSolidBlack)
{
    ayar.PromptBosEkran = QStringLiteral("White");
    TQNEngine &e = CreateWithScript();
    e.SetZeminRenk(0xFFFFFFFF);
    EXPECT_EQ(FrameCentre(), qRgb(255, 255, 255));
    e.SetPrompterHiz(2);
    TEylem::EkranBosGirCik();
    EXPECT_TRUE(e.BosEkranGorunur());
    EXPECT_FALSE(e.PrompterAktif() && e.PrompterHiz() != 0);
    EXPECT_EQ(FrameCentre(), qRgb(0, 0, 0));
    TEylem::EkranBosGirCik();
    EXPECT_FALSE(e.BosEkranGorunur());
}

TEST_F(EngineWindowTest, StartingToScrollLeavesTheBlankScreen)
{
    TQNEngine &e = Create();
    TEylem::EkranBosGir();
    e.PrompterBaslat();
    EXPECT_FALSE(e.BosEkranGorunur());
}

// A resize below the minimum ends at 600 by 400. In a 1000 by 1000 window a margin of 4 on each
// side leaves 992 in width; at 16:9 that is 558 in height, centred at (1000 - 558) / 2 = 221.
TEST_F(EngineWindowTest, WindowKeepsItsMinimumSizeAndFitsTheFrame)
{
    TQNEngine &e = Create();
    e.show();
    e.resize(500, 300);
    EXPECT_EQ(e.size(), QSize(600, 400));
    e.resize(1000, 1000);
    EXPECT_EQ(e.OlcekCerceve(), QRectF(4, 221, 992, 558));
    EXPECT_EQ(e.windowTitle(), "Quillon Engine");
}

// The snapshot reports the scroll offset as a positive number, so position -500 becomes 500, and
// the percentage is taken of the script's height. At 500 the first story is still the active one.
TEST_F(EngineWindowTest, StatusSnapshotAndPageColour)
{
    TQNEngine &e = CreateWithScript();
    e.SetPrompterKonum(-500);
    const engine::StatusSnapshot d = e.Durum();
    EXPECT_EQ(d.speed, 0);
    EXPECT_EQ(d.scrollOffset, 500);
    EXPECT_EQ(d.frameHeight, 1080);
    EXPECT_EQ(d.blockHeight, e.KayanBelgeYonetim()->BlokYukseklik());
    EXPECT_DOUBLE_EQ(d.positionPercent, 500 * 100 / d.blockHeight);
    EXPECT_EQ(d.activeStory, "aaaaaaaaaaa1");
    // The colour is packed as alpha, red, green, blue, so 0xFF102030 is an opaque 0x10, 0x20,
    // 0x30.
    e.SetZeminRenk(0xFF102030);
    EXPECT_EQ(FrameCentre(), qRgb(0x10, 0x20, 0x30));
}

// The arrow takes 100 of the 1920 pixels of width. A changed setting reaches the layout through
// IsaretciAyarla, which must be called after each change.
TEST_F(EngineWindowTest, PointerSettingsLayTheScriptOut)
{
    ayar.IsaretciGoster = true;
    ayar.IsaretciTurSira = 0;
    TQNEngine &e = CreateWithScript();
    EXPECT_EQ(e.Isaretci().kind, engine::PointerLayout::Kind::Arrow);
    EXPECT_EQ(e.KayanBelgeYonetim()->BlokGenislik(), 1820);
    ayar.IsaretciGoster = false;
    e.IsaretciAyarla();
    EXPECT_EQ(e.KayanBelgeYonetim()->BlokGenislik(), 1920);
}

// Moving spotClock changes nothing by itself: the box takes up the new time at tick, which the
// test calls by hand. AL hides the box and stops its timer, yet stays the active command.
TEST_F(EngineWindowTest, SpotCommandsDriveTheBoxInTheFrame)
{
    TQNEngine &e = Create();
    Spot("YAZI", "Stand by");
    EXPECT_TRUE(e.Sahne().spotShown);
    EXPECT_EQ(e.Sahne().spotText, "Stand by");
    Spot("AL");
    EXPECT_FALSE(e.Sahne().spotShown);
    EXPECT_FALSE(e.Spot().isTimerRunning());
    EXPECT_EQ(e.Spot().activeCommand(), "AL");

    // The countdown of 1:02:03 loses its hours below one hour; 0:05 ends hidden.
    Spot("SAYAC", "1:02:03");
    EXPECT_EQ(e.Sahne().spotText, "01:02:03");
    // 1:02:03 is 3723 seconds; 124 seconds later 3599 are left, which is 59:59.
    spotClock.advanceSeconds(124);
    e.Spot().tick();
    EXPECT_EQ(e.Sahne().spotText, "59:59");
    Spot("SAYAC", "0:05");
    EXPECT_EQ(e.Sahne().spotText, "00:05");
    EXPECT_TRUE(e.Spot().isTimerRunning());
    spotClock.advanceSeconds(5);
    e.Spot().tick();
    // Zero is still shown for its own second, and the box hides on the tick after that.
    EXPECT_EQ(e.Sahne().spotText, "00:00");
    EXPECT_TRUE(e.Sahne().spotShown);
    spotClock.advanceSeconds(1);
    e.Spot().tick();
    EXPECT_FALSE(e.Sahne().spotShown);

    // Text while the clock runs stops the clock and keeps the text.
    Spot("SAAT");
    EXPECT_TRUE(e.Spot().isTimerRunning());
    Spot("YAZI", "On air");
    EXPECT_FALSE(e.Spot().isTimerRunning());
    spotClock.advanceSeconds(1);
    // A tick after the timer has stopped must leave the typed text alone.
    e.Spot().tick();
    EXPECT_EQ(e.Sahne().spotText, "On air");
}

// A countdown of no time used to leave SAYAC as the active command, so the running clock's next
// tick took the stale countdown and hid the box.
TEST_F(EngineWindowTest, ACountdownOfNoTimeChangesNothingOnScreen)
{
    TQNEngine &e = Create();
    Spot("SAYAC", "0:01");
    spotClock.advanceSeconds(5);
    Spot("SAAT");
    const QString shown = e.Sahne().spotText;
    for (const char *rest : {"", "x", "0", "00:00:00"}) {
        SCOPED_TRACE(rest);
        Spot("SAYAC", rest);
        EXPECT_EQ(e.Sahne().spotText, shown);
        EXPECT_TRUE(e.Sahne().spotShown);
        EXPECT_EQ(e.Spot().activeCommand(), "SAAT");
        e.Spot().tick();
        EXPECT_TRUE(e.Sahne().spotShown);
        // The time of spotClock after the five-second advance; it stands still from then on, so
        // the text is the same in each round.
        EXPECT_EQ(e.Sahne().spotText, "09:05:12");
    }
}

// The setting changes after the window is built, so its value in the file must come from the save
// on closing.
TEST_F(EngineWindowTest, ClosingSavesTheSettings)
{
    TQNEngine &e = Create();
    e.show();
    ayar.IsaretciSagda = true;
    e.close();
    QFile file(ayar.AyarDosyaEngine);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("PointerOnRight=1"));
}

// The blocks start from a common RF handset message with speed 7 and change what each case needs.
// Each block has its own window, since the handling of a button depends on the messages before it.
TEST_F(EngineWindowTest, SerialControllerMessages)
{
    TKumandaMesaj rf;
    rf.CihazTur = ktRfAlici;
    rf.Elcik.Tur = ktRfElcik;
    rf.HizVeriMevcut = true;
    rf.Hiz = 7;
    {
        SCOPED_TRACE("information only does nothing");
        TQNEngine &e = Create();
        TKumandaMesaj bilgi = rf;
        bilgi.VeriTur = QStringLiteral("Bilgi");
        bilgi.TusAsagi = true;
        e.KumandaYonetim_OnKumandaOkundu(bilgi);
        EXPECT_FALSE(e.PrompterAktif());
        EXPECT_EQ(e.PrompterHiz(), 0);
    }
    {
        SCOPED_TRACE("the down button only starts; its speed value is not applied");
        TQNEngine &e = Create();
        TKumandaMesaj asagi = rf;
        asagi.TusAsagi = true;
        e.KumandaYonetim_OnKumandaOkundu(asagi);
        EXPECT_EQ(e.PrompterHiz(), 1);
    }
    {
        SCOPED_TRACE("an RF handset sets its speed and leaves the blank screen");
        TQNEngine &e = Create();
        TEylem::EkranBosGir();
        e.KumandaYonetim_OnKumandaOkundu(rf);
        EXPECT_EQ(e.PrompterHiz(), 7);
        EXPECT_FALSE(e.BosEkranGorunur());
    }
    {
        SCOPED_TRACE("jog: a turn changes the speed; the pot button toggles, then moves");
        TQNEngine &e = CreateWithScript();
        TKumandaMesaj jog;
        jog.CihazTur = ktJog;
        // The turn of 3 still gives speed 1: its direction counts here and not its size.
        jog.HizFark = 3;
        e.KumandaYonetim_OnKumandaOkundu(jog);
        EXPECT_EQ(e.PrompterHiz(), 1);
        // The engine compares the pot button with the message before. Newly pressed, it toggles
        // and the turn in the same message is ignored; still pressed in the next message, the turn
        // moves the text by 1080 / 36 = 30, from -300 to -270.
        jog.TusPot = true; // first pressed: start or stop, whatever the turn
        e.KumandaYonetim_OnKumandaOkundu(jog);
        EXPECT_EQ(e.PrompterHiz(), 0);
        e.SetPrompterKonum(-300);
        jog.HizFark = -2; // held: a small move
        e.KumandaYonetim_OnKumandaOkundu(jog);
        EXPECT_DOUBLE_EQ(e.PrompterKonum(), -300 + 1080.0 / 36);
    }
}

// Button codes map to the same actions as the keys: full speed, one step, start or stop, and the
// halving reversal, which takes 3 to -2. A code without an action, such as 99, leaves the speed
// alone.
TEST_F(EngineWindowTest, JogClientEvents)
{
    struct Case
    {
        int code;
        double start;
        double speed;
    };
    for (const Case &c : {Case {60, 0, 15}, Case {61, 2, 3}, Case {62, 0, -1}, Case {63, 0, -15},
                          Case {66, 0, 1}, Case {66, 4, 0}, Case {72, 3, -2}, Case {99, 3, 3}}) {
        SCOPED_TRACE(c.code);
        TQNEngine &e = Create();
        if (c.start != 0)
            e.SetPrompterHiz(c.start);
        e.JogContour_OnJogButon(c.code);
        EXPECT_EQ(e.PrompterHiz(), c.speed);
    }
    TQNEngine &e = Create();
    e.JogContour_OnJogButon(70);
    EXPECT_TRUE(e.Spot().isVisible());
    // The dial position is doubled and its sign turned, so 3 gives -6; a relative turn of -1 then
    // adds 1. KontrolTersJOG swaps the direction and takes effect without a new window.
    e.JogContour_OnJog(3);
    EXPECT_EQ(e.PrompterHiz(), -6);
    e.JogContour_OnJogFark(-1);
    EXPECT_EQ(e.PrompterHiz(), -5);
    ayar.KontrolTersJOG = true;
    e.JogContour_OnJog(3);
    EXPECT_EQ(e.PrompterHiz(), 6);
}

// Setting 0 means no choice: the second display if there is one, else the first. Other settings
// count from 1, so 3 of three displays is index 2. A number above the display count gives the same
// index here as no choice would.
TEST(EngineStartDisplay, PicksTheSecondDisplayOrTheChosenOne)
{
    struct Case
    {
        int displays;
        int setting;
        int index;
    };
    for (const Case &c : {Case {1, 0, 0}, Case {3, 0, 1}, Case {2, 5, 1}, Case {3, 1, 0},
                          Case {3, 3, 2}, Case {1, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.displays << " displays, setting " << c.setting);
        EXPECT_EQ(TQNEngine::BaslangicEkrani(c.displays, c.setting), c.index);
    }
}

// Half of the speed is rounded to the nearest whole number, a half going to the even one, and the
// sign is turned: 15 becomes 7.5, then 8, then -8. For 1 the half would round to 0, so the result
// is held at a size of 1 and the text keeps moving.
TEST(EylemTersHiz, HalvesToEvenAndTurns)
{
    for (const auto &[from, to] : {std::pair {3.0, -2.0},
                                   {5.0, -2.0},
                                   {1.0, -1.0},
                                   {-3.0, 2.0},
                                   {2.0, -1.0},
                                   {-1.0, 1.0},
                                   {15.0, -8.0}}) {
        SCOPED_TRACE(from);
        EXPECT_EQ(TEylem::TersHiz(from), to);
    }
}

// The window's video output, on a driver double with one card of two small modes.
class EngineVideoOutputTest : public EngineWindowTest
{
protected:
    // Builds a window whose driver offers one card with the modes Small and Other, both 16 by 9
    // pixels and 1000/50000 of a second per frame. The card and mode settings must be set before
    // the call, as the window picks its card while it is built.
    TQNEngine &CreateWithCard()
    {
        auto driver = std::make_unique<enginetest::FakeDriver>();
        auto card = std::make_unique<enginetest::FakeDevice>();
        card->model = QStringLiteral("Studio Card");
        engine::VideoDisplayMode small;
        small.name = QStringLiteral("Small");
        small.width = 16;
        small.height = 9;
        small.frameDuration = 1000;
        small.timeScale = 50000;
        small.fieldDominance = engine::kFieldProgressive;
        engine::VideoDisplayMode other = small;
        other.name = QStringLiteral("Other");
        card->port->modes = {small, other};
        // Taken before the card is moved away. Moving a unique_ptr leaves the object where it is,
        // so the pointer stays good while the window that owns the driver lives, and each call
        // points it at the new card.
        out = card->port.get();
        driver->devices.push_back(std::move(card));
        w.reset();
        w = std::make_unique<TQNEngine>(
            ayar, TQNEngine::Kanallar {QUuid::createUuid().toString(QUuid::WithoutBraces)}, &clock,
            &spotClock, std::move(driver));
        return *w;
    }

    enginetest::FakeOutput *out = nullptr;
};

// No driver is passed in, and asking for a frame must then simply do nothing.
TEST_F(EngineVideoOutputTest, WithoutADriverTheEngineHasNoOutputDevices)
{
    TQNEngine &e = Create();
    EXPECT_FALSE(e.DecklinkManager().DecklinkDestegi);
    EXPECT_EQ(e.DecklinkManager().DeviceCount(), 0);
    e.DecklinkVer(true);
    EXPECT_FALSE(e.DecklinkManager().OnAir());
}

// Names match without regard to case. A card with an empty mode name is still selected, but with
// mode -1, and a card that is not found leaves no device at all.
TEST_F(EngineVideoOutputTest, SavedNamesSelectTheCardAndItsMode)
{
    const struct
    {
        const char *board;
        const char *mode;
        int device;
        int modeIndex;
    } cases[] = {
        {"studio card", "OTHER", 0, 1},
        {"Studio Card", "", 0, -1},
        {"Gone Card", "Other", -1, -1},
        {"", "", -1, -1},
    };
    ayar.YayinCikistaEkranGizle = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.board << " / " << c.mode);
        ayar.CikisKart = QString::fromLatin1(c.board);
        ayar.CikisMod = QString::fromLatin1(c.mode);
        TQNEngine &e = CreateWithCard();
        EXPECT_EQ(e.DecklinkManager().ActiveDeviceIndex(), c.device);
        // The display hides its frame only while a card is active.
        EXPECT_EQ(e.CerceveGorunur(), c.device < 0);
        if (c.device >= 0) {
            EXPECT_EQ(e.DecklinkManager().ActiveDevice()->ActiveModeIndex(), c.modeIndex);
        }
        // Without a card and a mode nothing goes out.
        e.DecklinkVer(true);
        // The fake port exists in each case, even when its card is not selected, so an empty list
        // really shows that nothing was sent.
        EXPECT_EQ(out->scheduled.size(), c.modeIndex >= 0 ? 1u : 0u);
    }
}

// With three frames waiting on the card, an ordinary update schedules nothing, but a spot change
// is sent regardless. Once the buffer is empty, the blank-screen switch goes out as well.
TEST_F(EngineVideoOutputTest, SpotUpdatesForceAFrameAndTheBlankScreenDoesNot)
{
    ayar.CikisKart = QStringLiteral("Studio Card");
    ayar.CikisMod = QStringLiteral("Small");
    TQNEngine &e = CreateWithCard();
    out->buffered = 3;
    TEylem::EkranBosGirCik();
    EXPECT_TRUE(out->scheduled.empty());
    Spot("YAZI", "Stand by");
    ASSERT_EQ(out->scheduled.size(), 1u);
    EXPECT_TRUE(e.DecklinkManager().OnAir());
    EXPECT_EQ(out->scheduled[0].rowBytes, 16 * 4);
    out->buffered = 0;
    TEylem::EkranBosGirCik();
    EXPECT_EQ(out->scheduled.size(), 2u);
}

// The studio's blank-screen and page-colour commands while the text stands still: the card shows
// them as the window does, also within the 10 ms in which the output picture is otherwise reused
// (a command right after a script push).
TEST_F(EngineVideoOutputTest, TheStudiosBlankScreenAndPageColourReachTheCard)
{
    ayar.CikisKart = QStringLiteral("Studio Card");
    ayar.CikisMod = QStringLiteral("Small");
    TQNEngine &e = CreateWithCard();
    e.SetZeminRenk(0xFFFFFFFF);
    e.show();
    // Reads the middle of the latest frame: row 4 of 9 and pixel 8 of 16, at 4 bytes per pixel.
    // The bytes lie in the order blue, green, red, so they are turned round for qRgb.
    const auto centre = [this] {
        const enginetest::ScheduledFrame &frame = out->scheduled.back();
        const uchar *pixel = frame.data.data() + frame.rowBytes * 4 + 8 * 4;
        return qRgb(pixel[2], pixel[1], pixel[0]);
    };
    const engine::CommandContext context {*e.Sunucu(), e.KomutHedef(), ayar, nullptr};
    e.DecklinkVer(true);
    ASSERT_FALSE(out->scheduled.empty());
    EXPECT_EQ(centre(), qRgb(0xFF, 0xFF, 0xFF));

    // Counting before each command shows that it sends exactly one frame, so centre cannot be
    // reading an old one.
    size_t before = out->scheduled.size();
    // The colour travels as a decimal number in text; the unsigned suffix keeps the value, whose
    // top bit is set, from being written as negative.
    ASSERT_TRUE(engine::SunucuKomutIsle_Gorunum(context, QStringLiteral("ZEMINRENK"),
                                                QString::number(0xFF0000FFu)));
    ASSERT_EQ(out->scheduled.size(), before + 1);
    EXPECT_EQ(centre(), qRgb(0, 0, 0xFF));

    before = out->scheduled.size();
    ASSERT_TRUE(
        engine::SunucuKomutIsle_Yayin(context, QStringLiteral("EKRANBOS"), QStringLiteral("1")));
    ASSERT_EQ(out->scheduled.size(), before + 1);
    // No blank picture was saved, so the card shows the solid black.
    EXPECT_EQ(centre(), qRgb(0, 0, 0));
}
