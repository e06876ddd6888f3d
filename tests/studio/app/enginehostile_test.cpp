// An engine that breaks the protocol or floods the studio, played by the shared fake engine: the
// studio stays connected or drops the link cleanly, holds what the engine sends within its bound
// (the process's resident memory, read from /proc) and its main thread goes on turning (a timer
// on it keeps firing while the engine sends).

#include "studiotestbed.h"

#include <studio/editor/scripteditor.h>
#include <studio/link/TIstemciYonetim.h>
#include <studio/link/framecutter.h>
#include <studio/panel/devicerows.h>
#include <tessaris/localipc.h>

#include <support/fakeengine.h>
#include <support/processes.h>

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using studiotest::DialogAnswerer;
using studiotest::kWaitMs;
using studiotest::StudioTestBed;

namespace {

constexpr qsizetype kLargest = studio::FrameCutter::kLargestFrame;

// Counts the ticks of a timer on the main thread.
class Ticker
{
public:
    Ticker()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { ++ticks; });
        m_timer.start();
    }
    int ticks = 0;

private:
    QTimer m_timer;
};

// A stream of Total bytes: Head, then filler, then Tail.
std::function<QByteArray()> Frame(const QByteArray &head, qint64 total, const QByteArray &tail)
{
    auto sent = std::make_shared<qint64>(0);
    return [=]() -> QByteArray {
        constexpr qint64 kPiece = 1024 * 1024;
        if (*sent == 0) {
            *sent = head.size();
            return head;
        }
        const qint64 fill = total - tail.size();
        if (*sent < fill) {
            const qint64 n = std::min(kPiece, fill - *sent);
            *sent += n;
            return QByteArray(n, 'Q');
        }
        if (*sent < total) {
            *sent = total;
            return tail;
        }
        return {};
    };
}

QByteArray StatusFrame(int speed, const QByteArray &devices = {})
{
    return "<quillon komut=\"DURUM\" param=\"BILGI\"><QUILLON>\r<DURUM PrompterHiz=\""
        + QByteArray::number(speed)
        + "\" PrompterKonumOran=\"12\" PrompterAktifHaber=\"\" YayinCerceveYuk=\"1080\" "
          "YayinKayanYuk=\"20000\" YayinKayanKonum=\"2400\" />\r"
        + devices + "</QUILLON></quillon>\r\n";
}

class HostileEngineTest : public ::testing::Test
{
protected:
    HostileEngineTest()
    {
        qputenv("QUILLON_ENGINE_INSTANCE", instance.toUtf8());
        EXPECT_TRUE(guard.claim(instance));
        bed.Settings(
            {QStringLiteral("[Engine]"), QStringLiteral("LocalPort=%1").arg(engine.port())});
        window = &bed.Open();
    }
    ~HostileEngineTest() override { qunsetenv("QUILLON_ENGINE_INSTANCE"); }

    void ConnectWindow()
    {
        const int clients = engine.clientCount();
        window->EngineListe->setCurrentIndex(0);
        window->EngineBaglanClick();
        ASSERT_TRUE(window->IstemciYonetim->Bagli());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return engine.clientCount() > clients && engine.clientConnected(); }, kWaitMs));
        window->DurumSaat->stop(); // the test's frames alone reach the studio
    }

    // Streams Next to the studio while counting the main thread's timer ticks; the ticks that
    // came while the engine sent.
    // The main thread's turns while the engine sends, and then until Handled holds (the frames
    // still waiting when the stream ends are handled afterwards).
    int Attack(std::function<QByteArray()> next, const std::function<bool()> &handled = {})
    {
        Ticker ticker;
        engine.stream(std::move(next));
        EXPECT_TRUE(engine.waitStreamEnd(120000)) << "the engine's stream never ended";
        if (handled)
            EXPECT_TRUE(QTest::qWaitFor(handled, kWaitMs));
        return ticker.ticks;
    }

    QString instance = testsupport::uniqueName("QuillonEngineStudioTest_");
    tessaris::SingleInstanceGuard guard;
    testsupport::FakeEngine engine;
    StudioTestBed bed;
    TAnaEkran *window = nullptr;
};

} // namespace

// Regression: the link held whatever an engine sent without "</quillon>", gigabytes of it, and
// handled a huge frame in one piece with the window frozen.
TEST_F(HostileEngineTest, TheLinkHoldsOneFrameOfTheLargestSizeAndDropsALongerOne)
{
    const QByteArray head = "<quillon komut=\"YAYIN\" param=\"GORUNTU\">";
    const QByteArray tail = "</quillon>\r\n";
    struct Case
    {
        const char *what;
        qint64 bytes; // the whole stream
        bool dropped;
    };
    const Case cases[] = {
        {"a frame just under the largest", kLargest + tail.size(), false},
        {"a frame just over the largest", kLargest + 1 + tail.size(), true},
        {"an endless frame", 4 * kLargest, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(ConnectWindow());
        const qint64 idle = testsupport::processMemory("VmRSS");
        testsupport::resetPeakMemory();
        const int ticks
            = Attack(Frame(head, c.bytes, c.bytes > 2 * kLargest ? QByteArray() : tail));
        EXPECT_GT(ticks, 3) << "the main thread stood still while the engine sent";
        if (c.dropped) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IstemciYonetim->Bagli(); }, kWaitMs));
            // An endless frame ends where the studio let go of it.
            EXPECT_EQ(engine.streamLostClient(), c.bytes > 2 * kLargest);
            EXPECT_LT(engine.streamed(), 2 * kLargest);
            const QString reason = QStringLiteral("Engine link dropped: 127.0.0.1 sent a frame "
                                                  "longer than 140 MiB");
            EXPECT_EQ(window->DurumPanelYazi->text(), reason);
            EXPECT_TRUE(bed.Log().contains(reason));
            EXPECT_EQ(window->DurumBaglantiAdres->text(), u"(Not connected)");
            EXPECT_TRUE(window->IstemciYonetim->MesajHavuz().isEmpty());
        } else {
            // Still connected: the next frame is handled.
            engine.send(StatusFrame(7));
            ASSERT_TRUE(engine.waitStreamEnd());
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return window->EngineDurum.PrompterHiz == 7; }, kWaitMs));
            EXPECT_TRUE(window->IstemciYonetim->Bagli());
        }
        const qint64 peak = testsupport::processMemory("VmHWM");
        EXPECT_LT(peak - idle, testsupport::kHostileMemoryBound)
            << "idle " << idle << ", peak " << peak;
        if (window->IstemciYonetim->Bagli())
            window->EngineBaglanClick();
        window->EngineDurum = {};
        window->SetStatusText({});
    }
}

TEST_F(HostileEngineTest, AFloodOfStatusFramesLeavesTheWindowTurning)
{
    ASSERT_NO_FATAL_FAILURE(ConnectWindow());
    const qint64 idle = testsupport::processMemory("VmRSS");
    testsupport::resetPeakMemory();
    constexpr int kFrames = 20000;
    auto frame = std::make_shared<int>(0);
    const int ticks = Attack(
        [frame]() -> QByteArray {
            if (*frame >= kFrames)
                return {};
            QByteArray piece;
            for (int i = 0; i < 1000 && *frame < kFrames; ++i)
                piece += StatusFrame(++*frame == kFrames ? 15 : (*frame % 2 ? 3 : 4));
            return piece;
        },
        [this] { return window->EngineDurum.PrompterHiz == 15; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->EngineDurum.PrompterHiz == 15; }, kWaitMs));
    EXPECT_GT(ticks, 3) << "the main thread stood still while the engine sent";
    EXPECT_TRUE(window->IstemciYonetim->Bagli());
    EXPECT_LT(testsupport::processMemory("VmHWM") - idle, testsupport::kHostileMemoryBound);
}

TEST_F(HostileEngineTest, AStatusOfAHundredThousandDevicesShowsTheFirstOnesAndIsLogged)
{
    ASSERT_NO_FATAL_FAILURE(ConnectWindow());
    QByteArray devices;
    for (int i = 0; i < 100000; ++i)
        devices += "<KUMANDAELCIK Tip=\"Handset\" Model=\"H" + QByteArray::number(i)
            + "\" Durum=\"2\" Mesafe=\"3\" Pil=\"90\" />\r";
    Ticker ticker;
    engine.send(StatusFrame(5, devices));
    ASSERT_TRUE(engine.waitStreamEnd());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->EngineDurum.PrompterHiz == 5; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return window->CihazListe->rowCount() == panel::kMaxDeviceRows; }, kWaitMs));
    EXPECT_EQ(window->CihazListe->item(0, 1)->text(), u"H0");
    EXPECT_EQ(window->CihazListe->item(255, 1)->text(), u"H255");
    EXPECT_TRUE(bed.Log().contains(QStringLiteral(
        "Engine status: more than 256 devices, the device list shows the first 256")));
    EXPECT_TRUE(window->IstemciYonetim->Bagli());
    // A status of few devices after it shows them all.
    engine.send(StatusFrame(6, "<KUMANDAUSB Tip=\"USB\" Model=\"Pedal\" />\r"));
    ASSERT_TRUE(engine.waitStreamEnd());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->CihazListe->rowCount() == 1; }, kWaitMs));
    EXPECT_GT(ticker.ticks, 0);
}

// Regression: a fetch of the engine's content stayed open, so a late answer replaced the edits
// made since.
TEST_F(HostileEngineTest, ALateContentAnswerDoesNotReplaceTheScript)
{
    ASSERT_NO_FATAL_FAILURE(ConnectWindow());
    const QByteArray content = "<quillon komut=\"ICERIK\" param=\"YAZI\">"
        + QByteArray("<h1 id=\"abcdefabcdef\">Late</h1><p>Injected</p>").toBase64()
        + "</quillon>\r\n";
    const auto fetch = [&] {
        DialogAnswerer answer([](QWidget *dialog) {
            qobject_cast<QMessageBox *>(dialog)->button(QMessageBox::Yes)->click();
        });
        window->EngineIcerikGetirClick();
        (void)engine.linesUntil("ICERIK GETIR \r\n");
        EXPECT_TRUE(window->IcerikBekleniyor);
    };
    const auto text = [&] { return window->Editor->document()->toPlainText(); };

    // After the time-out.
    window->IcerikSuresiMs = 300;
    fetch();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IcerikBekleniyor; }, kWaitMs));
    engine.send(content + StatusFrame(1));
    ASSERT_TRUE(engine.waitStreamEnd());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->EngineDurum.PrompterHiz == 1; }, kWaitMs));
    EXPECT_FALSE(text().contains(QLatin1String("Injected")));

    // After an edit.
    window->IcerikSuresiMs = TAnaEkran::kIcerikSuresiMs;
    fetch();
    QTextCursor cursor(window->Editor->document());
    cursor.insertText(QStringLiteral("Edited "));
    EXPECT_FALSE(window->IcerikBekleniyor);
    engine.send(content + StatusFrame(2));
    ASSERT_TRUE(engine.waitStreamEnd());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->EngineDurum.PrompterHiz == 2; }, kWaitMs));
    EXPECT_FALSE(text().contains(QLatin1String("Injected")));
    EXPECT_TRUE(text().contains(QLatin1String("Edited ")));

    // In time and without an edit, the answer is taken.
    fetch();
    engine.send(content);
    ASSERT_TRUE(engine.waitStreamEnd());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return text().contains(QLatin1String("Injected")); }, kWaitMs));
}

// The password question is asked from the event loop: frames that arrive while it is open are
// handled.
TEST_F(HostileEngineTest, FramesAreHandledWhileThePasswordIsAsked)
{
    ASSERT_NO_FATAL_FAILURE(ConnectWindow());
    int seenWhileAsked = -1;
    DialogAnswerer answer([&](QWidget *dialog) {
        engine.send(StatusFrame(9));
        (void)QTest::qWaitFor([&] { return window->EngineDurum.PrompterHiz == 9; }, kWaitMs);
        seenWhileAsked = window->EngineDurum.PrompterHiz;
        dialog->close();
    });
    engine.send("<quillon komut=\"NET\" param=\"PAROLA\">-1</quillon>\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return answer.count == 1; }, kWaitMs));
    EXPECT_EQ(seenWhileAsked, 9);
}
