/*
 * Runs TInewsYukleyici, the background loader that refreshes an iNews rundown, against a fake
 * server on the local machine. The fixture connects a manager and loads two stories; a test then
 * changes the queue on the server, starts a loader on that manager and watches the signals of
 * both. The loader works in a thread of its own, and its signals reach the test through the main
 * thread's event loop, so results are read after a QSignalSpy wait or a processEvents call. A
 * loader ends in one of two ways: Terminate, after which it frees itself, or a plain delete, which
 * waits for the thread.
 */
#include <newsroom/TInewsFtpYonetim.h>
#include <newsroom/TInewsYukleyici.h>

#include "fakeinews.h"

#include <support/tempdir.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>

#include <memory>

using testsupport::FakeInews;

namespace {

const QString kQueue = QStringLiteral("SHOW.0900.RUNDOWN");

// The version goes into both the locator and the body, so a raised version looks like an edited
// story. story(1, 2) gives the locator "00000001:00000001:00000002", whose first eight characters
// "00000001" stay the same as in version 1. n and version must be single digits, or the parts grow
// past eight characters.
FakeInews::Story story(int n, int version = 1)
{
    const QString locator = QStringLiteral("0000000%1:00000001:0000000%2").arg(n).arg(version);
    return {testsupport::inewsLine(locator, QStringLiteral("S%1").arg(n)), locator.left(8),
            testsupport::nsmlStory(QStringLiteral("Title %1").arg(n), QString::number(n),
                                   QStringLiteral("Version %1").arg(version))};
}

class InewsLoaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_server = std::make_unique<FakeInews>(m_folder.path());
        m_server->setQueue(kQueue, {story(0), story(1)});
        ASSERT_EQ(m_server->start(), "");
        m_manager.BaglantiHazirla("127.0.0.1", m_server->port(), "user", "secret", false, true,
                                  false, false);
        ASSERT_TRUE(m_manager.SetAktif(true));
        ASSERT_TRUE(m_manager.AkisYukle(kQueue));
        // Forgets the commands of the first load, so count() in a test sees just what the loader
        // caused.
        m_server->clearCommands();
    }

    // Waits until the manager reported that text (reports from the loader arrive queued).
    static bool waitForReport(QSignalSpy &spy, const QString &text)
    {
        // Reports already recorded are searched before waiting, because the wanted one may have
        // come in earlier. Every new report starts another search; ten seconds without one, or a
        // hundred rounds, count as failure.
        for (int i = 0; i < 100; ++i) {
            for (const QList<QVariant> &arguments : spy) {
                if (arguments.value(0).toString() == text)
                    return true;
            }
            if (!spy.wait(10000))
                return false;
        }
        return false;
    }

    // Members are destroyed from the bottom up: the manager goes first, then the server it talks
    // to, then the folder whose path the server was given.
    testsupport::GlobalRecord m_record;
    testsupport::TempDir m_folder;
    std::unique_ptr<FakeInews> m_server;
    TInewsFtpYonetim m_manager;
};

} // namespace

TEST_F(InewsLoaderTest, HandsAChangedRundownToTheMainThread)
{
    m_server->setQueue(kQueue, {story(0), story(1, 2)});
    // The loader deletes itself once it has ended, and the QPointer then turns null instead of
    // dangling.
    QPointer<TInewsYukleyici> loader = new TInewsYukleyici(&m_manager);
    QSignalSpy updated(loader.data(), &TInewsYukleyici::OnGuncellendi);
    QSignalSpy destroyed(loader.data(), &QObject::destroyed);
    const Qt::HANDLE mainThread = QThread::currentThreadId();
    Qt::HANDLE handlerThread = nullptr;
    // The manager as context object makes the lambda run in the manager's thread, which is the
    // main one, although the loader works in another.
    QObject::connect(loader, &TInewsYukleyici::OnGuncellendi, &m_manager,
                     [&] { handlerThread = QThread::currentThreadId(); });
    loader->Start();
    ASSERT_TRUE(updated.wait(15000));
    EXPECT_EQ(handlerThread, mainThread);
    EXPECT_TRUE(m_manager.AkisMetinGetir().contains("Version 2"));
    // Story 0 kept its locator, so one download is enough: that of story 1.
    EXPECT_EQ(m_server->count("RETR"), 1);
    // Terminate returns before the loader is gone, hence the wait for destroyed.
    loader->Terminate();
    ASSERT_TRUE(destroyed.wait(15000)) << "the loader frees itself once it ended";
    EXPECT_EQ(updated.size(), 1) << "later passes found nothing new";
}

TEST_F(InewsLoaderTest, EndedWithinThePauseNeverRefreshes)
{
    QPointer<TInewsYukleyici> loader = new TInewsYukleyici(&m_manager);
    QSignalSpy destroyed(loader.data(), &QObject::destroyed);
    loader->Start();
    // The loader pauses before its first refresh. Ending it at once falls into that pause, so it
    // must not even ask the server for a LIST.
    loader->Terminate();
    ASSERT_TRUE(destroyed.wait(15000));
    EXPECT_EQ(m_server->count("LIST"), 0);
}

// Regression: a refresh that failed ended the loader silently while the studio still showed
// auto-update as on.
TEST_F(InewsLoaderTest, FailedRefreshIsReported)
{
    FakeInews::Story broken = story(1, 2);
    // Makes the fake fail the transfer of this story, and with it the whole refresh.
    broken.drop = true;
    m_server->setQueue(kQueue, {story(0), broken});
    const QString before = m_manager.AkisMetinGetir();
    const testsupport::TestLog log(m_folder.path());
    QPointer<TInewsYukleyici> loader = new TInewsYukleyici(&m_manager);
    QSignalSpy failed(loader.data(), &TInewsYukleyici::OnHata);
    QSignalSpy updated(loader.data(), &TInewsYukleyici::OnGuncellendi);
    QSignalSpy destroyed(loader.data(), &QObject::destroyed);
    loader->Start();
    ASSERT_TRUE(failed.wait(15000));
    EXPECT_FALSE(failed[0][0].toString().isEmpty());
    // The loader may have been destroyed while the test still waited for the error. A wait started
    // after that would look for a second signal and time out, so the count is checked first.
    ASSERT_TRUE(destroyed.size() == 1 || destroyed.wait(15000));
    EXPECT_EQ(updated.size(), 0);
    // A failed refresh leaves the old rundown whole, without the part that did arrive.
    EXPECT_EQ(m_manager.AkisMetinGetir(), before);
    const QStringList logs = log.files("Studio");
    ASSERT_EQ(logs.size(), 1);
    EXPECT_TRUE(log.read(logs[0]).contains("iNews auto update stopped: "
                                           + failed[0][0].toString().toUtf8()));
}

TEST_F(InewsLoaderTest, EndingDuringADownloadLetsTheRefreshFinish)
{
    FakeInews::Story slow = story(1, 2);
    // Keeps the download going long enough for Terminate to arrive in the middle of it.
    slow.delay = 0.5;
    m_server->setQueue(kQueue, {story(0), slow});
    QSignalSpy reports(&m_manager, &TInewsFtpYonetim::OnDurum);
    QPointer<TInewsYukleyici> loader = new TInewsYukleyici(&m_manager);
    QSignalSpy updated(loader.data(), &TInewsYukleyici::OnGuncellendi);
    QSignalSpy destroyed(loader.data(), &QObject::destroyed);
    loader->Start();
    ASSERT_TRUE(waitForReport(reports, "FTP Receiving..."));
    loader->Terminate();
    ASSERT_TRUE(destroyed.wait(15000));
    // Terminate stops further passes but not the one under way: its result is still handed over.
    EXPECT_EQ(updated.size(), 1);
    EXPECT_TRUE(m_manager.AkisMetinGetir().contains("Version 2"));
}

TEST_F(InewsLoaderTest, ClosingInTheMiddleOfATransferDoesNotWaitForIt)
{
    FakeInews::Story stuck = story(1, 2);
    // Far longer than the test should take, so a destructor that waited for the transfer would
    // show up as a hang.
    stuck.delay = 60;
    m_server->setQueue(kQueue, {story(0), stuck});
    const QString before = m_manager.AkisMetinGetir();
    QSignalSpy reports(&m_manager, &TInewsFtpYonetim::OnDurum);
    auto *loader = new TInewsYukleyici(&m_manager);
    QSignalSpy updated(loader, &TInewsYukleyici::OnGuncellendi);
    loader->Start();
    ASSERT_TRUE(waitForReport(reports, "FTP Receiving..."));
    delete loader; // the studio closing: cancels the transfer and waits for the thread
    // Delivers whatever is still queued for the main thread; an update left over from the
    // cancelled refresh would be counted here.
    QCoreApplication::processEvents();
    EXPECT_EQ(updated.size(), 0);
    EXPECT_EQ(m_manager.AkisMetinGetir(), before);
    EXPECT_FALSE(m_manager.Yukleniyor());
}

// Regression: the user interface waited for the loader's refresh whenever it asked the manager
// for anything, so a stalled server froze the studio.
TEST_F(InewsLoaderTest, AStalledServerNeverHoldsUpTheUserInterface)
{
    FakeInews::Story stuck = story(1, 2);
    stuck.delay = 600;
    m_server->setQueue(kQueue, {story(0), stuck});
    const QString before = m_manager.AkisMetinGetir();
    QSignalSpy reports(&m_manager, &TInewsFtpYonetim::OnDurum);
    auto *loader = new TInewsYukleyici(&m_manager);
    QSignalSpy failed(loader, &TInewsYukleyici::OnHata);
    loader->Start();
    ASSERT_TRUE(waitForReport(reports, "FTP Receiving..."));

    // What the studio asks while the download hangs.
    EXPECT_TRUE(m_manager.Aktif());
    EXPECT_EQ(m_manager.AktifDizin(), kQueue);
    EXPECT_EQ(m_manager.AkisMetinGetir(), before);
    // A load asked for during a refresh is turned down at once instead of waiting for its turn.
    EXPECT_FALSE(m_manager.AkisYukle(kQueue));
    EXPECT_TRUE(m_manager.Yukleniyor()) << "the refresh is still stalled";

    // Switching the connection off cancels the refresh quietly; the loader goes on idling.
    EXPECT_TRUE(m_manager.Baglanma());
    EXPECT_FALSE(m_manager.Yukleniyor());
    EXPECT_EQ(m_manager.AkisMetinGetir(), before);
    // Gives a queued OnHata the chance to arrive before the count is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(failed.size(), 0);
    // The raw pointer is still good here: a cancelled refresh, unlike a failed one, does not make
    // the loader end and free itself.
    delete loader;
}

TEST_F(InewsLoaderTest, ClosingWhileAHandOverWaitsDoesNotDeadlock)
{
    m_server->setQueue(kQueue, {story(0), story(1, 2)});
    QSemaphore refreshed;
    // The direct connection runs the lambda in the thread that sends the report. A queued one
    // would need the main thread, which is blocked in acquire() below, and the test would never go
    // on.
    QObject::connect(
        &m_manager, &TInewsFtpYonetim::OnDurum, &m_manager,
        [&](const QString &text) {
            if (text == "FTP received: 1")
                refreshed.release();
        },
        Qt::DirectConnection);
    auto *loader = new TInewsYukleyici(&m_manager);
    QSignalSpy updated(loader, &TInewsYukleyici::OnGuncellendi);
    loader->Start();
    refreshed.acquire(); // the main thread stays busy: the hand-over cannot run
    // The update can no longer be delivered, as its receiver's thread is busy in this delete. The
    // destructor has to end the loader all the same, and the update is dropped.
    delete loader;
    QCoreApplication::processEvents();
    EXPECT_EQ(updated.size(), 0);
}

TEST_F(InewsLoaderTest, AReceiverMayDestroyTheLoader)
{
    m_server->setQueue(kQueue, {story(0), story(1, 2)});
    QPointer<TInewsYukleyici> loader = new TInewsYukleyici(&m_manager);
    QSignalSpy destroyed(loader.data(), &QObject::destroyed);
    // Deletes the sender from inside its own signal, so the loader must not depend on still
    // existing once its receivers have returned.
    QObject::connect(loader, &TInewsYukleyici::OnGuncellendi, &m_manager,
                     [&] { delete loader.data(); });
    loader->Start();
    ASSERT_TRUE(destroyed.wait(15000));
    EXPECT_TRUE(m_manager.AkisMetinGetir().contains("Version 2"));
}
