#include <newsroom/TInewsFtpYonetim.h>

#include "fakeinews.h"

#include <support/tempdir.h>

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThread>

#include <functional>
#include <memory>

using testsupport::FakeInews;

namespace {

const QString kQueue = QStringLiteral("SHOW.0900.RUNDOWN");

// Story n in version v: the locator changes with the version, as the newsroom's does on an edit.
FakeInews::Story story(int n, int version = 1)
{
    // Story 1 in version 1 gets 040CE801:0044D4CD:00000001, and version 2 changes just the last
    // group. The number formatting writes lower-case hex digits, hence the conversion to upper
    // case at the end.
    const QString locator = QStringLiteral("%1:0044D4CD:%2")
                                .arg(n + 0x040CE800, 8, 16, QChar(u'0'))
                                .arg(version, 8, 16, QChar(u'0'))
                                .toUpper();
    // The code is the first group of the locator, so it stays the same across versions while the
    // listing line changes. That difference is how a refresh can tell an edited story from an
    // unchanged one. The text names number and version, so a test can see which version it holds.
    return {testsupport::inewsLine(locator, QStringLiteral("STORY %1").arg(n)), locator.left(8),
            testsupport::nsmlStory(QStringLiteral("Title %1").arg(n), QString::number(n),
                                   QStringLiteral("Text %1 version %2").arg(n).arg(version))};
}

QList<FakeInews::Story> stories(int count)
{
    // Numbers run from 0 to count - 1, so a story's position in this list equals its number.
    QList<FakeInews::Story> list;
    for (int n = 0; n < count; ++n)
        list.append(story(n));
    return list;
}

// Takes the first argument of each recorded signal, in the order the signals were sent.
QStringList texts(const QSignalSpy &spy)
{
    QStringList list;
    for (const QList<QVariant> &arguments : spy)
        list.append(arguments.value(0).toString());
    return list;
}

class InewsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_server = std::make_unique<FakeInews>(m_folder.path());
        m_server->setQueue(kQueue, stories(3));
        // start returns an error text that is empty on success. A failed assertion in SetUp keeps
        // the test body from running.
        ASSERT_EQ(m_server->start(), "");
        // This call sets the connection data and leaves the manager inactive; SetAktif(true) then
        // has to succeed with that data.
        m_manager.BaglantiHazirla("127.0.0.1", m_server->port(), "user", "secret", false, true,
                                  false, false);
        ASSERT_TRUE(m_manager.SetAktif(true));
    }

    void load()
    {
        // Checks both layers: the result must hold no error, and its value must be true, since an
        // unknown folder gives false without an error.
        const auto loaded = m_manager.AkisYukle(kQueue);
        ASSERT_TRUE(loaded) << loaded.error().toStdString();
        ASSERT_TRUE(*loaded);
        // Forgets the commands of the load, so that later counts cover just what the test does
        // next.
        m_server->clearCommands();
    }

    // Runs f on a thread of its own and waits for it.
    static void onOtherThread(std::function<void()> f)
    {
        std::unique_ptr<QThread> thread(QThread::create(std::move(f)));
        thread->start();
        // Because the caller is blocked until f ends, f may use the caller's locals by reference
        // and the caller may read them afterwards. For the same reason f must not wait for
        // anything the calling thread has to do.
        thread->wait();
    }

    // Members are destroyed from last to first, so the manager goes while the server and the
    // folder still exist. Keep the manager declared last.
    testsupport::GlobalRecord m_record;
    testsupport::TempDir m_folder;
    std::unique_ptr<FakeInews> m_server;
    TInewsFtpYonetim m_manager;
};

} // namespace

TEST_F(InewsManagerTest, LoadsEveryStoryOfTheRundown)
{
    QSignalSpy progress(&m_manager, &TInewsFtpYonetim::OnDurum);
    const auto loaded = m_manager.AkisYukle(kQueue);
    ASSERT_TRUE(loaded) << loaded.error().toStdString();
    EXPECT_TRUE(*loaded);
    const TINewsDosyaListe files = m_manager.Dosyalar();
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[1].Kod, "040CE801");
    EXPECT_EQ(files[1].Ad, "STORY 1");
    EXPECT_TRUE(files[1].Veri_Body.startsWith(
        "<h1 id=\"\" name=\"1\"><pagenum>[1]</pagenum>Title 1</h1>\r\n"));
    EXPECT_TRUE(files[1].Veri_Body.contains("<p>Text 1 version 1</p>"));
    EXPECT_EQ(files[1].Veri, "") << "an entry keeps its listing fields and the body only";
    // The rundown text is the bodies joined in listing order, with nothing between them.
    EXPECT_EQ(m_manager.AkisMetinGetir(),
              files[0].Veri_Body + files[1].Veri_Body + files[2].Veri_Body);
    // The number counts the stories finished before the current one, so three stories give 0, 1
    // and 2, and the total comes in a closing message.
    EXPECT_EQ(texts(progress),
              QStringList({"FTP Receiving: 0 / 3", "FTP Receiving: 1 / 3", "FTP Receiving: 2 / 3",
                           "FTP received: 3"}));
    EXPECT_EQ(m_server->count("RETR"), 3);
    EXPECT_EQ(m_server->count("LIST -l --full-time"), 1);
    EXPECT_EQ(m_manager.AktifDizin(), kQueue);
    // The search uses the complete listing line and gives the position in the rundown.
    EXPECT_EQ(m_manager.DosyaTanimSiraBul(story(2).line), 2);
    EXPECT_FALSE(m_manager.Yukleniyor());
}

TEST_F(InewsManagerTest, UnknownFolderLeavesTheRundownAlone)
{
    load();
    // Connected after the load, so that it counts just the message about the unknown folder.
    QSignalSpy messages(&m_manager, &TInewsFtpYonetim::OnMesaj);
    const auto loaded = m_manager.AkisYukle("NO.SUCH.QUEUE");
    // An unknown folder is no error in the result: the value is false and the user is told through
    // OnMesaj.
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(*loaded);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(m_manager.Dosyalar().size(), 3);
    EXPECT_FALSE(m_manager.Yukleniyor());
}

TEST_F(InewsManagerTest, RefreshDownloadsOnlyNewOrChangedStories)
{
    // change turns a copy of the three loaded stories into what the server lists next; retrieves
    // is the number of downloads this may cost. A swap or a deletion counts as a change but needs
    // no download, because the texts are already held.
    struct Case
    {
        const char *what;
        std::function<void(QList<FakeInews::Story> &)> change;
        bool changed;
        int retrieves;
        QStringList order; // story codes after the refresh
        QString edited; // the story that is in its second version afterwards
    };
    const Case cases[] = {
        {"nothing changed", [](auto &) {}, false, 0, {"040CE800", "040CE801", "040CE802"}, {}},
        {"one story edited",
         [](auto &s) { s[1] = story(1, 2); },
         true,
         1,
         {"040CE800", "040CE801", "040CE802"},
         "040CE801"},
        {"two stories swapped",
         [](auto &s) { s.swapItemsAt(0, 1); },
         true,
         0,
         {"040CE801", "040CE800", "040CE802"},
         {}},
        {"the last story deleted",
         [](auto &s) { s.removeLast(); },
         true,
         0,
         {"040CE800", "040CE801"},
         {}},
        {"a story added",
         [](auto &s) { s.insert(1, story(7)); },
         true,
         1,
         {"040CE800", "040CE807", "040CE801", "040CE802"},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the server back to the same three stories, so that no case builds on the one before
        // it.
        m_server->setQueue(kQueue, stories(3));
        load();
        QList<FakeInews::Story> next = stories(3);
        c.change(next);
        m_server->setQueue(kQueue, next);
        const QString before = m_manager.AkisMetinGetir();

        const auto refreshed = m_manager.AkisGuncelle();
        ASSERT_TRUE(refreshed) << refreshed.error().toStdString();
        EXPECT_EQ(*refreshed, c.changed);
        EXPECT_EQ(m_server->count("RETR"), c.retrieves);
        // A refresh costs one listing, whether or not anything changed.
        EXPECT_EQ(m_server->count("LIST -l --full-time"), 1);
        QStringList order;
        for (const TINewsDosya &file : m_manager.Dosyalar())
            order.append(file.Kod);
        EXPECT_EQ(order, c.order);
        if (!c.changed) {
            EXPECT_EQ(m_manager.AkisMetinGetir(), before);
        }
        for (const TINewsDosya &file : m_manager.Dosyalar()) {
            // The codes start from a number ending in 00, so the last two hex digits are the story
            // number: 040CE807 gives 7.
            const int n = file.Kod.right(2).toInt(nullptr, 16);
            const int version = file.Kod == c.edited ? 2 : 1;
            // Finding the version in the text proves that a moved or unchanged story kept its own
            // text and that the edited one got the new text.
            EXPECT_TRUE(file.Veri_Body.contains(QString("Text %1 version %2").arg(n).arg(version)))
                << file.Veri_Body.toStdString();
        }
        EXPECT_FALSE(m_manager.Yukleniyor());
    }
}

TEST_F(InewsManagerTest, DropInTheMiddleOfARefreshLeavesTheRundownAsItWas)
{
    load();
    const TINewsDosyaListe before = m_manager.Dosyalar();
    QList<FakeInews::Story> next = stories(3);
    // Story 0 can arrive in full before the connection breaks at story 1. If a refresh stored each
    // story as it came in, story 0 would now show version 2.
    next[0] = story(0, 2);
    next[1] = story(1, 2);
    next[1].drop = true;
    m_server->setQueue(kQueue, next);

    const auto refreshed = m_manager.AkisGuncelle();
    EXPECT_FALSE(refreshed);
    const TINewsDosyaListe after = m_manager.Dosyalar();
    ASSERT_EQ(after.size(), before.size());
    for (qsizetype i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].Tanim, before[i].Tanim);
        EXPECT_EQ(after[i].Veri_Body, before[i].Veri_Body);
    }
    EXPECT_FALSE(m_manager.Yukleniyor());
    // The lost connection also clears the active folder, while the stories stay available.
    EXPECT_FALSE(m_manager.Aktif());
    EXPECT_EQ(m_manager.AktifDizin(), "");
    // Until a rundown is loaded again, a refresh does nothing.
    const auto again = m_manager.AkisGuncelle();
    ASSERT_TRUE(again);
    EXPECT_FALSE(*again);
}

// Regression: a load that failed part-way kept the stories it had not fetched with their listing
// lines and no text, so every later refresh took them as known and they stayed empty for good.
TEST_F(InewsManagerTest, StoriesAFailedLoadDidNotFetchAreFetchedByTheNextRefresh)
{
    // Story 1 is deleted between the listing and its download.
    QList<FakeInews::Story> listed = stories(4);
    // The listing line still names 040CE801, but the server keeps the story under another code, so
    // the download of a listed story is refused.
    listed[1].code = QStringLiteral("DELETED");
    m_server->setQueue(kQueue, listed);
    const auto loaded = m_manager.AkisYukle(kQueue);
    ASSERT_FALSE(loaded);
    // A refused download is not a lost connection: the manager stays active, and story 0, which
    // came before the failure, stays in the rundown.
    EXPECT_TRUE(m_manager.Aktif());
    EXPECT_TRUE(m_manager.AkisMetinGetir().contains("Text 0 version 1"));

    // Stories 2 and 3 have the same lines as in the failed load. They must be downloaded all the
    // same, since no text for them ever arrived.
    m_server->setQueue(kQueue, {story(0), story(2), story(3)});
    const auto refreshed = m_manager.AkisGuncelle();
    ASSERT_TRUE(refreshed) << refreshed.error().toStdString();
    EXPECT_TRUE(*refreshed);
    const QString text = m_manager.AkisMetinGetir();
    for (const char *expected : {"Text 0 version 1", "Text 2 version 1", "Text 3 version 1"})
        EXPECT_TRUE(text.contains(expected)) << expected;
    // With story 1 gone, story 3 moves up to position 2.
    ASSERT_EQ(m_manager.Dosyalar().size(), 3);
    EXPECT_EQ(m_manager.Dosyalar()[2].Tanim, story(3).line);
}

// Regression: a connection that ended between refreshes left every later refresh doing nothing,
// so auto-update stopped while it still showed as on.
TEST_F(InewsManagerTest, ConnectionLostBetweenRefreshesIsReportedOnce)
{
    load();
    m_server.reset(); // the server goes away and closes the connection
    const auto refreshed = m_manager.AkisGuncelle();
    ASSERT_FALSE(refreshed);
    EXPECT_EQ(refreshed.error(), "The connection to the iNews server was lost.");
    EXPECT_EQ(m_manager.Dosyalar().size(), 3) << "the rundown stays as it was";
    const auto again = m_manager.AkisGuncelle();
    // The loss was reported by the first call and no folder is active any more, so the second call
    // gives false without an error. A caller that refreshes at intervals therefore sees the error
    // once.
    ASSERT_TRUE(again);
    EXPECT_FALSE(*again);
    EXPECT_EQ(m_manager.AktifDizin(), "");
}

TEST_F(InewsManagerTest, EscDuringALoadKeepsTheStoriesLoadedSoFar)
{
    QSignalSpy progress(&m_manager, &TInewsFtpYonetim::OnDurum);
    // The load runs on this thread, so the handler runs inside it, at the moment the message is
    // sent.
    QObject::connect(&m_manager, &TInewsFtpYonetim::OnDurum, &m_manager,
                     [this](const QString &text) {
                         if (text == "FTP Receiving: 1 / 3")
                             m_manager.YuklemeIptal();
                     });
    const auto loaded = m_manager.AkisYukle(kQueue);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded);
    // The message "1 / 3" comes before the download of story 1. The cancel takes effect after that
    // download, which leaves stories 0 and 1 in the rundown and two RETR commands on the server.
    EXPECT_EQ(m_manager.Dosyalar().size(), 2);
    EXPECT_EQ(texts(progress).last(), "FTP receiving aborted by user!");
    EXPECT_EQ(m_server->count("RETR"), 2);
    EXPECT_FALSE(m_manager.Yukleniyor());
}

TEST_F(InewsManagerTest, EscDuringARefreshLeavesTheRundownAsItWas)
{
    load();
    const QString before = m_manager.AkisMetinGetir();
    QList<FakeInews::Story> next = stories(3);
    // Two changed stories make sure that work is left when the cancel comes in.
    next[0] = story(0, 2);
    next[2] = story(2, 2);
    m_server->setQueue(kQueue, next);
    QObject::connect(&m_manager, &TInewsFtpYonetim::OnDurum, &m_manager,
                     [this](const QString &text) {
                         if (text == "FTP Receiving...")
                             m_manager.YuklemeIptal();
                     });
    const auto refreshed = m_manager.AkisGuncelle();
    ASSERT_TRUE(refreshed);
    // Unlike a cancelled load, a cancelled refresh takes over nothing, not even a story that was
    // already downloaded. This shows as false and not as an error.
    EXPECT_FALSE(*refreshed);
    EXPECT_EQ(m_manager.AkisMetinGetir(), before);
    EXPECT_EQ(m_manager.Dosyalar()[0].Tanim, story(0).line);
}

// Regression: a key state test saw any Esc, so an Esc meant for something else cut a background
// refresh short and the rundown lost its remaining stories.
TEST_F(InewsManagerTest, EscOnTheMainThreadNeverTouchesABackgroundRefresh)
{
    load();
    QList<FakeInews::Story> next = stories(3);
    next[0] = story(0, 2);
    next[2] = story(2, 2);
    m_server->setQueue(kQueue, next);
    // inside tells the main thread that the refresh has reached the handler; go keeps the refresh
    // there until the main thread has made its cancel request.
    QSemaphore inside;
    QSemaphore go;
    // The direct connection is needed. The manager belongs to the main thread, so the default type
    // would queue the handler for that thread, which is blocked on the semaphore, and neither side
    // would go on.
    QObject::connect(
        &m_manager, &TInewsFtpYonetim::OnDurum, &m_manager,
        [&](const QString &text) {
            if (text != "FTP Receiving...")
                return;
            inside.release();
            go.acquire(); // hold the refresh while the main thread presses Esc
        },
        Qt::DirectConnection);
    tessaris::Result<bool> refreshed = false;
    std::unique_ptr<QThread> thread(QThread::create([&] { refreshed = m_manager.AkisGuncelle(); }));
    thread->start();
    inside.acquire();
    // Called from the main thread while the refresh runs on another one, this must not stop it.
    m_manager.YuklemeIptal();
    // Two permits, one for each changed story, so that the handler does not block if the message
    // comes a second time.
    go.release(2);
    // After wait returns, the other thread has finished writing refreshed, so it can be read here
    // without a lock.
    thread->wait();
    ASSERT_TRUE(refreshed);
    EXPECT_TRUE(*refreshed);
    // Story 2 comes after the point where the cancel was requested, so its new line proves that
    // the refresh ran to its end.
    EXPECT_EQ(m_manager.Dosyalar()[2].Tanim, story(2, 2).line);
}

TEST_F(InewsManagerTest, LoadsNeverRunInsideEachOther)
{
    // Shows that the handler reached its checks. Without this flag the test would also pass if the
    // expected message never came.
    bool checked = false;
    QObject::connect(&m_manager, &TInewsFtpYonetim::OnDurum, &m_manager, [&](const QString &text) {
        if (text != "FTP Receiving: 1 / 3")
            return;
        checked = true;
        // The loader skips its pass while a load runs...
        tessaris::Result<bool> refreshed = true;
        // refreshed starts as true, so the false checked below has to come from the call. A
        // refresh that meets a running load gives up quietly, with a value and not an error.
        onOtherThread([&] { refreshed = m_manager.AkisGuncelle(); });
        ASSERT_TRUE(refreshed);
        EXPECT_FALSE(*refreshed);
        // ...and the user interface, re-entered during the load, cannot start another one.
        EXPECT_FALSE(m_manager.AkisYukle(kQueue));
        EXPECT_FALSE(m_manager.DosyaListesiGetir());
    });
    m_server->clearCommands();
    const auto loaded = m_manager.AkisYukle(kQueue);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(*loaded);
    EXPECT_TRUE(checked);
    EXPECT_EQ(m_manager.Dosyalar().size(), 3);
    // One listing and three downloads belong to the outer load alone, so the calls made inside it
    // sent no such commands.
    EXPECT_EQ(m_server->count("LIST -l --full-time"), 1);
    EXPECT_EQ(m_server->count("RETR"), 3);
}

// Regression: a refresh that found no stories (a 550 for a renamed or forbidden queue, an empty
// listing) emptied the rundown, and the prompter text with it.
TEST_F(InewsManagerTest, ARefreshThatFindsNoStoriesKeepsTheRundownAndSaysSo)
{
    // reason is the part in brackets that the error message must show: the server's own reply if
    // it refused, or a fixed text if the listing came but named no story.
    struct Case
    {
        const char *what;
        QList<FakeInews::Story> stories;
        QString reason;
    };
    const Case cases[] = {
        {"the server refuses the listing with 550", {}, "550 Queue is empty."},
        {"a listing without a story line",
         {{QStringLiteral("total 0"), QString(), QString()}},
         "empty listing"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        m_server->setQueue(kQueue, stories(3));
        load();
        const QString before = m_manager.AkisMetinGetir();
        m_server->setQueue(kQueue, c.stories);

        const auto refreshed = m_manager.AkisGuncelle();
        ASSERT_FALSE(refreshed);
        EXPECT_EQ(refreshed.error(),
                  QStringLiteral("The iNews server listed no stories in %1 (%2); the rundown is "
                                 "kept.")
                      .arg(kQueue, c.reason));
        EXPECT_EQ(m_manager.Dosyalar().size(), 3);
        EXPECT_EQ(m_manager.AkisMetinGetir(), before);
        EXPECT_FALSE(m_manager.Yukleniyor());
        // Once the stories are listed again, refreshing goes on as before.
        m_server->setQueue(kQueue, stories(2));
        // Works without a new load, which shows that the failed refresh left the connection and
        // the active folder in place.
        const auto again = m_manager.AkisGuncelle();
        ASSERT_TRUE(again) << again.error().toStdString();
        EXPECT_TRUE(*again);
        EXPECT_EQ(m_manager.Dosyalar().size(), 2);
    }
    // A rundown that was empty already stays empty without a word.
    m_server->setQueue(kQueue, {});
    // Loading a queue that exists but is empty succeeds with true, where an unknown folder gives
    // false. The rundown then holds no stories that a refresh could lose.
    load();
    const auto empty = m_manager.AkisGuncelle();
    ASSERT_TRUE(empty);
    EXPECT_FALSE(*empty);
}

TEST_F(InewsManagerTest, OversizedStoriesAndListingsAreRefusedAndReplaceNothing)
{
    struct Case
    {
        const char *what;
        qint64 storyFiller;
        qint64 listingFiller;
        QString error;
    };
    // The filler comes on top of the story's own text, so a filler of exactly the limit already
    // takes the story over it.
    const Case cases[] = {
        {"a story over 16 MiB", newsroom::FtpSession::kMaxStoryBytes, 0,
         "The story 040CE801 is larger than 16 MiB."},
        // Line ends arrive without their CR in an ASCII transfer: a little more than the limit.
        {"a listing over 64 MiB", 0,
         newsroom::FtpSession::kMaxListingBytes + newsroom::FtpSession::kMaxListingBytes / 16,
         "The folder listing is larger than 64 MiB."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what the previous case left behind: the oversized listing has to go before the
        // load, and SetAktif(true) makes sure there is a connection in case the refusal ended it.
        m_server->setListingFiller(0);
        m_server->setQueue(kQueue, stories(3));
        ASSERT_TRUE(m_manager.SetAktif(true));
        load();
        const QString before = m_manager.AkisMetinGetir();
        QList<FakeInews::Story> next = stories(3);
        // The new version matters: an unchanged story would not be downloaded, and its size would
        // not be noticed.
        next[1] = story(1, 2);
        next[1].filler = c.storyFiller;
        m_server->setQueue(kQueue, next);
        m_server->setListingFiller(c.listingFiller);

        const auto refreshed = m_manager.AkisGuncelle();
        ASSERT_FALSE(refreshed);
        EXPECT_EQ(refreshed.error(), c.error);
        EXPECT_EQ(m_manager.AkisMetinGetir(), before);
        EXPECT_EQ(m_manager.Dosyalar()[1].Tanim, story(1).line);
        EXPECT_FALSE(m_manager.Yukleniyor());
    }
}

TEST_F(InewsManagerTest, AnOverlongReplyLineEndsTheCommand)
{
    load();
    // Twice the limit, so the reply line has to be given up before its end.
    m_server->setLongReply(2 * newsroom::FtpSession::kMaxReplyLineBytes);
    QSignalSpy messages(&m_manager, &TInewsFtpYonetim::OnMesaj);
    EXPECT_FALSE(m_manager.SetAktifDizin(QStringLiteral("OTHER.QUEUE")));
    ASSERT_EQ(messages.size(), 1);
    const QString message = messages[0][0].toString();
    // The message must be shorter than the limit, so the overlong reply can't have been copied
    // into it in full.
    EXPECT_LT(message.size(), newsroom::FtpSession::kMaxReplyLineBytes);
    EXPECT_EQ(m_manager.Dosyalar().size(), 3);
}

// Regression: the main thread waited for a background refresh to release the connection, up to
// the whole time a stalled server took to answer.
TEST_F(InewsManagerTest, TheMainThreadNeverWaitsForABackgroundRefresh)
{
    load();
    const QString before = m_manager.AkisMetinGetir();
    QList<FakeInews::Story> next = stories(3);
    next[1] = story(1, 2);
    next[1].delay = 600; // the server stalls in the middle of the download
    m_server->setQueue(kQueue, next);
    QSemaphore downloading;
    // The direct connection runs the handler on the refreshing thread. The main thread is blocked
    // in acquire below and could not run a queued one.
    QObject::connect(
        &m_manager, &TInewsFtpYonetim::OnDurum, &m_manager,
        [&](const QString &text) {
            if (text == "FTP Receiving...")
                downloading.release();
        },
        Qt::DirectConnection);
    tessaris::Result<bool> refreshed = true;
    std::unique_ptr<QThread> thread(QThread::create([&] { refreshed = m_manager.AkisGuncelle(); }));
    thread->start();
    downloading.acquire();

    // Every question the user interface asks meanwhile is answered from what is known, and every
    // operation is refused, while the refresh is still stalled.
    QSignalSpy messages(&m_manager, &TInewsFtpYonetim::OnMesaj);
    EXPECT_TRUE(m_manager.Aktif());
    EXPECT_EQ(m_manager.AktifDizin(), kQueue);
    EXPECT_EQ(m_manager.AkisMetinGetir(), before);
    EXPECT_TRUE(m_manager.Yukleniyor());
    const QString busy = QStringLiteral("Another iNews operation is under way.");
    const auto loaded = m_manager.AkisYukle(kQueue);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error(), busy);
    EXPECT_FALSE(m_manager.DosyaListesiGetir());
    EXPECT_FALSE(m_manager.DosyaIndir(QStringLiteral("040CE800")));
    EXPECT_FALSE(m_manager.SetAktifDizin(kQueue));
    EXPECT_FALSE(m_manager.FtpListele(QStringLiteral("/")));
    // Five operations are refused here but just two of them send a message. For AkisYukle the
    // reason is also in the returned error.
    EXPECT_EQ(texts(messages), QStringList({busy, busy}));
    // The refresh is still running, so the answers above can't have waited for it to finish.
    EXPECT_TRUE(thread->isRunning());

    // New connection settings cancel the refresh, which then changes nothing and reports nothing.
    m_manager.BaglantiHazirla("127.0.0.1", m_server->port(), "user", "secret", false, true, false,
                              false);
    thread->wait();
    ASSERT_TRUE(refreshed) << refreshed.error().toStdString();
    // A refresh cancelled by new settings ends with false and no error, since the user changed the
    // connection on purpose.
    EXPECT_FALSE(*refreshed);
    EXPECT_EQ(m_manager.AkisMetinGetir(), before);
    EXPECT_FALSE(m_manager.Yukleniyor());
    m_server->setQueue(kQueue, stories(2));
    // New settings leave the manager inactive, so it has to be activated and the rundown loaded
    // before refreshing can go on.
    ASSERT_TRUE(m_manager.SetAktif(true));
    load();
    EXPECT_EQ(m_manager.Dosyalar().size(), 2);
}

TEST_F(InewsManagerTest, DumpsEveryStoryWithTheServerAddress)
{
    const testsupport::TestLog log(m_folder.path());
    QList<FakeInews::Story> list = stories(2);
    // The paragraph begins with the marker set below, so it is the one that gets hidden.
    list[1].text = testsupport::nsmlStory("T", "1", "[note]");
    m_server->setQueue(kQueue, list);
    newsroom::InewsSettings settings;
    settings.logging = true;
    // Differs from the address the manager connects to, so finding it in a dump's name proves that
    // the name is built from these settings.
    settings.serverAddress = "inews.example";
    settings.hideMarkedParagraphs = true;
    settings.hiddenParagraphMarker = "[";
    m_manager.SetAyarlar(settings);

    ASSERT_TRUE(m_manager.AkisYukle(kQueue));
    QStringList dumps = log.files("Ftp");
    ASSERT_EQ(dumps.size(), 2);
    EXPECT_TRUE(dumps[1].contains(" - inews.example - ")) << dumps[1].toStdString();
    // The load dumps the story as parsed; the rundown holds it with the paragraph hidden.
    const auto dumped = [&](const QString &text) {
        // Searches all dumps, because the check is whether any of them holds the text, not which
        // one.
        for (const QString &file : log.files("Ftp")) {
            if (log.read(file).contains(text.toUtf8()))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(dumped("<p>[note]</p>"));
    EXPECT_FALSE(dumped("<p class=\"hidden\">[note]</p>"));
    EXPECT_TRUE(m_manager.Dosyalar()[1].Veri_Body.contains("<p class=\"hidden\">[note]</p>"));

    // A refresh dumps the story as the rundown holds it.
    list[1].line = story(1, 5).line;
    // The listing line alone has changed and the text is the same. That is enough for one new
    // download and so for one more dump, while story 0 is neither fetched nor dumped again.
    m_server->setQueue(kQueue, list);
    ASSERT_TRUE(m_manager.AkisGuncelle());
    EXPECT_EQ(log.files("Ftp").size(), 3);
    // The load wrote the paragraph without the class, as checked above, so this match can only
    // come from the dump of the refresh.
    EXPECT_TRUE(dumped("<p class=\"hidden\">[note]</p>"));

    settings.logging = false;
    m_manager.SetAyarlar(settings);
    ASSERT_TRUE(m_manager.AkisYukle(kQueue));
    // Both stories were loaded again, yet the number of dumps stays at three because logging is
    // off.
    EXPECT_EQ(log.files("Ftp").size(), 3);
}

TEST_F(InewsManagerTest, ListsFoldersForTheRundownPicker)
{
    // A queue without stories must still be offered as a folder.
    m_server->setQueue("SHOW.1800.RUNDOWN", {});
    ASSERT_TRUE(m_manager.FtpListele("/"));
    const auto items = m_manager.FtpListe();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].name, kQueue);
    EXPECT_TRUE(items[0].folder);
    EXPECT_EQ(items[1].name, "SHOW.1800.RUNDOWN");

    QSignalSpy messages(&m_manager, &TInewsFtpYonetim::OnMesaj);
    EXPECT_FALSE(m_manager.FtpListele("NO.SUCH.QUEUE"));
    // A failed listing empties the list, so the picker does not go on showing the folders of the
    // earlier one.
    EXPECT_TRUE(m_manager.FtpListe().isEmpty());
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(InewsManagerTest, BadPasswordIsReportedWithoutIt)
{
    m_manager.BaglantiHazirla("127.0.0.1", m_server->port(), "user", "N0tThePa55", false, true,
                              false, false);
    // New settings end the connection made in SetUp, so the wrong password is really tried by the
    // call below.
    EXPECT_FALSE(m_manager.Aktif());
    QSignalSpy messages(&m_manager, &TInewsFtpYonetim::OnMesaj);
    EXPECT_FALSE(m_manager.Baglan());
    ASSERT_EQ(messages.size(), 1);
    const QString message = messages[0][0].toString();
    EXPECT_FALSE(message.isEmpty());
    // The password is too unusual to turn up in an error text by chance, so a match would mean
    // that it leaked into the message.
    EXPECT_FALSE(message.contains("N0tThePa55")) << message.toStdString();
    // SetAktif also reports the failed login to its caller, through its return value.
    EXPECT_FALSE(m_manager.SetAktif(true));
}
