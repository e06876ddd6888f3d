/*
 * Runs the MOS server TMosYonetim on local ports and talks to it the way a newsroom system does.
 * Most tests send raw UTF-16BE bytes through RawClient, compare the acknowledgements character by
 * character, and look at the messages that arrive through OnMosMesaj and at the lines logged. One
 * test lets a Node.js peer with a real MOS library run a whole rundown. The server's sockets live
 * in the test's own thread, so nothing is received or answered unless the event loop runs; that is
 * why the tests wait with qWaitFor or a signal spy and do not block.
 */
#include <common/TAyar.h>
#include <newsroom/TMosYonetim.h>
#include <newsroom/mosstorybody.h>

#include <support/tempdir.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

// No byte order mark is written, so encoded texts can be joined into one stream without a mark in
// the middle.
QByteArray Utf16Be(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16BE);
    return encoder.encode(text);
}

// The mosID is the one that settings() gives the server and the ncsID is the one that Ack()
// expects back, so the three have to be changed together.
QString Message(const QString &id, const QString &body = QStringLiteral("<heartbeat/>"))
{
    return QStringLiteral("<mos><mosID>PROMPTER</mosID><ncsID>NCS1</ncsID><messageID>") + id
        + QStringLiteral("</messageID>") + body + QStringLiteral("</mos>");
}

// The exact text of the answer, line breaks included. roId goes in just as the message had it,
// neither trimmed nor left out: a heartbeat has none and gets an empty roID element.
QString Ack(const QString &id, const QString &roId = {},
            const QString &status = QStringLiteral("OK"))
{
    return QStringLiteral("<mos>\r\n<mosID>PROMPTER</mosID>\r\n<ncsID>NCS1</ncsID>\r\n<messageID>")
        + id + QStringLiteral("</messageID>\r\n<roAck>\r\n<roID>") + roId
        + QStringLiteral("</roID>\r\n<roStatus>") + status
        + QStringLiteral("</roStatus>\r\n</roAck>\r\n</mos>\r\n");
}

// A newsroom system that writes raw UTF-16BE bytes, for what a MOS library cannot send.
class RawClient
{
public:
    bool connectTo(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        return m_socket.waitForConnected(10000);
    }

    void close() { m_socket.disconnectFromHost(); }

    void send(const QByteArray &bytes)
    {
        m_socket.write(bytes);
        // Hands the bytes to the system now, without waiting for the next turn of the event loop.
        m_socket.flush();
    }

    // Everything received, decoded, once Count acknowledgements have arrived.
    QString waitForAcks(int count)
    {
        (void)QTest::qWaitFor(
            [&] {
                // The count covers everything since the connection was made, so a second wait on
                // the same client has to ask for the total. On a timeout the text received so far
                // is returned, and the comparison in the test then shows what is missing.
                m_text += m_decoder.decode(m_socket.readAll());
                return m_text.count(QStringLiteral("</mos>")) >= count;
            },
            10000);
        return m_text;
    }

    bool waitForDisconnect()
    {
        return QTest::qWaitFor(
            [&] { return m_socket.state() == QAbstractSocket::UnconnectedState; }, 10000);
    }

private:
    QTcpSocket m_socket;
    // Kept between reads, because a read may end in the middle of a character and the decoder
    // remembers the half it has.
    QStringDecoder m_decoder {QStringConverter::Utf16BE};
    QString m_text;
};

class MosServer : public ::testing::Test
{
protected:
    void SetUp() override { start(settings()); }

    // Port 0 lets the system choose free ports, so tests cannot collide with each other or with a
    // running program; port() tells which ones were taken.
    static newsroom::MosSettings settings()
    {
        newsroom::MosSettings ayar;
        ayar.mosId = QStringLiteral("PROMPTER");
        ayar.listenAddress = QHostAddress(QHostAddress::LocalHost);
        ayar.portLower = 0;
        ayar.portUpper = 0;
        return ayar;
    }

    // A test may call this again for other settings. The new manager then replaces the old one,
    // which closes its connections and may still log into m_log, so clear the lists after this
    // call and not before.
    void start(const newsroom::MosSettings &ayar)
    {
        newsroom::MosLog log;
        log.gunlukYaz = [this](const QString &line) {
            m_log << line;
            return tessaris::Result<>();
        };
        log.logMos = [this](const QString &ip, const QString &title, const QString &xml) {
            // Looks m_dump up at each call, so a test can replace it while the server is running.
            return m_dump(ip, title, xml);
        };
        m_yonetim = std::make_unique<TMosYonetim>(ayar, log);
        QObject::connect(m_yonetim.get(), &TMosYonetim::OnMosMesaj, m_yonetim.get(),
                         [this](const TMosXml &xml) {
                             // The handler comes first, so a message is counted in m_messages only
                             // once it has been applied completely.
                             if (m_handler)
                                 m_handler(xml);
                             m_messages << xml;
                         });
        m_yonetim->SetSunucuAktif(true);
        ASSERT_TRUE(m_yonetim->SunucuAktif());
        // The ASSERTs leave only this function when they fail, not the test that called it.
        ASSERT_NE(port(skUpper), 0);
    }

    quint16 port(TMosSunucuKatman katman) const { return m_yonetim->SunucuPort(katman); }

    QStringList types() const
    {
        QStringList types;
        for (const TMosXml &xml : m_messages)
            types << xml.VeriTur;
        return types;
    }

    // Waits for at least that many; a test that must rule out extra messages checks the size
    // itself afterwards.
    bool waitForMessages(int count)
    {
        return QTest::qWaitFor([&] { return m_messages.size() >= count; }, 10000);
    }

    QList<TMosXml> m_messages;
    QStringList m_log;
    // Empty unless a test sets it. It runs inside the server's signal, so whatever it waits for
    // happens while the message is being applied.
    std::function<void(const TMosXml &)> m_handler;
    std::function<tessaris::Result<>(const QString &, const QString &, const QString &)> m_dump
        = [](const QString &, const QString &, const QString &) { return tessaris::Result<>(); };
    std::unique_ptr<TMosYonetim> m_yonetim; // last: it logs into the members above as it closes
};

} // namespace

TEST_F(MosServer, AcknowledgesByteForByteAndHandsTheMessageOn)
{
    RawClient client;
    ASSERT_TRUE(client.connectTo(port(skUpper)));
    // The roID has blanks around it on purpose: the newsroom system compares what comes back, so
    // they have to return unchanged.
    client.send(Utf16Be(Message(
        QStringLiteral("7"),
        QStringLiteral("<roStorySend><roID> R 1 </roID><storyID>S</storyID></roStorySend>"))));
    EXPECT_EQ(client.waitForAcks(1), Ack(QStringLiteral("7"), QStringLiteral(" R 1 ")));
    ASSERT_TRUE(waitForMessages(1));
    EXPECT_EQ(m_messages[0].VeriTur, QStringLiteral("roStorySend"));
    EXPECT_EQ(m_messages[0].VeriRoID, QStringLiteral(" R 1 "));
    // Every message carries the port it came in on, upper or lower.
    EXPECT_EQ(m_messages[0].SunucuKatman, skUpper);
    EXPECT_TRUE(m_log.contains(QStringLiteral("MOS: Connected Upper: 127.0.0.1")));
}

TEST_F(MosServer, DecodesAMessageSentOneByteAtATime)
{
    RawClient client;
    ASSERT_TRUE(client.connectTo(port(skLower)));
    const QString slug = QString::fromUtf8("Çağ 😀");
    const QByteArray bytes = Utf16Be(Message(QStringLiteral("1"),
                                             QStringLiteral("<roCreate><roID>R</roID><roSlug>")
                                                 + slug + QStringLiteral("</roSlug></roCreate>")));
    for (char byte : bytes) {
        client.send(QByteArray(1, byte));
        // Lets the server read between two bytes, so that characters and tags really arrive in
        // pieces.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(client.waitForAcks(1), Ack(QStringLiteral("1"), QStringLiteral("R")));
    ASSERT_TRUE(waitForMessages(1));
    EXPECT_EQ(m_messages[0].MainElementValue(QStringLiteral("roSlug")), slug);
    EXPECT_EQ(m_messages[0].SunucuKatman, skLower);
}

TEST_F(MosServer, HandlesTwoMessagesOfOneWriteInOrder)
{
    RawClient client;
    ASSERT_TRUE(client.connectTo(port(skUpper)));
    // The text around the messages and the stray "</mos>" are dropped without an answer; an
    // acknowledgement for them would break the comparison below.
    client.send(Utf16Be(QStringLiteral("noise ") + Message(QStringLiteral("1"))
                        + QStringLiteral("</mos> between ") + Message(QStringLiteral("2"))
                        + QStringLiteral(" after")));
    EXPECT_EQ(client.waitForAcks(2), Ack(QStringLiteral("1")) + Ack(QStringLiteral("2")));
    ASSERT_TRUE(waitForMessages(2));
    EXPECT_EQ(m_messages.size(), 2);
    EXPECT_EQ(m_messages[0].VeriMsgID, QStringLiteral("1"));
    EXPECT_EQ(m_messages[1].VeriMsgID, QStringLiteral("2"));
}

TEST_F(MosServer, HeartbeatsAreAcknowledgedButNotDumped)
{
    // The settings are changed while the server runs, so logging has to take effect without a
    // restart.
    m_yonetim->SetAyar([] {
        auto ayar = settings();
        ayar.logging = true;
        return ayar;
    }());
    QStringList dumped;
    m_dump = [&](const QString &ip, const QString &title, const QString &) {
        dumped << ip + u' ' + title;
        return tessaris::Result<>();
    };
    RawClient client;
    ASSERT_TRUE(client.connectTo(port(skLower)));
    client.send(Utf16Be(
        Message(QStringLiteral("1"), QStringLiteral("<heartbeat><time>x</time></heartbeat>"))
        + Message(QStringLiteral("2"), QStringLiteral("<roReq><roID>R</roID></roReq>"))));
    EXPECT_EQ(client.waitForAcks(2), Ack(QStringLiteral("1")) + Ack("2", "R"));
    ASSERT_TRUE(waitForMessages(2));
    EXPECT_EQ(types(), QStringList({"heartbeat", "roReq"}));
    // The type tag serves as the title of the dump. The heartbeat was answered and handed on like
    // the other message but leaves no entry here.
    EXPECT_EQ(dumped, QStringList({"127.0.0.1 roReq"}));
}

TEST_F(MosServer, AFailingDumpNeverPreventsTheAcknowledgement)
{
    m_yonetim->SetAyar([] {
        auto ayar = settings();
        ayar.logging = true;
        return ayar;
    }());
    // Covers both ways a dump can fail, a returned failure and an exception. The titles end in a
    // slash because the type of an empty element keeps it.
    m_dump = [&](const QString &, const QString &title, const QString &) -> tessaris::Result<> {
        if (title == QLatin1String("thrown/"))
            throw std::runtime_error("disk gone");
        if (title == QLatin1String("failed/"))
            return tessaris::failure(QStringLiteral("disk full"));
        return {};
    };
    RawClient client;
    ASSERT_TRUE(client.connectTo(port(skUpper)));
    client.send(Utf16Be(Message(QStringLiteral("1"), QStringLiteral("<failed/>"))
                        + Message(QStringLiteral("2"), QStringLiteral("<thrown/>"))
                        + Message(QStringLiteral("3"), QStringLiteral("<ok/>"))));
    EXPECT_EQ(client.waitForAcks(3),
              Ack(QStringLiteral("1")) + Ack(QStringLiteral("2")) + Ack(QStringLiteral("3")));
    ASSERT_TRUE(waitForMessages(3));
    EXPECT_EQ(types(), QStringList({"failed/", "thrown/", "ok/"}));
    // Both failures end up in the log in the same form, and the third message adds nothing.
    EXPECT_EQ(m_log.filter(QStringLiteral("MOS: Message Log Exception: ")),
              QStringList({"MOS: Message Log Exception: disk full",
                           "MOS: Message Log Exception: disk gone"}));
}

namespace {

// The program log and the MOS dumps written into a private log folder for one test.
class MosServerWithLogs : public ::testing::Test
{
protected:
    // Resets the log settings, which are global to the program. This runs before the members are
    // destroyed, so the settings no longer point into m_dir when that folder goes.
    ~MosServerWithLogs() override { TProYardimci::GunlukAyarla(TAyar()); }

    void startWithLogFolder(const QString &folder)
    {
        TAyar record;
        record.LogAktif = true;
        record.Program = TAyar::TProgram::Studio;
        record.DizinLog = folder;
        // Has to happen before the server starts, so that its first lines already go to the
        // private folder.
        TProYardimci::GunlukAyarla(record);
        newsroom::MosSettings ayar;
        ayar.listenAddress = QHostAddress(QHostAddress::LocalHost);
        ayar.portLower = 0;
        ayar.portUpper = 0;
        ayar.logging = true;
        // This MosLog has no callbacks set, so what the server logs goes to the program's own log
        // files, which the tests then look for.
        m_yonetim = std::make_unique<TMosYonetim>(ayar, newsroom::MosLog());
        m_yonetim->SetSunucuAktif(true);
        ASSERT_TRUE(m_yonetim->SunucuAktif());
    }

    // Searches subfolders too and returns bare names, so a test need not know how the logs are
    // arranged below sub.
    QStringList files(const QString &sub) const
    {
        QStringList found;
        QDirIterator it(m_dir.filePath(QStringLiteral("Logs/")) + sub, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << QFileInfo(it.next()).fileName();
        return found;
    }

    testsupport::TempDir m_dir;
    // Declared after the folder and so destroyed before it: the server is closed while the folder
    // still exists.
    std::unique_ptr<TMosYonetim> m_yonetim;
};

} // namespace

TEST_F(MosServerWithLogs, DumpsMessagesWhateverTheirTypeTag)
{
    startWithLogFolder(m_dir.filePath(QStringLiteral("Logs/")));
    // Longer than the 255 characters that common file systems allow in a name, so the tag cannot
    // be used as it is.
    const QString longType = QString(300, u'x');
    RawClient client;
    ASSERT_TRUE(client.connectTo(m_yonetim->SunucuPort(skUpper)));
    client.send(Utf16Be(
        Message(QStringLiteral("1"), u'<' + longType + QStringLiteral(">v</") + longType + u'>')
        + Message(QStringLiteral("2"), QStringLiteral("<a\\b/c:d>v</a\\b/c:d>"))
        + Message(QStringLiteral("3"), QStringLiteral("<heartbeat><time>t</time></heartbeat>"))));
    EXPECT_EQ(client.waitForAcks(3),
              Ack(QStringLiteral("1")) + Ack(QStringLiteral("2")) + Ack(QStringLiteral("3")));
    const QStringList dumps = files(QStringLiteral("Mos/"));
    // Two of the three messages, since heartbeats are not dumped.
    ASSERT_EQ(dumps.size(), 2) << dumps.join(u'\n').toStdString();
    for (const QString &name : dumps)
        EXPECT_LT(name.size(), 255) << name.toStdString();
    // However many lines were logged, they share a single program log file.
    EXPECT_EQ(files(QStringLiteral("Studio/")).size(), 1);
}

TEST_F(MosServerWithLogs, AnUnwritableLogFolderNeverPreventsTheAcknowledgement)
{
    // A file where the log folder should be: no dump and no log line can be written.
    startWithLogFolder(m_dir.write(QStringLiteral("blocked"), "x") + u'/');
    RawClient client;
    ASSERT_TRUE(client.connectTo(m_yonetim->SunucuPort(skLower)));
    client.send(
        Utf16Be(Message(QStringLiteral("1"), QStringLiteral("<roReq><roID>R</roID></roReq>"))));
    EXPECT_EQ(client.waitForAcks(1), Ack(QStringLiteral("1"), QStringLiteral("R")));
}

TEST_F(MosServer, RefusesMessagesPastTheLimitsWithANackAndTheConnectionGoesOn)
{
    const QString ro = QStringLiteral("<roCreate><roID>R</roID>");
    QString elements;
    // The "<=" makes one element more than the limit, even before the identifiers that Message()
    // adds.
    for (int i = 0; i <= TMosYonetim::kEnCokOge; ++i)
        elements += QStringLiteral("<e/>");
    struct Case
    {
        const char *what;
        QString message;
        QString roId;
        const char *logged;
    };
    const Case cases[] = {
        {"a message longer than the limit",
         Message(QStringLiteral("long"), ro + QString(4000, u'x') + QStringLiteral("</roCreate>")),
         QStringLiteral("R"), "MOS: Message Refused: 127.0.0.1 (longer than 1000 characters)"},
        {"more elements than a message may have", Message(QStringLiteral("many"), elements),
         QString(), "MOS: Message Refused: 127.0.0.1 (more than 10000 elements)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto ayar = settings();
        // Gives the small limit to the first case only. The second has 10001 elements of four
        // characters each, about 40000 in all, and must be refused for its elements and not for
        // its length.
        if (c.message.size() < 10000)
            ayar.maxBufferChars = 1000;
        start(ayar);
        // Clears what the previous case's server logged as it was replaced, or the check for "MOS:
        // Disconnected" below could find its lines.
        m_log.clear();
        m_messages.clear();
        RawClient client;
        ASSERT_TRUE(client.connectTo(port(skUpper)));
        // The NACK echoes the refused message's identifiers; the next message is answered and
        // handed on as ever.
        client.send(Utf16Be(c.message + Message(QStringLiteral("next"))));
        // Takes the text between the first "<messageID>" and the closing tag after it, "long" or
        // "many".
        const QString refusedId = c.message.section(QStringLiteral("<messageID>"), 1)
                                      .section(QStringLiteral("</messageID>"), 0, 0);
        // The roID comes back in the first case because it stands within the part that was held
        // before the limit was passed. The second message has no running order and so no roID.
        EXPECT_EQ(client.waitForAcks(2),
                  Ack(refusedId, c.roId, QStringLiteral("NACK")) + Ack(QStringLiteral("next")));
        // The first message to arrive must be "next": a refused one is answered but not handed on.
        ASSERT_TRUE(waitForMessages(1));
        EXPECT_EQ(m_messages.size(), 1);
        EXPECT_EQ(m_messages[0].VeriMsgID, u"next");
        EXPECT_EQ(m_log.filter(QLatin1String(c.logged)).size(), 1)
            << m_log.join(u'\n').toStdString();
        EXPECT_TRUE(m_log.filter(QStringLiteral("MOS: Disconnected")).isEmpty());
    }

    // Two connections whose unfinished messages together pass what all may hold: the one that
    // goes past it is refused, the other is answered.
    auto ayar = settings();
    ayar.maxBufferChars = 1000;
    // Without the identifier a part has 894 characters, so one is 899 long and the other 900. Each
    // stays below 1000, but together they make 1799 and pass 1500.
    ayar.maxHeldChars = 1500;
    start(ayar);
    m_log.clear();
    RawClient first, second;
    ASSERT_TRUE(first.connectTo(port(skUpper)));
    ASSERT_TRUE(second.connectTo(port(skLower)));
    const QString part = QStringLiteral("<mos><mosID>PROMPTER</mosID><ncsID>NCS1</ncsID>"
                                        "<messageID>%1</messageID><roCreate><roID>R</roID>")
        + QString(800, u'x');
    // Its heartbeat answered, the first connection's half message has been read with it.
    first.send(Utf16Be(Message(QStringLiteral("ping")) + part.arg(QStringLiteral("first"))));
    EXPECT_EQ(first.waitForAcks(1), Ack(QStringLiteral("ping")));
    second.send(Utf16Be(part.arg(QStringLiteral("second"))));
    // The refusal must be in the log before the first message is completed. Otherwise the first
    // might be finished and released early, leaving room enough for the second.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !m_log.filter(QStringLiteral("characters)")).isEmpty(); }, 10000));
    first.send(Utf16Be(QStringLiteral("</roCreate></mos>")));
    second.send(Utf16Be(QStringLiteral("</roCreate></mos>")));
    EXPECT_EQ(first.waitForAcks(2),
              Ack(QStringLiteral("ping")) + Ack(QStringLiteral("first"), QStringLiteral("R")));
    // Once the rest of the refused message has come, its answer carries the identifiers from its
    // own head, so the sender can tell which message was turned down.
    EXPECT_EQ(second.waitForAcks(1),
              Ack(QStringLiteral("second"), QStringLiteral("R"), QStringLiteral("NACK")));
    // Logged once for the refused message, not again for every read that follows.
    EXPECT_EQ(m_log
                  .filter(QStringLiteral("MOS: Message Refused: 127.0.0.1 (the MOS connections "
                                         "hold more than 1500 characters)"))
                  .size(),
              1)
        << m_log.join(u'\n').toStdString();
}

TEST_F(MosServer, MalformedMessagesAreAnsweredAndTheServerGoesOn)
{
    // Each of these stands between a proper pair of "<mos>" tags, so each counts as a message and
    // gets an OK, even the empty one.
    const QString bodies[] = {
        "",
        "<",
        ">",
        "<a>",
        "</x>",
        "<a</a>>",
        "< >",
        "<></>",
        "<roCreate><roID></roCreate>",
        QStringLiteral("<a>") + QChar(0xD800) + QStringLiteral("</a><") + QChar(0xDC00) + u'>',
        "<roElementAction operation=\"MOVE\"",
    };
    RawClient client;
    ASSERT_TRUE(client.connectTo(port(skUpper)));
    QByteArray bytes;
    // Everything goes out in one write, so a message that upset the cutting would also cost the
    // ones behind it their answers.
    for (const QString &body : bodies)
        bytes += Utf16Be(QStringLiteral("<mos>") + body + QStringLiteral("</mos>"));
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    bytes += QByteArray("\xD8\x00\x3C\x00", 4); // a lone surrogate and a byte-swapped "<"
    bytes += Utf16Be(Message(QStringLiteral("last")));
    client.send(bytes);
    const QString acks = client.waitForAcks(int(std::size(bodies)) + 1);
    EXPECT_EQ(acks.count(QStringLiteral("<roStatus>OK</roStatus>")), int(std::size(bodies)) + 1);
    // The last message is well formed and shows that the server has found its way back after the
    // bad bytes.
    EXPECT_TRUE(acks.endsWith(Ack(QStringLiteral("last"))));
}

TEST_F(MosServer, AppliesOneMessageAtATimeWhenTheHandlerWaits)
{
    // The studio may run an event loop while it applies a message (a message box); messages
    // arriving meanwhile on other connections wait until it returns.
    int depth = 0;
    // The deepest nesting seen; a second call of the handler inside the first would make it 2.
    int maxDepth = 0;
    RawClient second;
    ASSERT_TRUE(second.connectTo(port(skLower)));
    m_handler = [&](const TMosXml &xml) {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (xml.VeriMsgID == QLatin1String("1")) {
            // Sent from inside the handler, so this message arrives while the first is still being
            // applied.
            second.send(Utf16Be(Message(QStringLiteral("2"))));
            // Until the server's socket for the second connection holds that message.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    // The sockets are children of the manager. Bytes that have arrived but lie
                    // unread show that the server has noticed the second connection and leaves it
                    // waiting.
                    for (const QTcpSocket *socket : m_yonetim->findChildren<QTcpSocket *>()) {
                        if (socket->localPort() == port(skLower) && socket->bytesAvailable() > 0)
                            return true;
                    }
                    return false;
                },
                10000));
        }
        --depth;
    };
    RawClient first;
    ASSERT_TRUE(first.connectTo(port(skUpper)));
    first.send(Utf16Be(Message(QStringLiteral("1"))));
    // The second message comes without a new send, so the server itself has to return to the
    // waiting socket when the handler is done.
    ASSERT_TRUE(waitForMessages(2));
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(m_messages[0].VeriMsgID, QStringLiteral("1"));
    EXPECT_EQ(m_messages[1].VeriMsgID, QStringLiteral("2"));
}

TEST_F(MosServer, HandsOnWhatAPeerSentBeforeItClosed)
{
    RawClient second;
    ASSERT_TRUE(second.connectTo(port(skLower)));
    m_handler = [&](const TMosXml &xml) {
        if (xml.VeriMsgID != QLatin1String("1"))
            return;
        // While the first message is applied, the second connection sends one and closes.
        second.send(Utf16Be(Message(QStringLiteral("2"))));
        // The peer is gone before its message has been applied, so the server cannot rely on a
        // later read to remind it of the data.
        second.close();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return m_log.contains(QStringLiteral("MOS: Connected Lower: 127.0.0.1"))
                    && m_yonetim->findChildren<QTcpSocket *>().size() == 2
                    && std::all_of(m_yonetim->findChildren<QTcpSocket *>().cbegin(),
                                   m_yonetim->findChildren<QTcpSocket *>().cend(),
                                   [&](const QTcpSocket *socket) {
                                       return socket->localPort() != port(skLower)
                                           || socket->state() == QAbstractSocket::UnconnectedState;
                                   });
            },
            10000));
    };
    RawClient first;
    ASSERT_TRUE(first.connectTo(port(skUpper)));
    first.send(Utf16Be(Message(QStringLiteral("1"))));
    ASSERT_TRUE(waitForMessages(2));
    // The closed connection does not take its message along: it is handed on after the first.
    EXPECT_EQ(m_messages[1].VeriMsgID, QStringLiteral("2"));
    // One line, for the second connection; the first is still open.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return m_log.filter(QStringLiteral("MOS: Disconnected: ")).size() == 1; }, 10000));
}

TEST_F(MosServer, StoppingClosesConnectionsAndStartingAgainListens)
{
    RawClient client;
    ASSERT_TRUE(client.connectTo(port(skUpper)));
    client.send(Utf16Be(Message(QStringLiteral("1"))));
    // Once the answer is there, the server is known to have accepted this connection, so stopping
    // has something to close.
    client.waitForAcks(1);
    m_yonetim->SetSunucuAktif(false);
    EXPECT_FALSE(m_yonetim->SunucuAktif());
    EXPECT_TRUE(client.waitForDisconnect());
    m_yonetim->SetSunucuAktif(true);
    EXPECT_TRUE(m_yonetim->SunucuAktif());

    RawClient again;
    // The port is asked for again, since with port 0 the restarted server may listen on a
    // different one.
    ASSERT_TRUE(again.connectTo(port(skLower)));
    again.send(Utf16Be(Message(QStringLiteral("2"))));
    EXPECT_EQ(again.waitForAcks(1), Ack(QStringLiteral("2")));
    // Closing the program with a connection open and a message half received.
    again.send(Utf16Be(QStringLiteral("<mos><mosID>")));
    // Gives the server a chance to read the half message, so that it is destroyed while holding
    // one.
    QCoreApplication::processEvents();
    // Destroying the manager must close the connection too, without a SetSunucuAktif(false) before
    // it.
    m_yonetim.reset();
    EXPECT_TRUE(again.waitForDisconnect());
}

TEST_F(MosServer, APortInUseLeavesTheServerStoppedAndLogsIt)
{
    auto ayar = settings();
    // The fixture's server already listens on this port, so the second manager cannot have it; its
    // upper port stays free to choose.
    ayar.portLower = port(skLower);
    QStringList lines;
    newsroom::MosLog log;
    log.gunlukYaz = [&](const QString &line) {
        lines << line;
        return tessaris::Result<>();
    };
    TMosYonetim other(ayar, log);
    other.SetSunucuAktif(true);
    EXPECT_FALSE(other.SunucuAktif());
    // One port that cannot be opened stops the whole server, so the upper port is not left
    // listening on its own.
    EXPECT_EQ(other.SunucuPort(skUpper), 0);
    EXPECT_EQ(lines.filter(QStringLiteral("MOS: Server Exception: ")).size(), 1);
}

TEST_F(MosServer, ANewsroomSystemRunsARundown)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    ASSERT_FALSE(node.isEmpty()) << "Node.js is missing (scripts/bootstrap installs it)";
    ASSERT_TRUE(
        QDir(QStringLiteral(MOS_PEER_DIR "node_modules/@mos-connection/connector")).exists())
        << "the MOS peer is not installed: run npm ci in tests/newsroom/peer (scripts/test does)";

    QProcess peer;
    // The peer gets the lower port, the upper port and the MOS ID as its arguments, in this order.
    peer.start(node,
               {QStringLiteral(MOS_PEER_DIR "mospeer.js"), QString::number(port(skLower)),
                QString::number(port(skUpper)), QStringLiteral("PROMPTER")});
    ASSERT_TRUE(peer.waitForStarted());
    QSignalSpy finished(&peer, &QProcess::finished);
    // The spy's wait keeps the event loop running, and the server needs that to answer the peer.
    // QProcess::waitForFinished() would block this thread, and the two would wait for each other.
    ASSERT_TRUE(finished.wait(60000)) << "the peer did not finish";
    const QByteArray errors = peer.readAllStandardError();
    // Checked before the output is read, so that an error in the peer shows its own message and
    // not just a list of missing steps.
    ASSERT_EQ(peer.exitCode(), 0) << errors.toStdString();

    QStringList steps;
    // The peer prints one JSON object per line, with the name of the step and the acknowledgement
    // its library parsed.
    for (const QByteArray &line : peer.readAllStandardOutput().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject reply = QJsonDocument::fromJson(line).object();
        steps << reply.value("step").toString();
        const QString ack
            = QString::fromUtf8(QJsonDocument(reply.value("ack").toObject()).toJson());
        EXPECT_TRUE(ack.contains(QStringLiteral("RO1"))) << ack.toStdString();
        EXPECT_TRUE(ack.contains(QStringLiteral("OK"))) << ack.toStdString();
    }
    EXPECT_EQ(steps,
              QStringList({"roCreate", "roStorySend", "INSERT", "DELETE", "MOVE", "roDelete"}));

    QList<TMosXml> ro;
    for (const TMosXml &xml : std::as_const(m_messages)) {
        // Heartbeats are left out because the peer may send them in between, and they would shift
        // the indexes used below.
        if (xml.VeriTur != QLatin1String("heartbeat"))
            ro << xml;
    }
    // An ASSERT, since the lines below index the list up to 5.
    ASSERT_EQ(ro.size(), 6);
    const QString expectedTypes[] = {"roCreate",        "roStorySend",     "roElementAction",
                                     "roElementAction", "roElementAction", "roDelete"};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ro[i].VeriTur, expectedTypes[i]);
        EXPECT_EQ(ro[i].VeriRoID, QStringLiteral("RO1"));
        EXPECT_EQ(ro[i].VeriMosID, QStringLiteral("PROMPTER"));
        EXPECT_EQ(ro[i].VeriNcsID, QStringLiteral("NCS1"));
        EXPECT_FALSE(ro[i].VeriMsgID.isEmpty());
        // Running-order messages belong on the upper port, although the peer knows both.
        EXPECT_EQ(ro[i].SunucuKatman, skUpper);
    }
    // The value is the raw text of the element, so "&amp;" is not turned back into "&".
    EXPECT_EQ(ro[0].MainElementValue(QStringLiteral("roSlug")),
              QString::fromUtf8("6PM &amp; Çağ 😀"));
    const QStringList stories = ro[0].MainElementBlocks(QStringLiteral("story"));
    ASSERT_EQ(stories.size(), 2);
    EXPECT_TRUE(stories[0].contains(QStringLiteral("<storyID>S1</storyID>")));
    EXPECT_TRUE(stories[0].contains(QStringLiteral("<storyNum>A01</storyNum>")));
    EXPECT_EQ(ro[1].MainElementValue(QStringLiteral("storyID")), QStringLiteral("S1"));
    const QString html = MosStoryToPrompterHtml(ro[1].MainElementValue(QStringLiteral("storyBody")),
                                                newsroom::MosSettings());
    // The camera instruction of the story body becomes a comment paragraph of its own ahead of the
    // spoken text.
    EXPECT_TRUE(html.startsWith(QStringLiteral("<p type=\"comment\">[CAM 1]</p>")))
        << html.toStdString();
    EXPECT_TRUE(html.endsWith(QString::fromUtf8("<p>Good evening 😀</p>"))) << html.toStdString();
    // The three roElementAction messages share one type, and the attribute text is what tells them
    // apart.
    EXPECT_EQ(ro[2].MainElement().Parametre, QStringLiteral("operation=\"INSERT\""));
    EXPECT_EQ(ro[3].MainElement().Parametre, QStringLiteral("operation=\"DELETE\""));
    EXPECT_EQ(ro[4].MainElement().Parametre, QStringLiteral("operation=\"MOVE\""));
    EXPECT_TRUE(ro[3].MainElementValue(QStringLiteral("element_source")).contains("S2"));
}
