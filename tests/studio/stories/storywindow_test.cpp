// The story list in the studio's main window: beside the editor with 30 stories (a picture read
// back by OCR), and following the real engine on loopback.

#include "studiotestbed.h"

#include <newsroom/TAkis.h>
#include <studio/app/TProYardimci_Studio.h>
#include <studio/app/studiomain.h>
#include <studio/editor/scripteditor.h>
#include <studio/link/TIstemciYonetim.h>
#include <studio/stories/storypanel.h>
#include <tessaris/localipc.h>

#include <support/ocr.h>
#include <support/processes.h>

#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>

using studiotest::kWaitMs;
using studiotest::StudioTestBed;

namespace {

const char *const kTopics[] = {"Harbour", "Weather", "Election", "Markets", "Football", "Traffic"};

// The id counts from 0 and the title from 1: i = 14 gives the id story0000014 and, as 14 % 6 is 2,
// the title "Election report 15". The ids sent to the engine below follow this form.
QString Script(int count)
{
    QString html;
    for (int i = 0; i < count; ++i) {
        html += QStringLiteral("<h1 id=\"story%1\">%2 report %3</h1>")
                    .arg(i, 7, 10, QLatin1Char('0'))
                    .arg(QLatin1String(kTopics[i % 6]))
                    .arg(i + 1);
        for (int p = 0; p < 6; ++p)
            html += QStringLiteral("<p>Line %1 of story %2 for the presenter.</p>")
                        .arg(p)
                        .arg(i + 1);
    }
    return html;
}

// The rows of the grid whose cells show the active band (most of their pixels tomato red).
QList<int> BandRows(studio::StoryPanel *panel)
{
    const QImage shot = panel->HaberListe->viewport()->grab().toImage();
    QList<int> rows;
    for (int r = 0; r < panel->HaberListeModel->rowCount(); ++r) {
        // The cell is clipped to the picture, so a row scrolled out of view becomes empty and is
        // skipped, and the pixel loops stay inside the image.
        const QRect cell = panel->HaberListe->visualRect(panel->HaberListeModel->index(r, 1))
                               .intersected(shot.rect());
        if (cell.isEmpty())
            continue;
        int red = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                red += (shot.pixel(x, y) & 0xFFFFFF) == 0xFF6347;
        // The title's letters cover part of the band, so a full cell can't be demanded. A third is
        // still far more than the few band lines that reach into a neighbouring row.
        if (red > cell.width() * cell.height() / 3)
            rows << r;
    }
    return rows;
}

} // namespace

TEST(StoryWindow, ThirtyStoriesBesideTheEditorScrolled)
{
    StudioTestBed bed;
    bed.Settings({});
    TAnaEkran &window = bed.Open();
    window.resize(1280, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.EditorMetinYaz(Script(30));
    window.HaberListeGuncelle(-1);
    studio::StoryPanel *panel = window.HaberPanel;
    ASSERT_EQ(window.EditorAkis->Haberler.size(), 30);
    // The editor shows story 14; the list is scrolled to row 10 with row 12 selected.
    window.HaberPanel->HaberListeCellDblClick(13);
    // This comes after the double click, so the list's position is set last and the editor stays
    // at its story.
    window.HaberListeGuncelle(10);
    panel->HaberListe->selectRow(12);
    (void)QTest::qWaitFor(
        [&] {
            return panel->HaberListe->topRow() == 10
                && window.EditorAkis->Haberler[13]->NesneGorunuyor;
        },
        kWaitMs);
    // The result of the wait is dropped on purpose: after a timeout these two checks tell which of
    // the two conditions was not met.
    EXPECT_EQ(panel->HaberListe->topRow(), 10);
    EXPECT_TRUE(window.EditorAkis->Haberler[13]->NesneGorunuyor);

    const QImage shot = window.grab().toImage();
    const QString file = bed.dir.filePath(QStringLiteral("stories.png"));
    // The list alone, enlarged and inverted, reads well for OCR (light text on dark rows).
    QImage list = panel->HaberListe->grab().toImage();
    list = list.scaled(list.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    list.invertPixels();
    const QString text = testsupport::readText(list, bed.dir.filePath(QStringLiteral("list.png")),
                                               {QStringLiteral("--psm"), QStringLiteral("6")});
    ASSERT_TRUE(shot.save(file));
    // The pictures are kept only when the variable names a directory. Whether these extra copies
    // could be saved does not affect the result.
    if (const QByteArray keep = qgetenv("QUILLON_TEST_SHOTS"); !keep.isEmpty()) {
        shot.save(QString::fromLocal8Bit(keep) + QStringLiteral("/stories.png"));
        list.save(QString::fromLocal8Bit(keep) + QStringLiteral("/stories-list.png"));
    }
    // Rows 11 .. 20 are in view (1-based numbers), the first rows scrolled away.
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    const auto row = [&](const QString &start) {
        // Stray marks that OCR puts before a number are allowed, but digits are not, so "5
        // Football" can't match the end of a longer number such as 15.
        return lines.filter(QRegularExpression(QStringLiteral("^\\W*") + start)).size();
    };
    // Row 15 is index 14, whose topic is kTopics[2]; row 16 is index 15 with kTopics[3]. Both lie
    // among the visible rows. Rows 2 and 5 below lie above them.
    EXPECT_EQ(row(QStringLiteral("15 Election")), 1) << text.toStdString();
    EXPECT_EQ(row(QStringLiteral("16 Markets")), 1) << text.toStdString();
    EXPECT_EQ(row(QStringLiteral("2 Weather")), 0) << text.toStdString();
    EXPECT_EQ(row(QStringLiteral("5 Football")), 0) << text.toStdString();
}

TEST(StoryWindow, TheListFollowsTheRealEngine)
{
    // A free port and unique names keep this run apart from other engines and studios on the same
    // machine.
    const int port = testsupport::freeLoopbackPort();
    const QString instance = testsupport::uniqueName("QuillonEngineStoryTest_");
    const QString channelName = testsupport::uniqueName("QuillonStoryTest_");
    // Set before the engine starts, which inherits it. The same text in a process's environment is
    // later used to find the engine and end it.
    qputenv("QUILLON_ENGINE_INSTANCE", instance.toUtf8());
    qputenv("QUILLON_STUDIO_CHANNEL", channelName.toUtf8());
    qputenv("ASAN_OPTIONS", "detect_leaks=0");
    {
        // The inner block destroys the window and the channel before the cleanup at the end of the
        // test.
        StudioTestBed bed;
        // Studio and engine are given the same port in their own settings files; with different
        // ones they would not meet.
        bed.Settings({QStringLiteral("[Engine]"), QStringLiteral("LocalPort=%1").arg(port)});
        bed.dir.write(QStringLiteral("data/QN Engine Settings.ini"),
                      QStringLiteral("[Prompt]\r\nHighPerformance=0\r\n[Network]\r\nNetPort=%1\r\n")
                          .arg(port)
                          .toUtf8());
        TAnaEkran &window = bed.Open();
        // The engine has to come from the built programs' directory and not from the bed's
        // temporary one.
        bed.ayar.DizinProgram = QStringLiteral(PROGRAM_DIR "/");
        tessaris::StudioChannel channel;
        ASSERT_TRUE(channel.listen(channelName));
        // The channel is already listening when the window is attached, and both are ready before
        // the engine is started.
        StudioKanalBagla(channel, window);
        window.resize(1280, 500);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.EditorMetinYaz(Script(40));
        window.HaberListeGuncelle(-1);
        studio::StoryPanel *panel = window.HaberPanel;
        // With fewer than 30 rows visible from the top, row 34 starts out of sight, so reaching it
        // requires scrolling.
        ASSERT_LT(panel->HaberListe->visibleRows(), 30);

        // Not connected: no band.
        EXPECT_TRUE(BandRows(panel).isEmpty());
        // Created before the engine starts, so that a notice arriving early is recorded as well.
        QSignalSpy notices(&channel, &tessaris::StudioChannel::noticeReceived);
        // False means that no engine was running at the time of the call; the call gets one
        // started, and the wait below ends when it reports that it listens.
        EXPECT_FALSE(TProYardimci::EngineAcikKontrol(true));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return notices.contains(QList<QVariant> {tessaris::EngineMsgListening}); },
            kWaitMs));
        window.EngineListe->setCurrentIndex(0);
        window.PromptGuncelleClick();
        // Checked without waiting: the connection has to be up by the time the click handler
        // returns.
        ASSERT_TRUE(window.IstemciYonetim->Bagli());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window.EngineDurum.PrompterAktifHaber == u"story0000000"; }, kWaitMs));
        // The engine begins with the first story of the script it was sent, so the band is on row
        // 0.
        EXPECT_EQ(BandRows(panel), QList<int> {0});

        // The engine jumps to story 34: the list scrolls to it and the band moves there.
        ASSERT_TRUE(window.IstemciKomutGonder(QStringLiteral("GIT"), QStringLiteral("BASLIK"),
                                              QStringLiteral("story0000034")));
        // The command only asks for the jump. The studio learns of it from the status the engine
        // sends back, so the test waits for that status and not for the send.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window.EngineDurum.PrompterAktifHaber == u"story0000034"; }, kWaitMs));
        (void)QTest::qWaitFor(
            [&] {
                const int top = panel->HaberListe->topRow();
                // The list may scroll and repaint some time after the status changes, so both are
                // polled together. The checks after the wait repeat them one by one to show which
                // one failed.
                return top <= 34 && top + panel->HaberListe->visibleRows() > 34
                    && BandRows(panel) == QList<int> {34};
            },
            kWaitMs);
        const int top = panel->HaberListe->topRow();
        EXPECT_LE(top, 34);
        EXPECT_GT(top + panel->HaberListe->visibleRows(), 34);
        EXPECT_EQ(BandRows(panel), QList<int> {34});

        // Back to story 3, above the list's view: it becomes the top row.
        ASSERT_TRUE(window.IstemciKomutGonder(QStringLiteral("GIT"), QStringLiteral("BASLIK"),
                                              QStringLiteral("story0000003")));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window.EngineDurum.PrompterAktifHaber == u"story0000003"; }, kWaitMs));
        (void)QTest::qWaitFor(
            [&] { return panel->HaberListe->topRow() == 3 && BandRows(panel) == QList<int> {3}; },
            kWaitMs);
        // Going down, it was enough for the row to be visible; going up, the row's exact place at
        // the top is checked.
        EXPECT_EQ(panel->HaberListe->topRow(), 3);
        EXPECT_EQ(BandRows(panel), QList<int> {3});

        // The engine goes away: the band goes with the connection.
        for (const pid_t pid :
             testsupport::processesWith("QUILLON_ENGINE_INSTANCE=" + instance.toUtf8()))
            ::kill(pid, SIGTERM);
        // The studio is not told to disconnect: it has to notice by itself that the engine has
        // ended, and the band must then vanish without any action in the window.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window.IstemciYonetim->Bagli(); }, kWaitMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return BandRows(panel).isEmpty(); }, kWaitMs));
    }
    // Ends engine processes of this instance that are still running after the studio side is gone;
    // if there are none, the loop does nothing.
    for (const pid_t pid :
         testsupport::processesWith("QUILLON_ENGINE_INSTANCE=" + instance.toUtf8()))
        ::kill(pid, SIGTERM);
    (void)QTest::qWaitFor([&] { return !tessaris::MutexExists(instance); }, kWaitMs);
    // The variables are removed only after the wait for the instance's mutex to disappear, so
    // later tests start without this engine and without its names.
    qunsetenv("QUILLON_ENGINE_INSTANCE");
    qunsetenv("QUILLON_STUDIO_CHANNEL");
}
