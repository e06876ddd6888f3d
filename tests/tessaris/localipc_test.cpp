/*
 * Checks the local sockets that keep one engine running per user, carry engine notices to the
 * studio and hand a file from a second studio to the first. The other side is usually a real
 * process started by startPeer, and the lines it prints tell how it fared. Whatever this process
 * has to receive is handled in its own event loop, so tests wait on a QSignalSpy where an answer
 * is due. The later tests point XDG_RUNTIME_DIR at a temporary folder, which started processes
 * inherit, so both sides find the same socket.
 */
#include <tessaris/localipc.h>

#include <support/tempdir.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A name of its own for each test, so that parallel test programs never meet.
QString uniqueName(const char *what)
{
    // The process id separates programs that run at the same time, and the random number separates
    // calls within one program.
    return QStringLiteral("QuillonTest_%1_%2_%3")
        .arg(QLatin1String(what))
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::global()->generate());
}

// The caller owns the process. Destroying a QProcess kills a child that still runs, so a test that
// ends early leaves no peer behind.
std::unique_ptr<QProcess> startPeer(const QStringList &arguments)
{
    auto peer = std::make_unique<QProcess>();
    peer->start(QStringLiteral(IPC_PEER), arguments);
    // ASSERT needs a function that returns void, so a failed start is recorded and the caller goes
    // on.
    EXPECT_TRUE(peer->waitForStarted()) << peer->errorString().toStdString();
    return peer;
}

// waitForFinished blocks without running this thread's event loop. Use it for a peer that can end
// without an answer from an object in this process; otherwise both sides wait until the timeout.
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
    // The request may have been handled already or may still be waiting for the event loop, so
    // both cases pass.
    EXPECT_TRUE(activated.count() == 1 || activated.wait());

    // Destroying the guard gives the name up.
    guard.reset();
    EXPECT_FALSE(tessaris::MutexExists(name));
}

TEST(SingleInstanceGuard, OfEnginesStartingTogetherExactlyOneRuns)
{
    const QString name = uniqueName("race");
    std::vector<std::unique_ptr<QProcess>> peers;
    // Six start before any is waited for, so they compete for the name. Each is told to expect
    // five requests, because any of them may win and then hears from the five others.
    for (int i = 0; i < 6; ++i)
        peers.push_back(startPeer({"guard", name, "5"}));
    int first = 0;
    int another = 0;
    for (auto &peer : peers) {
        // The winner ends once every loser has asked it forward.
        const QString output = finishedOutput(*peer);
        // Two winners would leave at most four losers to ask, so neither would reach five requests
        // and finishedOutput would time out.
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
        // The engine has already ended here, so the notice must outlast its sender.
        ASSERT_TRUE(notices.wait());
        EXPECT_EQ(notices.takeFirst().at(0).toInt(), notice);
    }
}

TEST(StudioChannel, NoticeWithoutStudioIsDropped)
{
    auto engine = startPeer({"notice", uniqueName("nostudio"), "20"});
    // The engine must end normally with exit code 0 although nobody listens.
    EXPECT_EQ(finishedOutput(*engine), "");
}

TEST(StudioChannel, SecondStudioWaitsUntilTheFileIsTaken)
{
    const QString name = uniqueName("handover");
    tessaris::StudioChannel studio;
    ASSERT_TRUE(studio.listen(name));
    // The line break, blank and non-ASCII letters show that the path travels whole and is not cut
    // at a line end.
    const QString path = QStringLiteral("/tmp/a script\nwith ünïcode.quillon");
    // The handler needs the process, which does not exist yet when the handler is connected. The
    // pointer is set before the event loop runs, so it is filled by the time a path arrives.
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
    // This wait runs the event loop, which the studio here needs to take the path and answer.
    // finishedOutput would block it.
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(QString::fromUtf8(second->readAllStandardOutput()), "handed\n");
    EXPECT_EQ(received, QStringList {path});
}

TEST(StudioChannel, FirstStudioListensAndTakesTheNextOnesFile)
{
    const QString name = uniqueName("first");
    auto first = startPeer({"studio", name, ""});
    // The socket must be there before the file is handed over, and the printed line is the sign
    // for that.
    ASSERT_TRUE(first->waitForReadyRead(30000));
    EXPECT_EQ(first->readLine(), "listening\n");

    EXPECT_TRUE(tessaris::StudioChannel::handOverToRunning("/srv/news.quillon", name));
    EXPECT_EQ(finishedOutput(*first), "received /srv/news.quillon\n");
    // The first studio quit after one file, so nobody is left to take this one.
    EXPECT_FALSE(tessaris::StudioChannel::handOverToRunning("/srv/news.quillon", name));
}

namespace {

// Points XDG_RUNTIME_DIR at a folder for the life of the object.
class RuntimeFolder
{
public:
    // Create it before the peers that should see the folder, since a process takes its environment
    // when it starts.
    explicit RuntimeFolder(const QString &path)
        : m_saved(qgetenv("XDG_RUNTIME_DIR"))
        , m_wasSet(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
    }
    ~RuntimeFolder()
    {
        if (m_wasSet)
            qputenv("XDG_RUNTIME_DIR", m_saved);
        else
            qunsetenv("XDG_RUNTIME_DIR");
    }

private:
    QByteArray m_saved;
    // qgetenv gives an empty value both for an unset variable and for an empty one, so this flag
    // decides whether to set or unset at the end.
    bool m_wasSet;
};

mode_t modeOf(const QString &path)
{
    struct stat info
    { };
    // lstat looks at a link itself and not at its target, so a link in place of a socket or folder
    // would show. On failure the zeroed mode is returned.
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
    return info.st_mode;
}

// What a killed program leaves at Path: a bound socket file nobody listens on.
bool leaveDeadSocket(const QString &path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The address starts zeroed and at most one byte less than the field is copied, so the path
    // stays terminated.
    std::strncpy(address.sun_path, QFile::encodeName(path).constData(),
                 sizeof(address.sun_path) - 1);
    // bind creates the socket file and close does not remove it. As listen is never called, a
    // connection to it is refused.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

} // namespace

TEST(StudioChannel, ListensInAFolderOnlyItsUserCanEnter)
{
    testsupport::TempDir runtime;
    // Declared after the temporary folder, so the variable is restored before the folder goes.
    const RuntimeFolder folder(runtime.path());
    const QString name = uniqueName("private");
    const QString expected = runtime.filePath(QStringLiteral("quillon/") + name);
    EXPECT_EQ(tessaris::StudioChannel::socketPath(name).value(), expected);

    tessaris::StudioChannel studio;
    ASSERT_TRUE(studio.listen(name));
    EXPECT_TRUE(S_ISSOCK(modeOf(expected)));
    // 07777 drops the file type and keeps the permission bits with setuid, setgid and sticky, so
    // an extra bit would fail as well.
    EXPECT_EQ(modeOf(runtime.filePath("quillon")) & 07777, 0700);
    struct stat info
    { };
    ASSERT_EQ(::stat(QFile::encodeName(expected).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, getuid());

    // A second studio of the same runtime folder hands over instead of listening.
    auto second = startPeer({"studio", name, "/srv/a.quillon"});
    // Created after the peer has started, yet early enough: the studio takes the path when the
    // event loop runs, in the wait below.
    QSignalSpy received(&studio, &tessaris::StudioChannel::handOverReceived);
    QSignalSpy finished(second.get(), &QProcess::finished);
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_EQ(QString::fromUtf8(second->readAllStandardOutput()), "handed\n");
    ASSERT_EQ(received.count(), 1);
}

// A runtime folder that is missing or open to others is not the user's private one: the
// temporary folder takes its place.
TEST(StudioChannel, WithoutAPrivateRuntimeFolderTheTemporaryFolderIsUsed)
{
    const QString fallback
        = QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/quillon-%1").arg(getuid());
    testsupport::TempDir runtime;
    // A folder that does not exist, a path that is not absolute, and a real folder that the loop
    // first opens to others.
    for (const QString &path :
         {runtime.filePath("missing"), QStringLiteral("relative"), runtime.path()}) {
        SCOPED_TRACE(path.toStdString());
        if (path == runtime.path()) {
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
        }
        const RuntimeFolder folder(path);
        EXPECT_EQ(tessaris::privateChannelFolder().value(), fallback);
        // The fallback must exist already, so asking for the folder also creates it, closed to
        // others.
        EXPECT_EQ(modeOf(fallback) & 07777, 0700);
    }
}

TEST(StudioChannel, LooseFolderIsClosedAndForeignOnesRefused)
{
    testsupport::TempDir runtime;
    const RuntimeFolder folder(runtime.path());
    const QString channelFolder = runtime.filePath("quillon");

    // A folder of the user that others could enter is closed before use.
    ASSERT_TRUE(QDir().mkdir(channelFolder));
    ASSERT_EQ(::chmod(QFile::encodeName(channelFolder).constData(), 0777), 0);
    ASSERT_TRUE(tessaris::privateChannelFolder());
    EXPECT_EQ(modeOf(channelFolder) & 07777, 0700);

    // A link put in the folder's place, or a plain file, is never followed or used.
    ASSERT_TRUE(QDir(channelFolder).removeRecursively());
    const QString elsewhere = runtime.filePath("elsewhere");
    ASSERT_TRUE(QDir().mkdir(elsewhere));
    // mkdir made a real folder here before, so it had to go first; the link then leads to a folder
    // that does exist and is refused for being a link.
    ASSERT_TRUE(QFile::link(elsewhere, channelFolder));
    EXPECT_FALSE(tessaris::privateChannelFolder());
    tessaris::StudioChannel studio;
    EXPECT_FALSE(studio.listen(uniqueName("link")));
    // QDir::System is needed for sockets to be listed; without it one created through the link
    // would go unseen.
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
              QStringList());
    // Removes the link and not the folder it leads to.
    ASSERT_TRUE(QFile::remove(channelFolder));
    runtime.write("quillon", "not a folder");
    EXPECT_FALSE(tessaris::privateChannelFolder());

    // Names never lead out of the folder.
    EXPECT_FALSE(tessaris::StudioChannel::socketPath("../escape"));
    EXPECT_FALSE(tessaris::StudioChannel::socketPath(".."));
}

TEST(StudioChannel, SocketLeftByACrashedStudioIsTakenOver)
{
    testsupport::TempDir runtime;
    const RuntimeFolder folder(runtime.path());
    const QString name = uniqueName("stale");
    // Asking for the path also creates the folder, which the bind below needs.
    const QString path = tessaris::StudioChannel::socketPath(name).value();

    ASSERT_TRUE(leaveDeadSocket(path));

    auto first = startPeer({"studio", name, ""});
    ASSERT_TRUE(first->waitForReadyRead(30000));
    EXPECT_EQ(first->readLine(), "listening\n");
    // The listener must have put a live socket where the dead one was, or this connection would be
    // refused.
    EXPECT_TRUE(tessaris::StudioChannel::handOverToRunning("/srv/news.quillon", name));
    EXPECT_EQ(finishedOutput(*first), "received /srv/news.quillon\n");
}

// The engine's name lives in the user's private folder, and an engine that crashed leaves nothing
// that stops the next one.
TEST(SingleInstanceGuard, TheNameLivesInThePrivateFolderAndOutlivesNoEngine)
{
    testsupport::TempDir runtime;
    const RuntimeFolder folder(runtime.path());
    const QString name = uniqueName("engine");
    const QString path = runtime.filePath(QStringLiteral("quillon/") + name);
    {
        tessaris::SingleInstanceGuard guard;
        ASSERT_EQ(guard.claim(name).value(), tessaris::SingleInstanceGuard::Outcome::First);
        EXPECT_TRUE(S_ISSOCK(modeOf(path)));
        EXPECT_EQ(modeOf(runtime.filePath("quillon")) & 07777, 0700);
        EXPECT_TRUE(tessaris::MutexExists(name));
    }
    EXPECT_FALSE(tessaris::MutexExists(name));

    ASSERT_TRUE(leaveDeadSocket(path));
    // The file alone does not count: an engine has to listen behind it.
    EXPECT_FALSE(tessaris::MutexExists(name));
    auto engine = startPeer({"guard", name, "1"});
    ASSERT_TRUE(engine->waitForReadyRead(30000));
    EXPECT_EQ(engine->readLine(), "first\n");
    // This probe must not count as a request. The engine quits after one, and that one has to come
    // from the claim below.
    EXPECT_TRUE(tessaris::MutexExists(name));
    tessaris::SingleInstanceGuard second;
    EXPECT_EQ(second.claim(name).value(), tessaris::SingleInstanceGuard::Outcome::AnotherRuns);
    EXPECT_EQ(finishedOutput(*engine), "activated\n");
}

// Each user has an engine of their own: another user's engine neither stops this user's nor
// counts as this user's. Needs root, to run the other engine as the user nobody.
TEST(SingleInstanceGuard, AnotherUsersEngineIsNotThisUsers)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to start a process as another user";
    const QString name = uniqueName("peruser");
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR")); // the other user's folder in /tmp
    other.setProcessEnvironment(env);
    // Runs in the child between fork and exec, where few calls are allowed; _exit ends it without
    // running the exit handlers copied from this program.
    other.setChildProcessModifier([] {
        constexpr uid_t kNobody = 65534;
        // The order matters: once setuid has given up root, the groups could no longer be changed.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(9);
    });
    other.start(QStringLiteral(IPC_PEER), {"guard", name, "1"});
    ASSERT_TRUE(other.waitForStarted());
    ASSERT_TRUE(other.waitForReadyRead(30000)) << other.exitCode();
    EXPECT_EQ(other.readLine(), "first\n");

    // The other engine holds the same name at this moment, but in its own user's folder.
    EXPECT_FALSE(tessaris::MutexExists(name));
    tessaris::SingleInstanceGuard mine;
    EXPECT_EQ(mine.claim(name).value(), tessaris::SingleInstanceGuard::Outcome::First);
    EXPECT_TRUE(tessaris::MutexExists(name));
    // It still waits for a request that must not have come, so it would not end by itself.
    other.kill();
    other.waitForFinished();
}
