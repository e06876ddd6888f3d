#include <tessaris/localipc.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A name of its own for each test, so that parallel test programs never meet.
QString uniqueName(const char *what)
{
    return QStringLiteral("QuillonTest_%1_%2_%3")
        .arg(QLatin1String(what))
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate());
}

std::unique_ptr<QProcess> startPeer(const QStringList &arguments)
{
    auto peer = std::make_unique<QProcess>();
    peer->start(QStringLiteral(IPC_PEER), arguments);
    EXPECT_TRUE(peer->waitForStarted()) << peer->errorString().toStdString();
    return peer;
}

QString finishedOutput(QProcess &peer)
{
    EXPECT_TRUE(peer.waitForFinished(30000));
    EXPECT_EQ(peer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(peer.exitCode(), 0);
    return QString::fromUtf8(peer.readAllStandardOutput());
}

} // namespace

TEST(SingleInstanceGuard, SecondEngineAsksTheFirstToComeForward)
{
    const QString name = uniqueName("guard");
    EXPECT_FALSE(tessaris::MutexExists(name));

    auto guard = std::make_unique<tessaris::SingleInstanceGuard>();
    ASSERT_EQ(guard->claim(name).value(), tessaris::SingleInstanceGuard::Outcome::First);
    EXPECT_TRUE(tessaris::MutexExists(name));

    QSignalSpy activated(guard.get(), &tessaris::SingleInstanceGuard::activationRequested);
    auto second = startPeer({"guard", name, "1"});
    EXPECT_EQ(finishedOutput(*second), "another\n");
    EXPECT_TRUE(activated.count() == 1 || activated.wait());

    guard.reset();
    EXPECT_FALSE(tessaris::MutexExists(name));
}

TEST(SingleInstanceGuard, OfEnginesStartingTogetherExactlyOneRuns)
{
    const QString name = uniqueName("race");
    std::vector<std::unique_ptr<QProcess>> peers;
    for (int i = 0; i < 6; ++i)
        peers.push_back(startPeer({"guard", name, "5"}));
    int first = 0;
    int another = 0;
    for (auto &peer : peers) {
        // The winner ends once every loser has asked it forward.
        const QString output = finishedOutput(*peer);
        if (output == "first\n" + QString("activated\n").repeated(5))
            ++first;
        else if (output == "another\n")
            ++another;
        else
            ADD_FAILURE() << output.toStdString();
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(another, 5);
}

TEST(SingleInstanceGuard, ProbeOfAnUnusedNameFindsNothing)
{
    EXPECT_FALSE(tessaris::MutexExists(uniqueName("nobody")));
}

TEST(StudioChannel, EngineNoticesArrive)
{
    const QString name = uniqueName("notice");
    tessaris::StudioChannel studio;
    ASSERT_TRUE(studio.listen(name));
    QSignalSpy notices(&studio, &tessaris::StudioChannel::noticeReceived);
    for (int notice : {20, 10, 11}) {
        auto engine = startPeer({"notice", name, QString::number(notice)});
        finishedOutput(*engine);
        ASSERT_TRUE(notices.wait());
        EXPECT_EQ(notices.takeFirst().at(0).toInt(), notice);
    }
}

TEST(StudioChannel, NoticeWithoutStudioIsDropped)
{
    auto engine = startPeer({"notice", uniqueName("nostudio"), "20"});
    EXPECT_EQ(finishedOutput(*engine), "");
}

TEST(StudioChannel, SecondStudioWaitsUntilTheFileIsTaken)
{
    const QString name = uniqueName("handover");
    tessaris::StudioChannel studio;
    ASSERT_TRUE(studio.listen(name));
    const QString path = QStringLiteral("/tmp/a script\nwith ünïcode.quillon");
    QProcess *secondStudio = nullptr;
    QStringList received;
    QObject::connect(&studio, &tessaris::StudioChannel::handOverReceived, [&](const QString &p) {
        received.append(p);
        // The second studio has not been answered yet: it is still waiting.
        EXPECT_EQ(secondStudio->state(), QProcess::Running);
        EXPECT_EQ(secondStudio->bytesAvailable(), 0);
    });
    auto second = startPeer({"studio", name, path});
    secondStudio = second.get();
    QSignalSpy finished(second.get(), &QProcess::finished);
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(QString::fromUtf8(second->readAllStandardOutput()), "handed\n");
    EXPECT_EQ(received, QStringList {path});
}

TEST(StudioChannel, FirstStudioListensAndTakesTheNextOnesFile)
{
    const QString name = uniqueName("first");
    auto first = startPeer({"studio", name, ""});
    ASSERT_TRUE(first->waitForReadyRead(30000));
    EXPECT_EQ(first->readLine(), "listening\n");

    EXPECT_TRUE(tessaris::StudioChannel::handOverToRunning("/srv/news.quillon", name));
    EXPECT_EQ(finishedOutput(*first), "received /srv/news.quillon\n");
    EXPECT_FALSE(tessaris::StudioChannel::handOverToRunning("/srv/news.quillon", name));
}
