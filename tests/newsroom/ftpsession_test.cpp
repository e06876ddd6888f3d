/*
 * Runs FtpSession against a FakeInews server on the loopback address and checks both ends: what
 * the session returns, and which commands the server recorded. The fixture tests first call
 * startServer, because options() reads the port of the running server; then they configure a
 * session, connect, enter the queue, and list or retrieve. The secure tests take their
 * certificates from pki(), which is shared by the whole program. The last test needs no FakeInews,
 * only a socket that never speaks.
 */
#include <newsroom/ftpsession.h>

#include "fakeinews.h"

#include <support/tempdir.h>

#include <gtest/gtest.h>

#include <QTcpServer>

using newsroom::FtpOptions;
using newsroom::FtpSession;
using testsupport::FakeInews;

namespace {

const QString kQueue = QStringLiteral("SHOW.0900.RUNDOWN");

// Builds a new list on each call, so a test can set drop or delay on its own copy and still
// compare results with an unchanged one. The first text holds a degree sign, a dash and an umlaut,
// so a transfer that damages the encoding does not compare equal.
QList<FakeInews::Story> twoStories()
{
    return {{testsupport::inewsLine("040CE84D:0044D4CD:6ADD2EE7", "WEATHER"), "040CE84D",
             testsupport::nsmlStory("Weather", "A1", "Sonnig, 25 °C — später Gewitter")},
            {testsupport::inewsLine("040CE84E:0044D4CD:6ADD2EE8", "SPORTS"), "040CE84E",
             testsupport::nsmlStory("Sports", "A2", "Results")}};
}

// The test CA and certificates, made once for the whole program.
const testsupport::TestPki &pki()
{
    // Declared before the certificates, so at program end it is destroyed after them.
    static testsupport::TempDir folder;
    static testsupport::TestPki pki(folder.path());
    // make() runs on the first call only, but its result is kept and checked on each call, so
    // every test that uses the certificates reports a failure to make them.
    static const QString error = pki.make();
    EXPECT_EQ(error, "");
    return pki;
}

class FtpSessionTest : public ::testing::Test
{
protected:
    // An empty certFile gives a plain server. The method returns void because ASSERT_EQ can only
    // be used in a function that does.
    void startServer(const QString &certFile = {})
    {
        m_server = std::make_unique<FakeInews>(m_folder.path(), certFile);
        m_server->setQueue(kQueue, twoStories());
        ASSERT_EQ(m_server->start(), "");
    }

    // Call it only after startServer: m_server is null before that, and the port is known only
    // once the server runs.
    FtpOptions options(bool secure = false) const
    {
        FtpOptions o;
        o.host = QStringLiteral("127.0.0.1");
        o.port = m_server->port();
        o.user = QStringLiteral("user");
        o.password = QStringLiteral("secret");
        o.secure = secure;
        return o;
    }

    testsupport::TempDir m_folder;
    // Declared after m_folder, so the server is destroyed while its folder still exists.
    std::unique_ptr<FakeInews> m_server;
};

} // namespace

// One server handles four sessions in turn, one for each mix of passive or active with ASCII or
// binary. Each session goes through connect, change folder, list, retrieve and disconnect, and
// then the recorded commands must match the mode.
TEST_F(FtpSessionTest, RunsTheSessionInEveryTransferMode)
{
    startServer();
    struct Mode
    {
        const char *what;
        bool passive;
        bool binary;
        const char *type;
    };
    const Mode modes[] = {{"passive ASCII", true, false, "TYPE A"},
                          {"passive binary", true, true, "TYPE I"},
                          {"active ASCII", false, false, "TYPE A"},
                          {"active binary", false, true, "TYPE I"}};
    for (const Mode &mode : modes) {
        SCOPED_TRACE(mode.what);
        // Drops the commands of the mode before. Without this the USER count below would be 2 in
        // the second round.
        m_server->clearCommands();
        FtpSession session;
        FtpOptions o = options();
        o.passive = mode.passive;
        o.binary = mode.binary;
        session.configure(o);
        ASSERT_TRUE(session.connect());
        EXPECT_EQ(session.state(), FtpSession::State::Connected);
        ASSERT_TRUE(session.changeFolder(kQueue));
        const auto folder = session.currentFolder();
        ASSERT_TRUE(folder) << folder.error().toStdString();
        EXPECT_EQ(*folder, kQueue);
        const auto listing = session.list("-l --full-time");
        ASSERT_TRUE(listing) << listing.error().toStdString();
        // Listings always travel in ASCII mode, where line ends arrive as this system's own.
        EXPECT_EQ(*listing, twoStories()[0].line + "\n" + twoStories()[1].line + "\n");
        const auto text = session.retrieveText("040CE84D");
        ASSERT_TRUE(text) << text.error().toStdString();
        // Binary mode delivers the text as it is stored, with its carriage returns. ASCII mode
        // turns each CR LF into this system's LF, so there the expected text is the story without
        // its carriage returns.
        EXPECT_EQ(*text,
                  mode.binary ? twoStories()[0].text : QString(twoStories()[0].text).remove(u'\r'));
        session.disconnect();
        EXPECT_EQ(session.state(), FtpSession::State::Disconnected);

        // Read after disconnect(), so that QUIT is among the commands.
        const QStringList commands = m_server->commands();
        EXPECT_EQ(m_server->count("USER"), 1) << "one connection for the whole session";
        EXPECT_TRUE(commands.contains("LIST -l --full-time"));
        EXPECT_TRUE(commands.contains(mode.type));
        // The session may use the extended or the older command of each pair, so the two are
        // counted together. The other mode's pair must not appear at all.
        EXPECT_EQ(m_server->count("EPSV") + m_server->count("PASV") > 0, mode.passive);
        EXPECT_EQ(m_server->count("EPRT") + m_server->count("PORT") > 0, !mode.passive);
        EXPECT_EQ(m_server->count("SIZE"), 0) << "newsroom servers refuse SIZE";
        EXPECT_TRUE(commands.contains("QUIT"));
        EXPECT_FALSE(commands.join('\n').contains("secret"));
    }
}

TEST_F(FtpSessionTest, RefusedFolderKeepsTheConnection)
{
    startServer();
    FtpSession session;
    session.configure(options());
    ASSERT_TRUE(session.connect());
    ASSERT_TRUE(session.changeFolder(kQueue));
    // A refused change returns false but ends nothing. The list() below names no folder, so
    // finding WEATHER in it shows that the server still has the session in kQueue.
    EXPECT_FALSE(session.changeFolder("NO.SUCH.QUEUE"));
    EXPECT_TRUE(session.isConnected());
    // Commands still run in the folder last entered.
    const auto listing = session.list();
    ASSERT_TRUE(listing);
    EXPECT_TRUE(listing->contains("WEATHER"));
}

TEST_F(FtpSessionTest, BadPasswordFailsWithoutShowingIt)
{
    startServer();
    FtpSession session;
    FtpOptions o = options();
    // An unusual string, so that finding it in the error or in the recorded commands can only mean
    // that the password itself leaked there.
    o.password = QStringLiteral("Wr0ngPa55");
    session.configure(o);
    const auto connected = session.connect();
    ASSERT_FALSE(connected);
    EXPECT_FALSE(connected.error().isEmpty());
    EXPECT_FALSE(connected.error().contains("Wr0ngPa55")) << connected.error().toStdString();
    EXPECT_EQ(session.state(), FtpSession::State::Disconnected);
    EXPECT_FALSE(m_server->commands().join('\n').contains("Wr0ngPa55"));
}

// A transfer cut off half-way must come back as an error and never as a shorter story. All four
// mixes of plain or secure with ASCII or binary are tried, each with its own server and session.
TEST_F(FtpSessionTest, DropInTheMiddleOfARetrieveIsReported)
{
    for (const bool secure : {false, true}) {
        for (const bool binary : {false, true}) {
            SCOPED_TRACE(
                QStringLiteral("secure %1, binary %2").arg(secure).arg(binary).toStdString());
            startServer(secure ? pki().serverFile() : QString());
            QList<FakeInews::Story> stories = twoStories();
            stories[1].drop = true;
            m_server->setQueue(kQueue, stories);
            FtpSession session;
            FtpOptions o = options(secure);
            o.caFile = pki().caFile();
            o.binary = binary;
            session.configure(o);
            ASSERT_TRUE(session.connect());
            ASSERT_TRUE(session.changeFolder(kQueue));
            const auto text = session.retrieveText("040CE84E");
            EXPECT_FALSE(text) << "retrieved: " << (text ? text->toStdString() : "");
            EXPECT_FALSE(session.isConnected());
            // Dropped tells a lost connection from Disconnected, the state after disconnect() or a
            // failed connect().
            EXPECT_EQ(session.state(), FtpSession::State::Dropped);
            EXPECT_FALSE(session.list());
            // Ends this server before the next round makes another. The assignment in startServer
            // builds the new server first and destroys the old one afterwards, so without this
            // both would exist for a moment over the same folder.
            m_server.reset();
        }
    }
}

TEST_F(FtpSessionTest, ServerThatStopsAnsweringEndsTheCommand)
{
    startServer();
    QList<FakeInews::Story> stories = twoStories();
    stories[0].delay = 60;
    m_server->setQueue(kQueue, stories);
    FtpSession session;
    FtpOptions o = options();
    // One second is the limit within which the session has to give up on the delayed story by
    // itself.
    o.responseTimeoutMs = 1000;
    session.configure(o);
    ASSERT_TRUE(session.connect());
    ASSERT_TRUE(session.changeFolder(kQueue));
    EXPECT_FALSE(session.retrieveText("040CE84D"));
}

TEST_F(FtpSessionTest, CancelEndsTheCommand)
{
    startServer();
    FtpSession session;
    session.configure(options());
    ASSERT_TRUE(session.connect());
    // Called while no command runs, so the request must be remembered until the next one starts.
    // This tests cancelling without a second thread. The error text is compared in full, so
    // rewording it breaks the test.
    session.cancel();
    const auto listing = session.list();
    ASSERT_FALSE(listing);
    EXPECT_EQ(listing.error(), "FTP transfer cancelled");
}

TEST_F(FtpSessionTest, SecureSessionProtectsBothChannels)
{
    startServer(pki().serverFile());
    FtpSession session;
    FtpOptions o = options(true);
    o.caFile = pki().caFile();
    o.binary = true;
    session.configure(o);
    const auto connected = session.connect();
    ASSERT_TRUE(connected) << connected.error().toStdString();
    ASSERT_TRUE(session.changeFolder(kQueue));
    const auto text = session.retrieveText("040CE84E");
    ASSERT_TRUE(text) << text.error().toStdString();
    EXPECT_EQ(*text, twoStories()[1].text);
    const QStringList commands = m_server->commands();
    // AUTH TLS must be the very first command, so that user name and password follow only on the
    // encrypted channel. PROT P then asks for the same protection on the data channel, which would
    // otherwise carry the stories in clear.
    EXPECT_EQ(commands.value(0), "AUTH TLS");
    EXPECT_TRUE(commands.contains("PROT P"));
}

TEST_F(FtpSessionTest, SecureSessionRefusesUntrustedServers)
{
    struct Case
    {
        const char *what;
        QString serverCert; // empty: a plain server that refuses AUTH TLS
        QString caFile;
    };
    // Each case spoils one thing: the CA the client trusts, the host the certificate names, or the
    // server's support for TLS. The session must not fall back to plain FTP in the last one.
    const Case cases[] = {
        {"certificate from another CA", pki().serverFile(), pki().otherCaFile()},
        {"certificate for another host", pki().wrongHostFile(), pki().caFile()},
        {"server refuses AUTH TLS", QString(), pki().caFile()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        startServer(c.serverCert);
        FtpSession session;
        FtpOptions o = options(true);
        o.caFile = c.caFile;
        session.configure(o);
        const auto connected = session.connect();
        EXPECT_FALSE(connected);
        EXPECT_FALSE(session.isConnected());
        EXPECT_EQ(m_server->count("USER"), 0) << "no login over an unprotected channel";
        m_server.reset();
    }
}

TEST(FtpSession, ConnectGivesUpAfterItsTimeOut)
{
    // A server that takes the connection and never greets.
    QTcpServer silent;
    // Port 0 lets the system pick a free port. The system completes the TCP connection without the
    // program accepting it, so the time limit must also cover the wait for the greeting.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    FtpSession session;
    FtpOptions o;
    o.host = QStringLiteral("127.0.0.1");
    o.port = silent.serverPort();
    o.connectTimeoutMs = 300;
    session.configure(o);
    const auto connected = session.connect();
    ASSERT_FALSE(connected);
    EXPECT_EQ(session.state(), FtpSession::State::Disconnected);
    // Fixes the default at ten seconds; the 300 ms above only keep the test short.
    EXPECT_EQ(FtpOptions().connectTimeoutMs, 10000);
}
