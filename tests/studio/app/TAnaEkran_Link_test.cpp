/*
 * Runs a studio window against a socket that plays the engine, and checks what the window sends
 * and what it makes of the replies. The fixture starts listening first, writes the port into the
 * studio's settings and then opens the window, so the window's connection arrives at the test. The
 * studio's commands are read as lines; the replies go back as quillon elements naming a command
 * and a parameter. The window and the test's socket share one thread, so the tests wait in ways
 * that keep the event loop running.
 */
#include "studiotestbed.h"

#include <studio/editor/scripteditor.h>

#include <studio/app/studiomain.h>
#include <studio/link/TIstemciYonetim.h>
#include <tessaris/localipc.h>

#include <QComboBox>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

using studiotest::DialogAnswerer;
using studiotest::kWaitMs;
using studiotest::StudioTestBed;

namespace {

// A fresh UUID on each call keeps test processes that run side by side from claiming each other's
// names.
QString Unique(const char *prefix)
{
    return QLatin1String(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A fake local engine: it holds the engine's single-instance name (so the studio never starts
// a real one) and listens on the studio's local engine port.
class FakeEngineWindowTest : public ::testing::Test
{
protected:
    FakeEngineWindowTest()
    {
        // Port 0 lets the system pick a free port. Its number is known only once the server
        // listens, so this comes before the settings that carry it.
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        // Exported and claimed before the window opens, so the name is already taken when the
        // window first looks for an engine.
        qputenv("QUILLON_ENGINE_INSTANCE", instance.toUtf8());
        EXPECT_TRUE(guard.claim(instance));
        bed.Settings(
            {QStringLiteral("[Engine]"), QStringLiteral("LocalPort=%1").arg(server.serverPort())});
        window = &bed.Open();
    }
    // The variable belongs to the whole process; without this the next test would inherit a name
    // that is no longer held.
    ~FakeEngineWindowTest() override { qunsetenv("QUILLON_ENGINE_INSTANCE"); }

    // A failed ASSERT leaves just this helper, not the test, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. The window must count as connected as soon as the click returns.
    void ConnectWindow()
    {
        window->EngineListe->setCurrentIndex(0);
        window->EngineBaglanClick();
        ASSERT_TRUE(window->IstemciYonetim->Bagli());
        ASSERT_TRUE(server.waitForNewConnection(kWaitMs));
        engine.reset(server.nextPendingConnection());
    }

    void Send(const QByteArray &bytes)
    {
        engine->write(bytes);
        // write() only fills the socket's buffer; flush() hands the bytes over without waiting for
        // the event loop.
        engine->flush();
    }

    // Command lines the engine received so far, waiting until at least Count have arrived.
    QList<QByteArray> Lines(int count)
    {
        (void)QTest::qWaitFor(
            [&] {
                // canReadLine() is true only for a complete line, so half a command stays in the
                // socket until the rest has come.
                while (engine->canReadLine())
                    received << engine->readLine();
                return received.size() >= count;
            },
            kWaitMs);
        // A timeout is not reported here: the list just comes back short, and the count covers all
        // lines since received was last cleared, not those of this call.
        return received;
    }
    // The same without the status poll, which comes every 500 ms whenever the event loop runs
    // (on a busy machine, between any two commands).
    QList<QByteArray> Commands(int count)
    {
        QList<QByteArray> commands;
        (void)QTest::qWaitFor(
            [&] {
                while (engine->canReadLine())
                    received << engine->readLine();
                // Filtered afresh on each round from a copy, so received keeps the polls. With a
                // poll, one command and another poll received, this list has one entry.
                commands = received;
                commands.removeAll("DURUM BILGI \r\n");
                return commands.size() >= count;
            },
            kWaitMs);
        return commands;
    }

    QString EditorText() const { return window->Editor->document()->toPlainText(); }

    QString instance = Unique("QuillonEngineStudioTest_");
    tessaris::SingleInstanceGuard guard;
    QTcpServer server;
    // Declared after guard and server, so it is destroyed before them, while the name is still
    // held and the port still open.
    StudioTestBed bed;
    TAnaEkran *window = nullptr;
    // The server is the QObject parent of this socket. Being declared later, the pointer deletes
    // the socket first and takes it off the server's child list; in the other order it would be
    // deleted twice.
    std::unique_ptr<QTcpSocket> engine;
    QList<QByteArray> received;
};

QByteArray ContentFrame(const QByteArray &html)
{
    // As the engine sends it: Base64 broken into lines of 76 characters.
    const QByteArray base64 = html.toBase64();
    QByteArray wrapped;
    // The line break goes before each piece but the first: 100 bytes of HTML give 136 characters,
    // sent as 76, a break, then 60.
    for (qsizetype at = 0; at < base64.size(); at += 76)
        wrapped += (at ? "\r\n" : "") + base64.mid(at, 76);
    return "<quillon komut=\"ICERIK\" param=\"YAZI\">" + wrapped + "</quillon>\r\n";
}

} // namespace

TEST_F(FakeEngineWindowTest, ContentReplacesTheScriptOnlyWhenTheUserAskedForIt)
{
    ASSERT_NO_FATAL_FAILURE(ConnectWindow());
    EXPECT_EQ(window->DurumBaglantiAdres->text(), u"127.0.0.1");
    // 104 bytes, so 140 Base64 characters on two lines, with two letters outside ASCII at the end:
    // both the joining of the lines and the UTF-8 decoding have to work.
    const QByteArray script
        = "<h1 id=\"abcdefabcdef\">Haber</h1><p>" + QByteArray(60, 'x') + " \xC3\xBC\xC3\xA7</p>";

    // Unasked: the editor keeps its script.
    QSignalSpy frames(window->IstemciYonetim, &TIstemciYonetim::OnMesajGeldi);
    Send(ContentFrame(script));
    // Waiting for the frame's signal shows that it has arrived, so an unchanged editor means it
    // was ignored, not that it is still on its way.
    ASSERT_TRUE(frames.wait(kWaitMs));
    EXPECT_TRUE(EditorText().contains(QLatin1String("Hello Quillon.")));

    // Asked and declined: nothing is sent.
    {
        DialogAnswerer answer([](QWidget *dialog) {
            qobject_cast<QMessageBox *>(dialog)->button(QMessageBox::No)->click();
        });
        window->EngineIcerikGetirClick();
        EXPECT_EQ(answer.count, 1);
    }
    // Asked and confirmed: the engine's answer replaces the script.
    {
        DialogAnswerer answer([](QWidget *dialog) {
            qobject_cast<QMessageBox *>(dialog)->button(QMessageBox::Yes)->click();
        });
        window->EngineIcerikGetirClick();
    }
    // The button was clicked twice but exactly one command is there: the declined request sent
    // none.
    EXPECT_EQ(Commands(1), (QList<QByteArray> {"ICERIK GETIR \r\n"}));
    Send(ContentFrame(script));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return EditorText().contains(QStringLiteral("xxx \u00FC\u00E7")); }, kWaitMs));
    // A script fetched from the engine counts as an unsaved change.
    EXPECT_TRUE(window->EditorDegisti());
    window->EditorDegistiYaz(false);

    // A second, unasked content frame changes nothing.
    Send(ContentFrame("<p>Injected</p>"));
    // One confirmed request lets in one frame; the first answer has used it up.
    ASSERT_TRUE(frames.wait(kWaitMs));
    EXPECT_FALSE(EditorText().contains(QLatin1String("Injected")));
}

TEST_F(FakeEngineWindowTest, ThePasswordIsAskedOnceAndNeverLogged)
{
    ASSERT_NO_FATAL_FAILURE(ConnectWindow());
    EXPECT_TRUE(window->DurumSaat->isActive());
    QSignalSpy frames(window->IstemciYonetim, &TIstemciYonetim::OnMesajGeldi);
    {
        DialogAnswerer answer([](QWidget *dialog) {
            auto *input = qobject_cast<QInputDialog *>(dialog);
            ASSERT_TRUE(input);
            EXPECT_EQ(input->textEchoMode(), QLineEdit::Password);
            input->setTextValue(QStringLiteral("s\u00E9cret-42"));
            input->accept();
        });
        // -1 is the engine's call for a password: it brings up the dialog and stops the status
        // timer, which runs again once the engine answers 1.
        Send("<quillon komut=\"NET\" param=\"PAROLA\">-1</quillon>\r\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.count == 1; }, kWaitMs));
        EXPECT_FALSE(window->DurumSaat->isActive());
    }
    // The password travels as UTF-8, so its accented letter takes two bytes.
    EXPECT_EQ(Commands(1),
              QList<QByteArray> {QStringLiteral("NET PAROLA s\u00E9cret-42\r\n").toUtf8()});
    {
        // A dialog that wrongly came up would be closed and counted here instead of blocking the
        // test.
        DialogAnswerer answer([](QWidget *dialog) { dialog->close(); });
        // Both replies go out in one write, so the window also has to tell two frames in one chunk
        // apart. The second -1 must not ask again.
        Send("<quillon komut=\"NET\" param=\"PAROLA\">-1</quillon>\r\n"
             "<quillon komut=\"NET\" param=\"PAROLA\">1</quillon>\r\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->DurumSaat->isActive(); }, kWaitMs));
        EXPECT_EQ(answer.count, 0);
    }
    // Searched without the password's ending, so a shortened trace in the log would be found as
    // well.
    EXPECT_FALSE(bed.Log().contains(QStringLiteral("s\u00E9cret")));
}

TEST_F(FakeEngineWindowTest, TheStatusFollowsTheEngine)
{
    ASSERT_NO_FATAL_FAILURE(ConnectWindow());
    EXPECT_TRUE(Lines(1).first().startsWith("DURUM BILGI \r\n")); // the 500 ms poll
    QSignalSpy updated(window, &TAnaEkran::EngineDurumGuncellendi);
    Send("<quillon komut=\"DURUM\" param=\"BILGI\"><QUILLON>\r<DURUM PrompterHiz=\"-4\" "
         "PrompterKonumOran=\"37\" PrompterAktifHaber=\"st0ry0000001\" YayinCerceveYuk=\"1080\" "
         "YayinKayanYuk=\"20000\" YayinKayanKonum=\"7400\" />\r</QUILLON></quillon>\r\n");
    ASSERT_TRUE(updated.wait(kWaitMs));
    EXPECT_EQ(window->EngineDurum.PrompterHiz, -4);
    // The attribute PrompterKonumOran lands in the field PrompterKonumYuzde; the other values
    // checked here keep their names.
    EXPECT_EQ(window->EngineDurum.PrompterKonumYuzde, 37);
    EXPECT_EQ(window->EngineDurum.PrompterAktifHaber, u"st0ry0000001");
    EXPECT_EQ(window->EngineDurum.YayinKayanKonum, 7400);

    // The engine goes away: the status bar says so.
    engine->disconnectFromHost();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IstemciYonetim->Bagli(); }, kWaitMs));
    EXPECT_EQ(window->DurumBaglantiAdres->text(), u"(Not connected)");
}

TEST_F(FakeEngineWindowTest, TheListeningNoticeCompletesAPendingPushAndReset)
{
    tessaris::StudioChannel channel;
    const QString name = Unique("QuillonStudioTest_");
    ASSERT_TRUE(channel.listen(name));
    StudioKanalBagla(channel, *window);
    QSignalSpy notices(&channel, &tessaris::StudioChannel::noticeReceived);

    // Set by hand: this flag marks a push as waiting for the engine to be ready.
    window->SunucuBaslatGonderilecek = true;
    tessaris::StudioChannel::postNotice(tessaris::EngineMsgCreated, name);
    tessaris::StudioChannel::postNotice(tessaris::EngineMsgClosing, name);
    // Both notices must have arrived before the checks below, or these would pass simply because
    // nothing had happened yet.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.count() == 2; }, kWaitMs));
    EXPECT_FALSE(window->IstemciYonetim->Bagli()); // neither pushes
    EXPECT_TRUE(window->SunucuBaslatGonderilecek);

    tessaris::StudioChannel::postNotice(tessaris::EngineMsgListening, name);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, kWaitMs));
    engine.reset(server.nextPendingConnection());
    const auto lines = Commands(7);
    ASSERT_GE(lines.size(), 7);
    EXPECT_TRUE(lines[0].startsWith("ICERIK YAZI "));
    // 12 is the length of "ICERIK YAZI ", so mid(12) starts at the Base64; trimmed() drops the
    // line end.
    EXPECT_TRUE(QByteArray::fromBase64(lines[0].mid(12).trimmed()).contains("Hello Quillon."));
    EXPECT_TRUE(lines[1].startsWith("ICERIK STIL "));
    // Text and style are sent first and then applied together, so this order matters.
    EXPECT_EQ(lines[2], "ICERIK UYGULA \r\n");
    EXPECT_TRUE(lines[3].startsWith("GORUNUM ZEMINRENK "));
    // Looked for anywhere in the list, as its place among the later commands is not fixed here.
    EXPECT_TRUE(lines.contains("PROMPT SIFIRLA \r\n"));
    EXPECT_FALSE(window->SunucuBaslatGonderilecek);

    // The engine restarts: no second push.
    received.clear();
    tessaris::StudioChannel::postNotice(tessaris::EngineMsgListening, name);
    // Four in all: the two early notices, the first listening notice and this one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.count() == 4; }, kWaitMs));
    QTest::qWait(0);
    // A count of 0 is met at once, so this returns what has arrived without waiting. The cleared
    // list may hold status polls and nothing else.
    for (const QByteArray &line : Lines(0))
        EXPECT_TRUE(line.startsWith("DURUM BILGI")) << line.toStdString();
}
