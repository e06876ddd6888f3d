/*
 * Drives a CommandServer over real loopback sockets and checks what reaches the engine, what comes
 * back and who is disconnected. A Peer sends lines, the server carries them out against
 * RecordingTarget, and the tests compare the calls noted there with the frames the peers read and
 * the lines LogCapture finds in the log. Sending does not wait for the server, so a test uses
 * barrier() or another wait before it looks at shared state; these waits also run the Qt event
 * loop. Tests that need other limits call start() again before they connect.
 */
#include "recordingtarget.h"

#include <common/TAyar.h>
#include <common/TProYardimci_Goruntu.h>
#include <common/TProYardimci_Gunluk.h>
#include <engine/TAyarEngine.h>
#include <engine/commandserver.h>

#include <support/tempdir.h>

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

constexpr int kWaitMs = 10000;

// A studio on loopback: writes raw bytes and cuts what arrives into frames at "</quillon>".
class Peer
{
public:
    // The from address is what the server will see, for the tests of the connection rules; null
    // leaves the choice to the system. Blocks until connected or timed out, and callers check
    // connected().
    explicit Peer(quint16 port, const QHostAddress &from = QHostAddress(),
                  const QHostAddress &to = QHostAddress(QHostAddress::LocalHost))
    {
        if (!from.isNull())
            m_socket.bind(from);
        m_socket.connectToHost(to, port);
        m_connected = m_socket.waitForConnected(kWaitMs);
        // Sends small lines at once instead of letting the system hold them back to join them
        // (Nagle's algorithm).
        m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }

    bool connected() const { return m_connected; }

    void send(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        // Hands the bytes to the system now, since write() alone may just queue them until the
        // event loop runs.
        m_socket.flush();
    }

    // The next whole frame (with its CR LF); empty when none arrives in time.
    QByteArray frame()
    {
        static const QByteArray kEnd = "</quillon>\r\n";
        qsizetype end = -1;
        (void)QTest::qWaitFor(
            [&] {
                // An arrival may hold part of a frame or several frames, so the bytes are gathered
                // in m_received and searched again.
                m_received += m_socket.readAll();
                end = m_received.indexOf(kEnd);
                return end >= 0;
            },
            kWaitMs);
        if (end < 0)
            return {};
        const QByteArray frame = m_received.left(end + kEnd.size());
        // Bytes after this frame stay for the next call.
        m_received.remove(0, frame.size());
        return frame;
    }

    // Every command sent before has been carried out once the content frame that ICERIK GETIR
    // asks for has come back: one client's lines are carried out in order.
    bool barrier()
    {
        send("ICERIK GETIR \r\n");
        // Looks at one frame only: a status or picture frame still unread in front of the answer
        // makes this false. The request also causes one repaint, which tests that count repaints
        // have to include.
        return frame().startsWith("<quillon komut=\"ICERIK\" param=\"YAZI\">");
    }

    bool waitClosed()
    {
        return QTest::qWaitFor(
            [&] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, kWaitMs);
    }

    bool isOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    // What has arrived and was not taken by frame(). The bytes stay in the buffer, so a second
    // call returns them again.
    QByteArray unread()
    {
        m_received += m_socket.readAll();
        return m_received;
    }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
    bool m_connected = false;
};

QByteArray Frame(const QByteArray &group, const QByteArray &sub, const QByteArray &body)
{
    return "<quillon komut=\"" + group + "\" param=\"" + sub + "\">" + body + "</quillon>\r\n";
}

// Needs a whole frame as frame() returns it. The body starts after the first '>', which works
// because the attribute values hold none.
QByteArray Body(const QByteArray &frame)
{
    const qsizetype start = frame.indexOf('>') + 1;
    return frame.mid(start, frame.size() - start - QByteArray("</quillon>\r\n").size());
}

// The program log in a private folder, read back message by message.
class LogCapture
{
public:
    // The logger is shared by the whole program, so the settings made here also apply to what the
    // server logs.
    LogCapture()
    {
        m_ayar.Program = TAyar::TProgram::Engine;
        m_ayar.LogAktif = true;
        m_ayar.DizinLog = m_dir.path() + u'/';
        TProYardimci::GunlukAyarla(m_ayar);
    }
    // Switches the shared logger off again, so later tests do not log to this folder. The body
    // runs before m_dir is destroyed, while the folder still exists.
    ~LogCapture()
    {
        m_ayar.LogAktif = false;
        TProYardimci::GunlukAyarla(m_ayar);
    }

    // The messages written since the last call, without their time stamps.
    QStringList take()
    {
        QFile file(m_dir.path()
                   + QStringLiteral("/Engine/QN %1.log")
                         .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM"))));
        QStringList messages;
        // A missing file counts as nothing logged yet, and the list stays empty.
        if (file.open(QIODevice::ReadOnly)) {
            const QStringList lines = QString::fromUtf8(file.readAll())
                                          .split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            // m_taken counts the lines handed out so far. A line is a time stamp, a tab and the
            // message; section() from 1 on keeps what follows the first tab.
            for (qsizetype i = m_taken; i < lines.size(); ++i)
                messages.append(lines[i].section(u'\t', 1));
            m_taken = lines.size();
        }
        return messages;
    }

private:
    testsupport::TempDir m_dir;
    TAyar m_ayar;
    qsizetype m_taken = 0;
};

class CommandServerTest : public ::testing::Test
{
protected:
    void SetUp() override { start({}); }

    // Makes a new server with the given limits on the same settings and target. Peers of the
    // server before it lose their connection, so tests call this before connect().
    void start(engine::ServerLimits limits)
    {
        // The old server goes first, so that two are not working with m_settings and m_target at
        // once.
        m_server.reset();
        m_settings.NetPort = 0;
        m_settings.NetAktif = false;
        m_settings.NetAdresKisitla = false;
        m_server = std::make_unique<engine::CommandServer>(m_settings, m_target, limits);
        const tessaris::Result<> listening = m_server->listen();
        ASSERT_TRUE(listening) << listening.error().toStdString();
    }

    std::unique_ptr<Peer> connect(const QHostAddress &from = QHostAddress())
    {
        auto peer = std::make_unique<Peer>(m_server->serverPort(), from);
        EXPECT_TRUE(peer->connected());
        return peer;
    }

    // A client can be connected on its own side before the server has accepted it, so tests wait
    // here before they rely on the server knowing it. The count must match exactly, which also
    // makes this fit for waiting until a client has left.
    bool waitForClients(qsizetype count)
    {
        return QTest::qWaitFor([&] { return m_server->clientAddresses().size() == count; },
                               kWaitMs);
    }

    TAyarEngine m_settings;
    RecordingTarget m_target;
    // Declared last and so destroyed first, while the settings and the target it works with still
    // exist.
    std::unique_ptr<engine::CommandServer> m_server;
};

// One command line without its CR LF and the exact calls it must cause, in order.
struct GroupCase
{
    const char *what;
    QByteArray line;
    QStringList calls;
    // False where no handler is found for the group: such a line is dropped without a repaint. An
    // unknown sub-command of a known group still repaints.
    bool repaints = true;
};

// Must stand above the table, because these objects are initialised in the order they are written
// and the table uses this one. The two bytes before "mit" are one UTF-8 letter, so a wrong
// decoding shows.
const QByteArray kScript = QByteArray("<h1 id=\"abcdefabcdef\">\xc3\x9cmit</h1>").toBase64();

// Worked values: 4294967551 is 2^32 + 255, of which the low 32 bits are ff. GIT KONUM 50 takes
// half of 4000 + 1080, which is 2540, and sets it as a negative position. The rest is compared
// with its blanks where noted: "1 " is not the 1 that EKRANBOS wants, and a colour number with a
// trailing blank gives 0.
const GroupCase kGroupCases[] = {
    {"ICERIK YAZI decodes Base64 and UTF-8",
     "ICERIK YAZI " + kScript,
     {QString::fromUtf8("BelgeMetinUygula:<h1 id=\"abcdefabcdef\">\xc3\x9cmit</h1>")}},
    {"ICERIK STIL",
     "ICERIK STIL " + QByteArray("body { x:1 }").toBase64(),
     {"BelgeStilUygula:body { x:1 }"}},
    {"ICERIK with an empty rest gives an empty text", "ICERIK YAZI ", {"BelgeMetinUygula:"}},
    {"ICERIK SIL", "ICERIK SIL ", {"BelgeMetinUygula:"}},
    {"ICERIK UYGULA", "ICERIK UYGULA ", {"IsaretciAyarla:"}},
    {"GORUNUM ZEMINRENK opaque black", "GORUNUM ZEMINRENK 4278190080", {"setPageColor:ff000000"}},
    {"GORUNUM ZEMINRENK -1 is opaque white", "GORUNUM ZEMINRENK -1", {"setPageColor:ffffffff"}},
    {"GORUNUM ZEMINRENK with a trailing blank is 0",
     "GORUNUM ZEMINRENK 4278190080 ",
     {"setPageColor:0"}},
    {"GORUNUM ZEMINRENK keeps the low 32 bits",
     "GORUNUM ZEMINRENK 4294967551",
     {"setPageColor:ff"}},
    {"PROMPT BASLAT", "PROMPT BASLAT ", {"PrompterBaslat:"}},
    {"PROMPT DURDUR", "PROMPT DURDUR ", {"PrompterDurdur:"}},
    {"PROMPT BASLADUR", "PROMPT BASLADUR ", {"HareketBaslaDur:"}},
    {"PROMPT HIZ", "PROMPT HIZ -7", {"SetPrompterHiz:-7"}},
    {"PROMPT SIFIRLA", "PROMPT SIFIRLA ", {"PrompterDurdur:", "SetPrompterKonum:0"}},
    {"an unknown sub-command does nothing but repaints", "PROMPT ZIPLA ", {}},
    {"GIT BAS", "GIT BAS ", {"BelgeBas:"}},
    {"GIT SON", "GIT SON ", {"BelgeSon:"}},
    {"GIT ONCEKI", "GIT ONCEKI ", {"HaberOnceki:"}},
    {"GIT SONRAKI", "GIT SONRAKI ", {"HaberSonraki:"}},
    {"GIT BASLIK", "GIT BASLIK story0000001", {"SetPrompterHiz:0", "SetPrompterKonum:-500"}},
    {"GIT BASLIK of a missing id goes to 1",
     "GIT BASLIK nothere",
     {"SetPrompterHiz:0", "SetPrompterKonum:1"}},
    {"GIT KONUM 50 of 4000 + 1080", "GIT KONUM 50", {"SetPrompterKonum:-2540"}},
    {"YAYIN MONITOR", "YAYIN MONITOR ", {"EkranMonitorTasi:"}},
    {"YAYIN EKRANBOS 1", "YAYIN EKRANBOS 1", {"EkranBosGir:"}},
    {"YAYIN EKRANBOS 0", "YAYIN EKRANBOS 0", {"EkranBosCik:"}},
    {"YAYIN EKRANBOS anything else", "YAYIN EKRANBOS 1 ", {"EkranBosCik:"}},
    {"SPOT YAZI keeps both blanks",
     "SPOT YAZI on  air ",
     {"SetSpotAktifKomut:YAZI", "setSpotClockRunning:0", "SetSpotYazi:on  air ", "setSpotVisible:1",
      "DoSpotGuncellendi:"}},
    {"SPOT SAAT",
     "SPOT SAAT ",
     {"SetSpotAktifKomut:SAAT", "SpotSaatTimer:", "setSpotClockRunning:1", "setSpotVisible:1",
      "DoSpotGuncellendi:"}},
    {"SPOT TARIH",
     "SPOT TARIH ",
     {"SetSpotAktifKomut:TARIH", "SpotSaatTimer:", "setSpotClockRunning:1", "setSpotVisible:1",
      "DoSpotGuncellendi:"}},
    {"SPOT SAYAC",
     "SPOT SAYAC 1:30",
     {"SetSpotAktifKomut:SAYAC", "SpotSayacBaslat:90", "SpotSaatTimer:", "setSpotClockRunning:1",
      "setSpotVisible:1", "DoSpotGuncellendi:"}},
    {"SPOT SAYAC without a number changes nothing on screen",
     "SPOT SAYAC x",
     {"DoSpotGuncellendi:"}},
    {"SPOT AL",
     "SPOT AL ",
     {"SetSpotAktifKomut:AL", "setSpotVisible:0", "setSpotClockRunning:0", "DoSpotGuncellendi:"}},
    {"SPOT with another sub-command only stores it",
     "SPOT FOO bar",
     {"SetSpotAktifKomut:FOO", "DoSpotGuncellendi:"}},
    {"TUS acts as the plain key", "TUS 32 CTRL", {"KeyDown:32"}},
    {"TUS with key code 0 does nothing", "TUS 0 ", {}},
    {"TUS with no number does nothing", "TUS x ", {}},
    {"PROGRAM PENCEREBUYUT has no effect", "PROGRAM PENCEREBUYUT ", {}},
    {"NET is no group of the engine", "NET PAROLA secret", {}, false},
    {"a lower-case group is ignored", "prompt BASLAT ", {}, false},
    {"a lower-case sub-command is unknown", "PROMPT baslat ", {}},
};

} // namespace

TEST_F(CommandServerTest, EveryGroupReachesTheEngine)
{
    auto peer = connect();
    // The rows share one connection and one target, so the calls are cleared and the repaint count
    // is taken anew for each.
    for (const GroupCase &c : kGroupCases) {
        SCOPED_TRACE(c.what);
        m_target.calls.clear();
        const int repaintsBefore = m_target.invalidations;
        peer->send(c.line + "\r\n");
        ASSERT_TRUE(peer->barrier());
        EXPECT_EQ(m_target.calls, c.calls);
        // The barrier itself repaints once.
        EXPECT_EQ(m_target.invalidations - repaintsBefore, (c.repaints ? 1 : 0) + 1);
        EXPECT_TRUE(peer->isOpen());
    }
}

TEST_F(CommandServerTest, PointerCommandsLayThePointerOutOnlyOnAChange)
{
    auto peer = connect();
    const struct
    {
        QByteArray line;
        bool laysOut;
        bool shown;
        bool right;
        int margin;
    } steps[] = {
        {"GORUNUM ISARETCI 2", true, true, true, 0},
        {"GORUNUM ISARETCI 2", false, true, true, 0},
        {"GORUNUM ISARETCI 1", true, true, false, 0},
        {"GORUNUM ISARETCI ", true, false, false, 0},
        {"GORUNUM ISARETCI x", false, false, false, 0},
        {"GORUNUM MARJIN  750 ", true, false, false, 500},
        {"GORUNUM MARJIN abc", true, false, false, 0},
        {"GORUNUM MARJIN -4", false, false, false, 0},
        {"GORUNUM MARJIN 20", true, false, false, 20},
    };
    // Each row starts from the settings the row before left. MARJIN 750 is cut to 500; abc reads
    // as 0, a change from 500; -4 is also held at 0, so nothing changes and the pointer is not
    // laid out again. ISARETCI 2 shows it on the right, 1 on the left, and an empty rest or x
    // hides it.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.line.toStdString());
        m_target.calls.clear();
        peer->send(step.line + "\r\n");
        ASSERT_TRUE(peer->barrier());
        EXPECT_EQ(m_target.calls, step.laysOut ? QStringList {"IsaretciAyarla:"} : QStringList {});
        EXPECT_EQ(m_settings.IsaretciGoster, step.shown);
        EXPECT_EQ(m_settings.IsaretciSagda, step.right);
        EXPECT_EQ(m_settings.IsaretciMarjin, step.margin);
    }
}

TEST_F(CommandServerTest, CursorJumpLinesTheMarkerUpWithTheArrowOrDoesNothing)
{
    auto peer = connect();
    peer->send("GIT IMLEC \r\n");
    ASSERT_TRUE(peer->barrier());
    // Until a cursor row is set there is no cursor to go to, and the command makes no call, not
    // even to stop the text.
    EXPECT_EQ(m_target.calls, QStringList());

    m_target.cursorRow = 900;
    peer->send("GIT IMLEC \r\n");
    ASSERT_TRUE(peer->barrier());
    // The speed is set to 0 before the jump, as GIT BASLIK does; otherwise the text would run on
    // from the new place.
    EXPECT_EQ(m_target.calls, QStringList({"SetPrompterHiz:0", "SetPrompterKonum:-600"}));
}

TEST_F(CommandServerTest, StatusGoesToEveryClientByteForByte)
{
    // The values with a half show the rounding, in which halves go to the even number: 2.5 gives
    // 2, 49.5 gives 50 and 123.5 gives 124.
    m_target.status.speed = 2.5;
    m_target.status.positionPercent = 49.5;
    // The quote has to be escaped in the frame, or it would end the attribute early.
    m_target.status.activeStory = "abc\"def";
    m_target.status.frameHeight = 1080;
    m_target.status.blockHeight = 4000.4;
    m_target.status.scrollOffset = 123.5;
    // Ready-made elements with their own CR; they go into the body as they are, without escaping.
    m_target.status.deviceElements
        = "<KUMANDAUSB Tip=\"3\" TurAd=\"Pedal\" Model=\"P\" Seri=\"9\"/>\r";
    const QByteArray expected = Frame(
        "DURUM", "BILGI",
        "<QUILLON>\r<DURUM PrompterHiz=\"2\" PrompterKonumOran=\"50\" "
        "PrompterAktifHaber=\"abc&quot;def\" YayinCerceveYuk=\"1080\" YayinKayanYuk=\"4000\" "
        "YayinKayanKonum=\"124\" /><KUMANDAUSB Tip=\"3\" TurAd=\"Pedal\" Model=\"P\" "
        "Seri=\"9\"/>\r</QUILLON>");

    auto first = connect();
    auto second = connect();
    // Both must be known to the server before the request, or the first would miss the frame.
    ASSERT_TRUE(waitForClients(2));
    for (const QByteArray &line :
         {QByteArray("DURUM BILGI"), QByteArray("DURUM"), QByteArray("DURUM ANYTHING at all")}) {
        SCOPED_TRACE(line.toStdString());
        // The sub-command makes no difference, not even when it is absent.
        second->send(line + "\r\n");
        EXPECT_EQ(first->frame(), expected);
        EXPECT_EQ(second->frame(), expected);
    }
}

TEST_F(CommandServerTest, ContentIsFetchedBackInLinesOf76ToTheAskerOnly)
{
    auto asker = connect();
    auto other = connect();
    // One copy is 11 bytes in UTF-8, so 30 copies are 330, which makes 440 Base64 characters: five
    // lines of 76 and one of 60.
    const QString script = QString::fromUtf8("<p>\xc3\xa7\xc3\xb6</p>").repeated(30);
    asker->send("ICERIK YAZI " + script.toUtf8().toBase64() + "\r\nICERIK GETIR \r\n");
    const QByteArray frame = asker->frame();
    ASSERT_TRUE(frame.startsWith("<quillon komut=\"ICERIK\" param=\"YAZI\">"));
    const QList<QByteArray> lines = Body(frame).split('\n');
    ASSERT_GT(lines.size(), 2);
    // The last line is left out: no line break follows it, so it has no CR.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_EQ(lines[i].size(), 77) << i; // 76 characters and the CR
    EXPECT_LE(lines.last().size(), 76);
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(Body(frame).replace("\r\n", ""))), script);

    // The other client's next frame is the answer to its own request.
    other->send("DURUM BILGI\r\n");
    EXPECT_TRUE(other->frame().startsWith("<quillon komut=\"DURUM\""));

    // The status frame the other client asked for is ahead of the content in the asker's stream
    // and has to be read first.
    asker->send("ICERIK SIL \r\nICERIK GETIR \r\n");
    EXPECT_TRUE(asker->frame().startsWith("<quillon komut=\"DURUM\"")); // the other's request
    EXPECT_EQ(asker->frame(), Frame("ICERIK", "YAZI", ""));
}

TEST_F(CommandServerTest, PictureFramesDecodeToTheAskedSize)
{
    m_target.picture = QImage(200, 100, QImage::Format_RGB32);
    m_target.picture.fill(Qt::darkCyan);
    auto peer = connect();
    const struct
    {
        QByteArray rest;
        QSize size;
    } cases[] = {{"50", {100, 50}}, {" 50 ", {100, 50}}, {"5", {20, 10}},   {"0", {200, 100}},
                 {"", {200, 100}},  {"250", {200, 100}}, {"x", {200, 100}}, {"75", {150, 75}}};
    // The number is a percentage of the 200 by 100 picture: 75 gives 150 by 75, 5 is raised to 10
    // and gives 20 by 10, and 0, 250, x and an empty rest give the full size.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rest.toStdString());
        m_target.calls.clear();
        peer->send("YAYIN GORUNTU " + c.rest + "\r\n");
        const QByteArray frame = peer->frame();
        ASSERT_TRUE(frame.startsWith("<quillon komut=\"YAYIN\" param=\"GORUNTU\">"));
        // Unlike the content frame, the picture's Base64 comes without line breaks.
        EXPECT_FALSE(Body(frame).contains('\n'));
        EXPECT_EQ(TProYardimci::GoruntuKodCoz(Body(frame)).size(), c.size);
        EXPECT_EQ(m_target.calls, QStringList({"RenderOutputPicture:0", "SetPrompterKonum:-120"}));
    }
}

TEST_F(CommandServerTest, ACommandThatFailsClosesThatClientOnly)
{
    LogCapture log;
    // Makes YAYIN EKRANBOS 1 fail although its line is well formed; the other lines below fail by
    // their number.
    m_target.blankScreenFails = true;
    auto bystander = connect();
    ASSERT_TRUE(waitForClients(1));
    // "PROMPT HIZ  5" has a rest of a blank and 5, which is not taken as a number here, while
    // GORUNUM MARJIN and YAYIN GORUNTU allow blanks around theirs.
    for (const QByteArray &line :
         {QByteArray("PROMPT HIZ abc"), QByteArray("PROMPT HIZ  5"), QByteArray("GIT KONUM 5x"),
          QByteArray("GIT KONUM "), QByteArray("YAYIN EKRANBOS 1")}) {
        SCOPED_TRACE(line.toStdString());
        auto failing = connect();
        ASSERT_TRUE(waitForClients(2));
        m_target.calls.clear();
        const int repaintsBefore = m_target.invalidations;
        // The line after the failing one is never carried out.
        failing->send(line + "\r\nPROMPT BASLAT \r\n");
        EXPECT_TRUE(failing->waitClosed());
        EXPECT_FALSE(m_target.calls.contains("PrompterBaslat:"));
        EXPECT_FALSE(m_target.calls.contains("SetPrompterHiz:5"));
        // Checked before the bystander's barrier, which causes a repaint of its own. The failing
        // command causes none.
        EXPECT_EQ(m_target.invalidations, repaintsBefore);
        ASSERT_TRUE(waitForClients(1));
        EXPECT_TRUE(bystander->barrier());
        EXPECT_TRUE(bystander->isOpen());
    }
    const QStringList messages = log.take();
    EXPECT_EQ(messages.filter("Command failed: ").size(), 5);
    EXPECT_TRUE(messages.contains("Client Disconnected: 127.0.0.1"));
}

TEST_F(CommandServerTest, OnlyCrLfEndsALine)
{
    auto peer = connect();
    // These lone LF bytes do not end the line, so DURUM BILGI and PROMPT DURDUR become part of the
    // rest of PROMPT BASLAT, which ignores it. The CR and the LF sent apart in the next two writes
    // form the one line end.
    peer->send("PROMPT BASLAT \nDURUM BILGI\n");
    peer->send("PROMPT DURDUR \r");
    peer->send("\n");
    // All of it is one PROMPT BASLAT line: no status frame comes before the barrier's answer.
    ASSERT_TRUE(peer->barrier());
    EXPECT_EQ(m_target.calls, QStringList({"PrompterBaslat:"}));
}

TEST_F(CommandServerTest, InvalidBase64IsLoggedAndIgnoredAndTheTextOnAirStays)
{
    LogCapture log;
    auto peer = connect();
    // Decoding is strict: QUJD is valid alone, but a CR after it or a = in the middle spoils the
    // whole text. Skipping the bad characters instead could put damaged text on air.
    for (const QByteArray &rest :
         {QByteArray("not base64!"), QByteArray("QUJD\r"), QByteArray("QU=JD")}) {
        SCOPED_TRACE(rest.toStdString());
        m_target.calls.clear();
        const int repaintsBefore = m_target.invalidations;
        peer->send("ICERIK YAZI " + rest + "\r\n");
        ASSERT_TRUE(peer->barrier());
        EXPECT_EQ(m_target.calls, QStringList());
        EXPECT_EQ(m_target.invalidations, repaintsBefore + 1); // the barrier's repaint only
        EXPECT_EQ(m_target.text, "Quillon Studio");
        EXPECT_TRUE(peer->isOpen());
    }
    EXPECT_EQ(log.take()
                  .filter(QStringLiteral(
                      "Command ignored, its text is not valid Base64: ICERIK YAZI (127.0.0.1)"))
                  .size(),
              3);
}

TEST_F(CommandServerTest, F1WhileTheSettingsWindowIsOpenBringsItForward)
{
    auto peer = connect();
    peer->send("TUS 112 \r\n");
    ASSERT_TRUE(peer->barrier());
    EXPECT_EQ(m_target.calls, QStringList({"KeyDown:112"}));

    m_target.calls.clear();
    // With the settings window open, key 112 raises that window in place of KeyDown, with or
    // without SHIFT; 113 still goes through.
    m_target.settingsOpen = true;
    peer->send("TUS 112 \r\nTUS 112 SHIFT\r\nTUS 113 \r\n");
    ASSERT_TRUE(peer->barrier());
    EXPECT_EQ(m_target.calls,
              QStringList({"raiseSettingsWindow:", "raiseSettingsWindow:", "KeyDown:113"}));
}

// A client cannot make the engine hold an endless line: past the cap it is closed, nothing of the
// line is carried out, and the others go on.
TEST_F(CommandServerTest, ALineBeyondTheCapClosesItsClient)
{
    engine::ServerLimits limits;
    limits.maxLineBytes = 4000;
    start(limits);
    auto bystander = connect();

    // 2991 bytes are 997 groups of three and make 3988 characters; with the 12 of the command that
    // is exactly 4000.
    const QByteArray atCap = "ICERIK YAZI " + QByteArray(2991, 'Q').toBase64();
    ASSERT_EQ(atCap.size(), 4000);
    auto fits = connect();
    fits->send(atCap + "\r\n");
    ASSERT_TRUE(fits->barrier());
    EXPECT_EQ(m_target.calls.size(), 1);

    m_target.calls.clear();
    auto endless = connect();
    ASSERT_TRUE(waitForClients(3));
    endless->send("ICERIK YAZI ");
    // No CR LF is sent, so the server has to act on the unfinished line, which could grow to 12 +
    // 10 * 1000 bytes. Sending stops when the peer sees its connection closed.
    for (int i = 0; i < 10 && endless->isOpen(); ++i)
        endless->send(QByteArray(1000, 'Q'));
    EXPECT_TRUE(endless->waitClosed());
    EXPECT_EQ(m_target.calls, QStringList());
    EXPECT_TRUE(bystander->barrier());
    EXPECT_TRUE(fits->barrier());

    // A complete line one byte over the cap is not carried out either.
    auto over = connect();
    // 14 + 3987 bytes are 4001. BASLAT ignores its rest, so without the cap this line would show
    // up as a call.
    over->send("PROMPT BASLAT " + QByteArray(3987, 'x') + "\r\n");
    EXPECT_TRUE(over->waitClosed());
    EXPECT_EQ(m_target.calls, QStringList());
}

// A client that asks for frames and never reads them is dropped once its unsent bytes pass the
// cap; the engine and a reading client go on.
TEST_F(CommandServerTest, AClientThatDoesNotReadIsDroppedPastTheUnsentCap)
{
    engine::ServerLimits limits;
    limits.maxUnsentBytes = 256 * 1024;
    start(limits);
    // 1 MiB of text makes about 1.4 million Base64 characters, so a single answer is already
    // larger than the cap of 256 KiB.
    m_target.text = QString(1 << 20, u'x');
    auto reader = connect();

    // A raw socket with a tiny receive window that is never read.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Set before connecting, as the window is announced during the handshake. With so little room
    // on the receiving side, the answers pile up in the server.
    const int window = 4096;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_server->serverPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The system completes the handshake for a listening socket by itself; the server takes the
    // client up later, in the event loop that waitForClients() runs.
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_TRUE(waitForClients(2));
    QByteArray requests;
    for (int i = 0; i < 40; ++i)
        requests += "ICERIK GETIR \r\n";
    ASSERT_EQ(::write(fd, requests.constData(), size_t(requests.size())), requests.size());

    EXPECT_TRUE(waitForClients(1));
    ::close(fd);

    // This one answer is over the cap too and still has to arrive whole, since its client reads.
    reader->send("ICERIK GETIR \r\n");
    const QByteArray own = reader->frame();
    EXPECT_EQ(QByteArray::fromBase64(Body(own).replace("\r\n", "")).size(), 1 << 20);
}

TEST(ConnectionPolicy, OnlyTheLiteralLoopbackIsLocal)
{
    using engine::ConnectionVerdict;
    const struct
    {
        const char *ip;
        bool aktif;
        bool kisitla;
        QStringList liste;
        ConnectionVerdict verdict;
    } cases[] = {
        {"127.0.0.1", false, true, {}, ConnectionVerdict::AcceptedLocal},
        {"127.0.0.2", false, false, {}, ConnectionVerdict::RejectedRemote},
        {"::1", false, false, {"::1"}, ConnectionVerdict::RejectedRemote},
        {"10.0.0.5", true, false, {}, ConnectionVerdict::Accepted},
        {"10.0.0.5", true, true, {}, ConnectionVerdict::RejectedNotListed},
        {"10.0.0.5", true, true, {"10.0.0.50", "10.0.0"}, ConnectionVerdict::RejectedNotListed},
        {"10.0.0.5", true, true, {"10.0.0.1", "10.0.0.5"}, ConnectionVerdict::Accepted},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ip);
        EXPECT_EQ(engine::connectionPolicy(c.ip, c.aktif, c.kisitla, c.liste), c.verdict);
    }
}

TEST(ConnectionPolicy, MappedIPv4AddressesAreWrittenDotted)
{
    EXPECT_EQ(engine::peerAddressText(QHostAddress("::ffff:127.0.0.1")), "127.0.0.1");
    EXPECT_EQ(engine::peerAddressText(QHostAddress("::ffff:10.1.2.3")), "10.1.2.3");
    EXPECT_EQ(engine::peerAddressText(QHostAddress("127.0.0.1")), "127.0.0.1");
    EXPECT_EQ(engine::peerAddressText(QHostAddress("::1")), "::1");
}

// Real connections from loopback addresses: 127.0.0.1 (arriving as a mapped IPv6 address on the
// dual-stack server) is local, 127.0.0.2 and ::1 are not.
TEST_F(CommandServerTest, ConnectionPolicyWithItsLogLines)
{
    LogCapture log;
    const bool ipv6 = QNetworkInterface::allAddresses().contains(QHostAddress::LocalHostIPv6);
    const struct
    {
        const char *from;
        bool aktif;
        bool kisitla;
        QStringList liste;
        QStringList messages;
    } cases[] = {
        {"127.0.0.1",
         false,
         true,
         {},
         {"Client Connected: 127.0.0.1", "Client Disconnected: 127.0.0.1"}},
        {"127.0.0.2",
         false,
         false,
         {"127.0.0.2"},
         {"Client Connecting: 127.0.0.2",
          "Client rejected! Remote connections are not allowed. (127.0.0.2)",
          "Client Disconnected: 127.0.0.2"}},
        {"127.0.0.2",
         true,
         true,
         {},
         {"Client Connecting: 127.0.0.2",
          "Client rejected! Only addresses specified in settings are allowed. (127.0.0.2)",
          "Client Disconnected: 127.0.0.2"}},
        {"127.0.0.2",
         true,
         true,
         {"127.0.0.20", "127.0.0.1"},
         {"Client Connecting: 127.0.0.2",
          "Client rejected! Only addresses specified in settings are allowed. (127.0.0.2)",
          "Client Disconnected: 127.0.0.2"}},
        {"127.0.0.2",
         true,
         true,
         {"127.0.0.2"},
         {"Client Connecting: 127.0.0.2", "Client Connected: 127.0.0.2",
          "Client Disconnected: 127.0.0.2"}},
        {"127.0.0.2",
         true,
         false,
         {},
         {"Client Connecting: 127.0.0.2", "Client Connected: 127.0.0.2",
          "Client Disconnected: 127.0.0.2"}},
        {"::1",
         false,
         false,
         {},
         {"Client Connecting: ::1", "Client rejected! Remote connections are not allowed. (::1)",
          "Client Disconnected: ::1"}},
        {"::1",
         true,
         true,
         {"::1"},
         {"Client Connecting: ::1", "Client Connected: ::1", "Client Disconnected: ::1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.from);
        const QHostAddress from(QString::fromLatin1(c.from));
        // A machine without the IPv6 loopback cannot make these connections, so their rows are
        // passed over.
        if (from.protocol() == QAbstractSocket::IPv6Protocol && !ipv6)
            continue;
        // The settings change under a running server, so it has to read them for each new
        // connection and not keep what it saw at the start.
        m_settings.NetAktif = c.aktif;
        m_settings.NetAdresKisitla = c.kisitla;
        m_settings.NetAdresListe = c.liste;
        const bool accepted = c.messages.contains(QStringLiteral("Client Connected: ") + c.from);
        {
            Peer peer(m_server->serverPort(), from,
                      from.protocol() == QAbstractSocket::IPv6Protocol ? from
                                                                       : QHostAddress::LocalHost);
            ASSERT_TRUE(peer.connected());
            if (accepted) {
                EXPECT_TRUE(peer.barrier());
                EXPECT_EQ(m_server->clientAddresses(), QStringList({c.from}));
            } else {
                EXPECT_TRUE(peer.waitClosed());
                EXPECT_EQ(peer.unread(), QByteArray()); // a rejected client receives nothing
            }
        }
        // The server has to notice the disconnect first, or its log line would be missing here and
        // turn up in the next row.
        ASSERT_TRUE(waitForClients(0));
        EXPECT_EQ(log.take(), c.messages);
    }
}

// A command that opens a modal window runs a nested event loop: the other clients go on, the
// asking client's next lines wait for the window to close, and a client that leaves meanwhile is
// freed only after its command has returned.
TEST_F(CommandServerTest, AModalWindowHoldsBackOnlyTheAskingClientsLines)
{
    auto asker = connect();
    auto other = connect();
    auto leaver = connect();
    ASSERT_TRUE(waitForClients(3));
    bool otherServed = false;
    bool leaverGone = false;
    // Runs inside the server's handling of a TUS line. The waits in it run a nested event loop, as
    // a modal window does.
    m_target.onKeyDown = [&](int key) {
        if (key == 112) {
            // While the settings window is open: the other client's lines are carried out...
            other->send("PROMPT BASLAT \r\n");
            // Succeeds only if the server goes on serving others while the asker's command has not
            // returned.
            otherServed = other->barrier();
            // ...the asker's next line is not...
            EXPECT_FALSE(m_target.calls.contains("PrompterDurdur:"));
        } else {
            // ...and a client whose own command opened a window may leave meanwhile.
            leaver.reset();
            // The leaver's own command is still running here. Its client has to be off the list
            // already, while what handles the command must last until it returns.
            leaverGone = waitForClients(2);
        }
    };
    asker->send("TUS 112 \r\nPROMPT DURDUR \r\n");
    ASSERT_TRUE(asker->barrier());
    EXPECT_TRUE(otherServed);
    // The asker's second line comes last: it was held until KeyDown returned, though it was sent
    // together with the first.
    EXPECT_EQ(m_target.calls, QStringList({"KeyDown:112", "PrompterBaslat:", "PrompterDurdur:"}));

    m_target.calls.clear();
    leaver->send("TUS 113 \r\nPROMPT DURDUR \r\n");
    // The flag is set inside the nested wait, so this waits until the leaver's command has really
    // got that far.
    ASSERT_TRUE(QTest::qWaitFor([&] { return leaverGone; }, kWaitMs));
    EXPECT_TRUE(asker->barrier());
    // The leaver's PROMPT DURDUR is missing, because its client had gone before that line's turn
    // came.
    EXPECT_EQ(m_target.calls, QStringList({"KeyDown:113"}));
    EXPECT_EQ(m_server->clientAddresses().size(), 2);
}

// A raw loopback connection to the server, for what QTcpSocket does not do: bytes and the close
// that follows them arriving together, or a small receive window that is never read.
class RawClient
{
public:
    // The window size has to be set before connecting to count in the handshake; 0 keeps the
    // system's own size.
    explicit RawClient(quint16 port, int receiveWindow = 0)
        : m_fd(::socket(AF_INET, SOCK_STREAM, 0))
    {
        if (receiveWindow > 0)
            ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &receiveWindow, sizeof receiveWindow);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    // sendAndClose() leaves -1 in m_fd, which keeps this from closing the same number twice; by
    // then it could belong to another socket.
    ~RawClient()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    bool connected() const { return m_connected; }

    // True only when the system took the whole of the bytes in one call; a part written counts as
    // failed and the remainder is not sent.
    bool send(const QByteArray &bytes)
    {
        return ::write(m_fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // The bytes and the end of the connection leave in one segment: corked, nothing is sent
    // until the close pushes it all out with the FIN.
    bool sendAndClose(const QByteArray &bytes)
    {
        // TCP_CORK is a Linux option. Closing is what ends the hold, so this object cannot send
        // again afterwards.
        const int on = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
        const bool sent = send(bytes);
        ::close(m_fd);
        m_fd = -1;
        return sent;
    }

private:
    int m_fd;
    bool m_connected = false;
};

// A client that sends its lines and closes at once is gone before any of them is carried out;
// the others go on.
TEST_F(CommandServerTest, LinesOfAClientThatClosedAreNotCarriedOut)
{
    auto bystander = connect();
    // 100 rounds of 48 bytes make 4800, little enough for one segment at the usual packet size of
    // the Linux loopback.
    QByteArray lines;
    for (int i = 0; i < 100; ++i)
        lines += "PROMPT BASLAT \r\nYAYIN GORUNTU 100\r\nDURUM BILGI\r\n";
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        RawClient leaving(m_server->serverPort());
        ASSERT_TRUE(leaving.connected());
        // The client has to be taken up first, or the wait for one client below could succeed at
        // once, before the server had seen this one at all.
        ASSERT_TRUE(waitForClients(2));
        ASSERT_TRUE(leaving.sendAndClose(lines));
        ASSERT_TRUE(waitForClients(1));
        EXPECT_TRUE(bystander->barrier());
        EXPECT_EQ(m_target.calls, QStringList());
    }
    EXPECT_EQ(bystander->unread(), QByteArray()); // no status frame was asked for
}

// One client's flood is carried out a slice at a time: a line another client sends after it is
// carried out long before the flood is through, and the flood is carried out whole, in order.
TEST_F(CommandServerTest, AFloodingClientLeavesTheOthersTheirTurn)
{
    auto flooding = connect();
    auto other = connect();
    ASSERT_TRUE(waitForClients(2));
    // The speeds repeat after 15 lines, so neighbouring lines differ and a lost, doubled or
    // swapped one shows in the comparison below.
    constexpr int kFlood = 3000;
    QByteArray flood;
    for (int i = 0; i < kFlood; ++i)
        flood += "PROMPT HIZ " + QByteArray::number(i % 15) + "\r\n";
    flooding->send(flood);
    other->send("GIT SON \r\n");
    ASSERT_TRUE(flooding->barrier());
    ASSERT_EQ(m_target.calls.size(), kFlood + 1);
    // GIT SON was sent after the 3000 lines, so an early place in the list shows that the server
    // changes between clients. The barrier adds no entry, which is why the count above is the
    // flood and one more.
    EXPECT_LT(m_target.calls.indexOf("BelgeSon:"), 200);
    // Taken out so that the index in the list is the number of the flood's line again.
    m_target.calls.removeOne("BelgeSon:");
    for (int i = 0; i < kFlood; ++i)
        ASSERT_EQ(m_target.calls[i], QStringLiteral("SetPrompterHiz:%1").arg(i % 15)) << i;
}

// Requests for pictures that come while the client's picture is being made: the latest waits in
// place of the earlier ones, so the client gets the first and the last, each at its size.
TEST_F(CommandServerTest, PictureRequestsThatWaitAreReplacedByTheLatest)
{
    m_target.picture = QImage(200, 100, QImage::Format_RGB32);
    m_target.picture.fill(Qt::darkCyan);
    auto peer = connect();
    // The first request is taken up at once. The 20 waits behind it and is replaced by the 30, so
    // the frames are 100 by 50 and 60 by 30. GIT SON must not be lost with the replaced request.
    peer->send("YAYIN GORUNTU 50\r\nYAYIN GORUNTU 20\r\nYAYIN GORUNTU 30\r\nGIT SON \r\n");
    QList<QSize> sizes;
    while (sizes.size() < 2) {
        const QByteArray frame = peer->frame();
        // An empty frame means that the wait ran out; the assertion ends the test instead of
        // looping on.
        ASSERT_FALSE(frame.isEmpty());
        ASSERT_TRUE(frame.startsWith("<quillon komut=\"YAYIN\" param=\"GORUNTU\">"));
        sizes.append(TProYardimci::GoruntuKodCoz(Body(frame)).size());
    }
    EXPECT_EQ(sizes, QList<QSize>({{100, 50}, {60, 30}}));
    ASSERT_TRUE(peer->barrier());
    // Two renderings for three requests: the replaced one is not rendered at all.
    EXPECT_EQ(m_target.calls.count("RenderOutputPicture:0"), 2);
    EXPECT_TRUE(m_target.calls.contains("BelgeSon:"));
}

// Many requests for the status in a short time give each client one frame per interval, as the
// engine stands when the frame is written; every client gets it.
TEST_F(CommandServerTest, StatusRequestsAreCoalescedAndTheLatestStatusIsSent)
{
    engine::ServerLimits limits;
    limits.statusIntervalMs = 2000;
    start(limits);
    std::vector<std::unique_ptr<Peer>> peers;
    for (int i = 0; i < 10; ++i)
        peers.push_back(connect());
    ASSERT_TRUE(waitForClients(10));
    QElapsedTimer elapsed;
    // Started before the first request, so the number of intervals worked out below cannot come
    // out too small.
    elapsed.start();
    m_target.status.speed = 3;
    for (auto &peer : peers)
        peer->send(QByteArray("DURUM BILGI\r\n").repeated(10));
    for (auto &peer : peers)
        EXPECT_TRUE(peer->frame().contains(" PrompterHiz=\"3\" "));
    // Requests left over wait for the next interval. The second frame shows 7, so its content is
    // made when it is written and not when it was asked for.
    m_target.status.speed = 7;
    for (auto &peer : peers)
        EXPECT_TRUE(peer->frame().contains(" PrompterHiz=\"7\" "));
    ASSERT_TRUE(peers.front()->barrier());
    // Nothing beyond one frame per interval begun.
    const qint64 intervals = elapsed.elapsed() / limits.statusIntervalMs + 1;
    // Two frames for each peer were read above. After 2100 ms, for example, 2100 / 2000 + 1 gives
    // 2 intervals, and no further frame may be there.
    for (auto &peer : peers)
        EXPECT_LE(peer->unread().count("<quillon komut=\"DURUM\""), intervals - 2);
}

// Past the cap on everything held for all clients, the client holding most is closed, with a log
// line; the others keep their connection and their lines.
TEST_F(CommandServerTest, PastTheCapOnAllClientsTheLargestIsDropped)
{
    LogCapture log;
    engine::ServerLimits limits;
    // 1048576 bytes. The two unfinished lines below are 266680 and 933348 bytes: each fits alone,
    // but together they make 1200028 and pass the cap.
    limits.maxHeldBytes = 1 << 20;
    start(limits);
    auto small = connect();
    auto large = connect();
    ASSERT_TRUE(waitForClients(2));
    const QByteArray smallText = QByteArray(200'000, 's');
    small->send("ICERIK YAZI " + smallText.toBase64());
    large->send("ICERIK YAZI " + QByteArray(700'000, 'l').toBase64());
    EXPECT_TRUE(large->waitClosed());
    // Neither line had its end so far, so both were held. The small client's line is completed
    // after the drop and must have lost nothing.
    small->send("\r\n");
    ASSERT_TRUE(small->barrier());
    EXPECT_EQ(m_target.calls, QStringList({"BelgeMetinUygula:" + QString::fromLatin1(smallText)}));
    // The pattern leaves the two numbers open, as they can depend on how much had arrived when the
    // cap was passed.
    EXPECT_EQ(log.take()
                  .filter(QRegularExpression("^Client dropped, it holds \\d+ of the \\d+ "
                                             "bytes held for all clients: 127.0.0.1$"))
                  .size(),
              1);
}
