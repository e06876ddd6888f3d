/*
 * Drives the global hotkeys against an Xvfb server, with xdotool for the key presses and separate
 * X clients as the focused program or as the holder of a key. Codes 112 to 123 stand for F1 to
 * F12; the X side uses keysyms instead, where F1 is 0xffbe. Each hotkey test sets the keys,
 * switches the hotkeys on, then follows the state through Durum and DurumDegisti or the presses
 * through Recorder. Signals caused by the X server arrive while the event loop runs, so the tests
 * wait on a QSignalSpy for them.
 */
#include <tessaris/TGlobalTuslar.h>

#include "xclient.h"

#include <support/xvfb.h>

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <gtest/gtest.h>

namespace {

// X numbers the function keys in a row from F1 at 0xffbe, so F7 is 0xffbe + 6.
constexpr quint32 kKeysymF7 = 0xffc4;

// Shift, Control, Caps Lock, Alt and friends, and Num Lock: keys the test presses around the
// function keys.
bool isModifierOrLock(quint32 keysym)
{
    // The block from 0xffe1 (Shift_L) to 0xffee (Hyper_R) holds the modifiers and Caps Lock. Num
    // Lock, 0xff7f, lies outside it and needs its own comparison.
    return (keysym >= 0xffe1 && keysym <= 0xffee) || keysym == 0xff7f;
}

// Records what the hotkeys report, as the studio's handler sees it.
class Recorder : public QObject
{
    Q_OBJECT

public:
    explicit Recorder(TGlobalTuslar &hotkeys)
    {
        // The third argument is a reference through which the handler answers that it used the
        // key. The press goes on as a plain int and bool, which QSignalSpy can store.
        connect(&hotkeys, &TGlobalTuslar::OnGlobalTus, this,
                [this](int tus, bool basili, bool &kullanildi) {
                    kullanildi = true;
                    Q_EMIT seen(tus, basili);
                });
    }

Q_SIGNALS:
    void seen(int tus, bool basili);
};

// One server serves every test of the suite. SetUp skips the test when there is no server or no
// xdotool, and a skip in SetUp keeps the test body from running.
class GlobalHotkeys : public ::testing::Test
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
    }

    static void press(const QString &combination)
    {
        // pressKeys answers an empty string on success and an error text otherwise. A failed
        // ASSERT leaves press() but not the test that called it.
        ASSERT_EQ(testsupport::pressKeys(combination), QString());
    }

    static std::unique_ptr<testsupport::Xvfb> s_server;
};

std::unique_ptr<testsupport::Xvfb> GlobalHotkeys::s_server;

} // namespace

// 111 and 124 lie just outside the range and give an empty name. Names must match exactly, so "f5"
// gives 0, the code for no key.
TEST(GlobalHotkeyNames, FunctionKeysOnly)
{
    EXPECT_EQ(KeyNameOf(112), "F1");
    EXPECT_EQ(KeyNameOf(123), "F12");
    EXPECT_EQ(KeyNameOf(124), "");
    EXPECT_EQ(KeyNameOf(111), "");
    EXPECT_EQ(KeyCodeOf("F5"), 116);
    EXPECT_EQ(KeyCodeOf("f5"), 0);
    EXPECT_EQ(KeyCodeOf("F13"), 0);
    EXPECT_EQ(KeyCodeOf("(None)"), 0);
}

TEST(GlobalHotkeysWithoutX11, ReportedUnavailable)
{
    const QByteArray display = qgetenv("DISPLAY");
    // The environment belongs to the whole process, so the old value is kept and put back at the
    // end for the tests that need a display.
    qunsetenv("DISPLAY");
    TGlobalTuslar hotkeys;
    QSignalSpy changed(&hotkeys, &TGlobalTuslar::DurumDegisti);
    // Setting keys while the hotkeys are off leaves the state at Off and emits nothing.
    hotkeys.SetTuslar({116});
    EXPECT_EQ(hotkeys.Durum(), tessaris::HotkeyState::Off);
    hotkeys.SetAktif(true);
    // Repeating a call must not signal again: the four SetAktif calls of this test give two
    // notices, one for Unavailable and one for Off.
    hotkeys.SetAktif(true);
    // Aktif() tells what was asked for and Durum() what came of it, so the two differ here.
    EXPECT_TRUE(hotkeys.Aktif());
    EXPECT_EQ(hotkeys.Durum(), tessaris::HotkeyState::Unavailable);
    EXPECT_FALSE(hotkeys.DurumMetin().isEmpty());
    EXPECT_EQ(changed.count(), 1);
    hotkeys.SetAktif(false);
    hotkeys.SetAktif(false);
    EXPECT_EQ(hotkeys.Durum(), tessaris::HotkeyState::Off);
    EXPECT_EQ(changed.count(), 2);
    if (!display.isEmpty())
        qputenv("DISPLAY", display);
}

TEST_F(GlobalHotkeys, ConfiguredKeysAreDeliveredAndSwallowedWhateverTheLocks)
{
    testsupport::XClient editor; // the program that has the focus
    editor.freeFunctionKeys();
    const quint32 window = editor.createWindow(100, 100, 0xffffff);
    // With the focus here, a key press that no hotkey takes arrives at the editor, which is how
    // the test tells swallowed keys from passed ones.
    editor.focusForKeys(window);

    TGlobalTuslar hotkeys;
    // F5, an empty slot and F9. The 0 must not keep the state from becoming Active.
    hotkeys.SetTuslar({116, 0, 120});
    hotkeys.SetAktif(true);
    ASSERT_EQ(hotkeys.Durum(), tessaris::HotkeyState::Active) << hotkeys.DurumMetin().toStdString();
    Recorder recorder(hotkeys);
    QSignalSpy seen(&recorder, &Recorder::seen);

    // An X key grab matches the exact modifier state, locks included. A grab for Ctrl+Alt alone
    // would miss the same keys while Num Lock or Caps Lock is on.
    for (const char *lock : {"", "Num_Lock", "Caps_Lock"}) {
        SCOPED_TRACE(lock);
        if (*lock)
            press(lock);
        press("ctrl+alt+F5");
        ASSERT_TRUE(seen.wait(10000));
        EXPECT_EQ(seen.takeFirst(), (QList<QVariant> {116, true}));
        press("ctrl+alt+F9");
        // wait() answers to a new signal and not to one already recorded, so the count is looked
        // at first.
        ASSERT_TRUE(seen.count() > 0 || seen.wait(10000));
        EXPECT_EQ(seen.takeFirst(), (QList<QVariant> {120, true}));
        // A key that is not configured reaches the focused program; the hotkeys before it did
        // not (its first key press is this one).
        press("ctrl+alt+F7");
        quint32 keysym = editor.nextKeyPress();
        // The editor also sees Ctrl, Alt and the lock key go down, so those are passed over. An F5
        // or F9 in the queue would mean the hotkeys let it through and fails the check; 0 means no
        // press came.
        while (keysym != 0 && keysym != kKeysymF7) {
            ASSERT_TRUE(isModifierOrLock(keysym)) << std::hex << keysym;
            keysym = editor.nextKeyPress();
        }
        EXPECT_EQ(keysym, kKeysymF7);
        // A lock key toggles, so a second press turns it off again before the next round.
        if (*lock)
            press(lock);
        // One report was taken for F5 and one for F9, so anything left would be a repeat, a key
        // release or a report for F7.
        ASSERT_TRUE(seen.isEmpty());
    }

    hotkeys.SetAktif(false);
    press("ctrl+alt+F5");
    quint32 keysym = editor.nextKeyPress();
    while (keysym != 0 && isModifierOrLock(keysym))
        keysym = editor.nextKeyPress();
    // 0xffc2 is 0xffbe + 4.
    EXPECT_EQ(keysym, 0xffc2u); // F5 reaches the editor once the hotkeys are off
    EXPECT_TRUE(seen.isEmpty());
}

TEST_F(GlobalHotkeys, KeyHeldByAnotherProgramIsReportedFailed)
{
    testsupport::XClient other;
    // The other program has its own connection, because X refuses a grab only when a different
    // client already holds the same key and modifiers.
    xcb_connection_t *c = other.connection();
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(c);
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(symbols, 0xffc5); // F8
    ASSERT_NE(codes, nullptr);
    // The checked form lets xcb_request_check wait for the server's answer, so the grab is in
    // place before the hotkeys try theirs. It covers Ctrl+Alt without locks, and that one conflict
    // is enough for Failed.
    xcb_void_cookie_t cookie
        = xcb_grab_key_checked(c, 1, other.root(), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1, codes[0],
                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    ASSERT_EQ(xcb_request_check(c, cookie), nullptr);
    // xcb_key_symbols_get_keycode allocates the list and leaves it to the caller to free.
    free(codes);
    xcb_key_symbols_free(symbols);

    TGlobalTuslar hotkeys;
    QSignalSpy changed(&hotkeys, &TGlobalTuslar::DurumDegisti);
    // 119 is F8, the key taken above.
    hotkeys.SetTuslar({119});
    hotkeys.SetAktif(true);
    EXPECT_EQ(hotkeys.Durum(), tessaris::HotkeyState::Failed);
    EXPECT_FALSE(hotkeys.DurumMetin().isEmpty());
    EXPECT_EQ(changed.count(), 1);

    // Another key is free: the state follows the configured keys.
    hotkeys.SetTuslar({118});
    EXPECT_EQ(hotkeys.Durum(), tessaris::HotkeyState::Active);
    EXPECT_EQ(changed.count(), 2);
}

namespace {

// A Qt message handler is a plain function without user data, so what it collects has to live
// outside the test.
QStringList g_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        g_warnings.append(message);
}

// Returns once xmodmap has ended with exit code 0, so the change has been sent to the server
// before the caller starts to wait for its effect.
void xmodmap(const QString &expression)
{
    QProcess process;
    process.start("xmodmap", {"-e", expression});
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

// The first key code that carries the symbol, as xmodmap lists the keymap; 0 when none does.
int keycodeOf(const QString &keysymName)
{
    QProcess process;
    process.start("xmodmap", {"-pke"});
    if (!process.waitForFinished(30000))
        return 0;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        // "keycode  72 = F6 F6 ..."
        const QList<QByteArray> words = line.simplified().split(' ');
        // A key code without symbols has just the three words "keycode", number and "=". Whole
        // words are compared from the fourth on, so F1 would not match F10.
        if (words.size() > 3 && words[0] == "keycode"
            && words.mid(3).contains(keysymName.toLatin1()))
            return words[1].toInt();
    }
    return 0;
}

} // namespace

// A keyboard-layout change makes the hotkeys grab again; when that fails the state says so and
// the log tells why, and a later layout that has the key again makes them work again.
TEST_F(GlobalHotkeys, AFailedGrabAfterALayoutChangeIsReportedAndLogged)
{
    if (QStandardPaths::findExecutable("xmodmap").isEmpty())
        GTEST_SKIP() << "xmodmap is not installed";
    // Looked up while F6 is still mapped: once the layout drops it, the name leads to no key code,
    // and the same code is needed to put it back.
    const int keycode = keycodeOf("F6");
    ASSERT_GT(keycode, 0);

    TGlobalTuslar hotkeys;
    hotkeys.SetTuslar({117});
    hotkeys.SetAktif(true);
    ASSERT_EQ(hotkeys.Durum(), tessaris::HotkeyState::Active) << hotkeys.DurumMetin().toStdString();
    // Created after the hotkeys became Active, so that it records just the changes the layouts
    // cause.
    QSignalSpy changed(&hotkeys, &TGlobalTuslar::DurumDegisti);

    g_warnings.clear();
    // The handler stays in place while wait() runs the event loop, since the new grab and its
    // warning happen there. It is put back before the ASSERT, which could leave the test early.
    const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
    xmodmap(QStringLiteral("keycode %1 = NoSymbol").arg(keycode)); // a layout without F6
    const bool failed = changed.wait(10000);
    qInstallMessageHandler(previous);
    ASSERT_TRUE(failed);
    EXPECT_EQ(hotkeys.Durum(), tessaris::HotkeyState::Failed);
    // 0xffc3 is the keysym of F6, so the text names the key that could not be grabbed.
    EXPECT_TRUE(hotkeys.DurumMetin().contains("0xffc3")) << hotkeys.DurumMetin().toStdString();
    ASSERT_FALSE(g_warnings.isEmpty());
    EXPECT_TRUE(g_warnings.last().contains("Global hotkeys:")) << g_warnings.last().toStdString();

    // Also gives F6 back to the server that the suite shares.
    xmodmap(QStringLiteral("keycode %1 = F6 F6").arg(keycode));
    ASSERT_TRUE(changed.wait(10000));
    EXPECT_EQ(hotkeys.Durum(), tessaris::HotkeyState::Active) << hotkeys.DurumMetin().toStdString();
}

#include "TGlobalTuslar_test.moc"
