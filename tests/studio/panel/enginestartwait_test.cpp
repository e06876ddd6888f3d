// The wait for a local engine that has just been started, against a real listening socket.

#include <studio/panel/enginestartwait.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Upper bound in milliseconds for each blocking wait on the signal; the spy returns as soon as it
// arrives, so only a failing run takes this long.
constexpr int kWaitMs = 20000;

// A loopback port nobody listens on yet, and the engine that comes up on it.
struct LateEngine
{
    LateEngine()
    {
        EXPECT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        // Port 0 above lets the system pick a free port. It has to be read before close(), since a
        // server that isn't listening reports 0.
        port = server.serverPort();
        server.close();
    }
    bool comeUp() { return server.listen(QHostAddress::LocalHost, port); }

    QTcpServer server;
    quint16 port = 0;
};

} // namespace

TEST(EngineStartWait, EndsWhenThePortTakesAConnection)
{
    LateEngine engine;
    panel::EngineStartWait wait;
    QSignalSpy finished(&wait, &panel::EngineStartWait::finished);
    wait.start(engine.port);
    EXPECT_TRUE(wait.waiting());
    QTest::qWait(300); // several refused probes
    EXPECT_TRUE(finished.isEmpty());
    ASSERT_TRUE(engine.comeUp());
    ASSERT_TRUE(finished.wait(kWaitMs));
    // takeFirst() also empties the spy, so the last check sees only a second emission.
    EXPECT_EQ(finished.takeFirst(), QList<QVariant> {true});
    EXPECT_FALSE(wait.waiting());
    EXPECT_EQ(wait.port(), engine.port);
    QTest::qWait(200);
    EXPECT_TRUE(finished.isEmpty()) << "finished once";
}

TEST(EngineStartWait, EndsAtTheEnginesAnnouncementAndOnlyWhileWaiting)
{
    LateEngine engine;
    panel::EngineStartWait wait;
    QSignalSpy finished(&wait, &panel::EngineStartWait::finished);
    wait.engineListening();
    EXPECT_TRUE(finished.isEmpty());
    wait.start(engine.port);
    wait.engineListening();
    // No event loop runs after start(), so the signal must come from inside engineListening()
    // itself; the port is still closed.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.takeFirst(), QList<QVariant> {true});
}

TEST(EngineStartWait, GivesUpAtItsLimitAndACancelEndsItQuietly)
{
    LateEngine engine;
    panel::EngineStartWait wait(nullptr, 500);
    QSignalSpy finished(&wait, &panel::EngineStartWait::finished);
    wait.start(engine.port);
    ASSERT_TRUE(finished.wait(kWaitMs));
    EXPECT_EQ(finished.takeFirst(), QList<QVariant> {false});

    // The same object is started again after its timeout.
    wait.start(engine.port);
    wait.cancel();
    EXPECT_FALSE(wait.waiting());
    ASSERT_TRUE(engine.comeUp());
    // Longer than the 500 ms limit, so neither the open port nor the old deadline may still emit.
    QTest::qWait(800);
    EXPECT_TRUE(finished.isEmpty());
}
