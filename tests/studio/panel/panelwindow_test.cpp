// The panel on the studio's main window, through the real engine link: a fake engine records the
// lines each control sends, and the real engine is driven by the speed bar.

#include "testhost.h"

#include <common/TAyarStudio.h>
#include <studio/app/TAnaEkran.h>
#include <studio/editor/editorpane.h>
#include <studio/editor/scripteditor.h>
#include <studio/link/TIstemciYonetim.h>
#include <studio/panel/enginepanel.h>
#include <studio/panel/preview.h>
#include <studio/panel/previewcapture.h>
#include <studio/stories/storypanel.h>
#include <tessaris/localipc.h>

#include <support/tempdir.h>
#include <support/xvfb.h>

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTcpSocket>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUuid>

namespace {

QString Unique(const char *prefix)
{
    return QLatin1String(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A studio window on a private data folder whose local engine is the test's, held by a
// single-instance name of the test's own (so the studio never starts an engine itself).
class PanelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("QUILLON_DATA_DIR", dir.filePath("studio").toUtf8());
        qputenv("QUILLON_ENGINE_INSTANCE", instance.toUtf8());
        TAyar::SetGlobal(&settings);
        ASSERT_TRUE(settings.Init());
        window = std::make_unique<TAnaEkran>(settings, QString());
        window->resize(1299, 771);
        window->show();
        settings.Engine_LocalPort = engine.port();
    }
    void TearDown() override
    {
        window.reset();
        TAyar::SetGlobal(nullptr);
        qunsetenv("QUILLON_DATA_DIR");
        qunsetenv("QUILLON_ENGINE_INSTANCE");
    }

    // What the studio sent besides its status poll, which comes every 500 ms whenever the
    // event loop runs (on a busy machine, in the middle of any step).
    QStringList sent()
    {
        window->IstemciKomutGonder("END", "MARK", {});
        QStringList lines = engine.linesUntil(paneltest::kEndMark);
        lines.removeAll("DURUM BILGI \r\n");
        return lines;
    }

    testsupport::TempDir dir;
    QString instance = Unique("QuillonEnginePanelTest_");
    tessaris::SingleInstanceGuard localEngine; // the local engine "runs" once claimed
    testsupport::FakeEngine engine;
    TAyarStudio settings;
    std::unique_ptr<TAnaEkran> window;
};

} // namespace

TEST_F(PanelWindow, ControlsSendTheirLinesThroughTheLink)
{
    ASSERT_TRUE(localEngine.claim(instance));
    window->EditorMetinYaz("<h1 id=\"abcdefghijkl\" name=\"1\">One</h1><p>Text</p>");
    window->EngineBaglan->click();
    ASSERT_TRUE(window->IstemciYonetim->Bagli());
    EXPECT_TRUE(window->CihazListe->isEnabled());
    EXPECT_TRUE(window->OnizleKomutAktif->isChecked()) << "the local engine's preview starts";
    engine.takeLines();

    window->PromptGuncelle->click();
    const QStringList push = sent();
    ASSERT_EQ(push.size(), 6);
    EXPECT_TRUE(push[0].startsWith("ICERIK YAZI "));
    EXPECT_TRUE(QString::fromUtf8(QByteArray::fromBase64(push[0].mid(12).trimmed().toLatin1()))
                    .contains("One"));
    EXPECT_TRUE(push[1].startsWith("ICERIK STIL "));
    // The page colour as the editor's picker holds it, an unsigned ARGB number.
    const QString page = QString::number(window->EditorPanel->PageBackground());
    EXPECT_EQ(push.mid(2),
              (QStringList {"ICERIK UYGULA \r\n", "GORUNUM ZEMINRENK " + page + "\r\n",
                            "GORUNUM MARJIN 0\r\n", "GORUNUM ISARETCI 0\r\n"}))
        << push.join("|").toStdString();

    window->HizBar->setValue(4);
    window->PromptBaslat->click();
    EXPECT_EQ(sent(), (QStringList {"PROMPT HIZ 4\r\n", "PROMPT HIZ 4\r\n", "PROMPT BASLAT \r\n"}));

    // Key pass-through on the focused button; letters stay in the studio.
    window->OnizleKlavye->click();
    window->OnizleKlavye->setFocus();
    QTest::keyClick(window->OnizleKlavye, Qt::Key_Space, Qt::ControlModifier);
    QTest::keyClick(window->OnizleKlavye, Qt::Key_A);
    QTest::keyClick(window->OnizleKlavye, Qt::Key_Home, Qt::ShiftModifier);
    EXPECT_EQ(sent(), (QStringList {"TUS 32 CTRL\r\n", "TUS 36 SHIFT\r\n"}));
    EXPECT_TRUE(window->OnizleKlavye->isChecked());

    // Typing stops at 50 characters; Enter sends the text trimmed. The keys go as the window
    // system delivers them, to the focused control.
    window->SpotYazi->setFocus();
    window->SpotYazi->lineEdit()->clear();
    for (const char c : QByteArray("  ") + QByteArray(58, 'x'))
        QTest::keyClick(window->windowHandle(), c);
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(sent(), QStringList {"SPOT YAZI " + QString(48, 'x') + "\r\n"});
    EXPECT_EQ(window->SpotYazi->count(), 2);
    EXPECT_EQ(settings.Spot_Text[0], QString(48, 'x'));
    EXPECT_FALSE(window->OnizleKlavye->isChecked()) << "pass-through ends when focus leaves";

    // Go to cursor: the marker is in the pushed text.
    QTextCursor cursor = window->Editor->textCursor();
    cursor.movePosition(QTextCursor::End);
    window->Editor->setTextCursor(cursor);
    window->PrompterHabereGit->click();
    const QStringList cursorLines = sent();
    ASSERT_EQ(cursorLines.size(), 4);
    EXPECT_TRUE(
        QString::fromUtf8(QByteArray::fromBase64(cursorLines[0].mid(12).trimmed().toLatin1()))
            .contains("promptercursor"));
    EXPECT_EQ(cursorLines[3], "GIT IMLEC \r\n");

    // The speed bar's keys and wheel: Home is full speed, End full speed backwards.
    window->HizBar->setFocus();
    QTest::keyClick(window->HizBar, Qt::Key_Home);
    window->HizYukari->click(); // at 15: nothing
    QTest::keyClick(window->HizBar, Qt::Key_End);
    EXPECT_EQ(sent(), (QStringList {"PROMPT HIZ 15\r\n", "PROMPT HIZ -15\r\n"}));

    // Disconnect: the device list stays, disabled (once the socket has sent what it still held).
    window->EngineBaglan->click();
    EXPECT_FALSE(window->IstemciYonetim->Bagli());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !window->CihazListe->isEnabled(); }, paneltest::kWaitMs));
    EXPECT_TRUE(window->EngineListe->isEnabled());
}

TEST_F(PanelWindow, StoryListRebuildPushesTheScriptOnlyWithLiveUpdate)
{
    ASSERT_TRUE(localEngine.claim(instance));
    window->EditorMetinYaz("<h1 id=\"abcdefghijkl\" name=\"1\">One</h1><p>Text</p>");
    window->EngineBaglan->click();
    ASSERT_TRUE(window->IstemciYonetim->Bagli());
    engine.takeLines();
    QSignalSpy rebuilt(window->HaberPanel, &studio::StoryPanel::HaberListeYenilendi);
    // The rebuild a second after the last edit has come (not only one that an earlier step
    // started, which on a busy machine may come first).
    const auto rebuiltAfterTyping = [&](qsizetype before) {
        return QTest::qWaitFor(
            [&] {
                return rebuilt.size() > before
                    && !window->HaberPanel->HaberListeGuncelleSaat->isActive();
            },
            paneltest::kWaitMs);
    };

    // Live update off: typing rebuilds the list a second later and nothing reaches the engine.
    QTextCursor end(window->Editor->document());
    end.movePosition(QTextCursor::End);
    window->Editor->setTextCursor(end);
    window->Editor->setFocus();
    QTest::keyClicks(window->Editor->viewport(), " more");
    ASSERT_TRUE(rebuiltAfterTyping(rebuilt.size()));
    EXPECT_EQ(sent(), QStringList {});

    // Live update on (right click on Update): switching it on pushes once, then every rebuild.
    QTest::mouseClick(window->PromptGuncelle, Qt::RightButton);
    EXPECT_TRUE(window->PromptGuncelle->styleSheet().contains("7FFFD4", Qt::CaseInsensitive));
    EXPECT_EQ(sent().size(), 6);
    const QString page = QString::number(window->EditorPanel->PageBackground());
    const QStringList tail {"ICERIK UYGULA \r\n", "GORUNUM ZEMINRENK " + page + "\r\n",
                            "GORUNUM MARJIN 0\r\n", "GORUNUM ISARETCI 0\r\n"};
    const auto pushedText = [](const QString &line) {
        return QString::fromUtf8(QByteArray::fromBase64(line.mid(12).trimmed().toLatin1()));
    };
    window->Editor->setFocus(); // back to the editor after the click on Update
    QTest::keyClicks(window->Editor->viewport(), " typed");
    ASSERT_TRUE(rebuiltAfterTyping(rebuilt.size()));
    QStringList push = sent();
    ASSERT_EQ(push.size(), 6) << push.join("|").toStdString();
    EXPECT_TRUE(push[0].startsWith("ICERIK YAZI "));
    EXPECT_TRUE(pushedText(push[0]).contains("Text more typed"))
        << pushedText(push[0]).toStdString();
    EXPECT_TRUE(push[1].startsWith("ICERIK STIL "));
    EXPECT_EQ(push.mid(2), tail) << push.join("|").toStdString();

    // The engine dropped: the rebuild (here the "Update story list" button) connects again to
    // the local engine, which runs, and pushes.
    window->EngineBaglan->click();
    ASSERT_FALSE(window->IstemciYonetim->Bagli());
    window->MenuDigerHaberListe->click();
    ASSERT_TRUE(window->IstemciYonetim->Bagli());
    push = sent();
    ASSERT_EQ(push.size(), 6) << push.join("|").toStdString();
    EXPECT_TRUE(pushedText(push[0]).contains("Text more typed"))
        << pushedText(push[0]).toStdString();
    EXPECT_EQ(push.mid(2), tail) << push.join("|").toStdString();

    // Off again (right click): a rebuild sends nothing.
    QTest::mouseClick(window->PromptGuncelle, Qt::RightButton);
    window->MenuDigerHaberListe->click();
    EXPECT_EQ(sent(), QStringList {});
}

TEST_F(PanelWindow, PreviewShowsTheEngineWindowAndKeepsItsLastPicture)
{
    const auto server = testsupport::Xvfb::start({"800x600x24"});
    if (!server)
        GTEST_SKIP() << "Xvfb is not installed";
    if (QStandardPaths::findExecutable("xterm").isEmpty())
        GTEST_SKIP() << "xterm is not installed";
    // A foreign program's red window, named as the engine names its window.
    QProcess engineWindow;
    engineWindow.start("xterm",
                       {"-class", "FMTQNEngine", "-T", "Quillon Engine", "-bg", "red", "-fg", "red",
                        "-geometry", "80x24+0+0", "-e", "sleep", "600"});
    ASSERT_TRUE(engineWindow.waitForStarted(10000));
    const auto redShare = [this] {
        const QImage shown = window->Onizle->grab().toImage();
        int red = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor c = shown.pixelColor(x, y);
                red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
            }
        }
        return double(red) / (shown.width() * shown.height());
    };

    if (window->OnizleKomutAktif->isChecked())
        window->OnizleKomutAktif->click();
    window->OnizleKomutAktif->click(); // Preview on
    ASSERT_TRUE(window->Onizle->isVisible());
    // The window is wider than high: fitted into the picture, red covers a good part of it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return redShare() > 0.3; }, 20000));
    if (const QByteArray shots = qgetenv("QUILLON_SCREENSHOT_DIR"); !shots.isEmpty())
        window->grab().save(QString::fromLocal8Bit(shots) + "/preview.png");
    // The frame takes the shape of the first picture, and the captures after it come at the new
    // size: the last picture is one captured after that.
    auto *capture = window->findChild<panel::PreviewCapture *>();
    ASSERT_NE(capture, nullptr);
    QSignalSpy settling(window->EkranYakalaSaat, &QTimer::timeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return settling.count() >= 3 && !capture->busy(); }, 20000));
    const QImage last = window->Onizle->picture();

    // The engine goes: the captures find no window and the last picture stays.
    engineWindow.kill();
    ASSERT_TRUE(engineWindow.waitForFinished(10000));
    // Once a capture in work has ended, the next ticks start captures that find no window.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !capture->busy(); }, 20000));
    QSignalSpy ticks(window->EkranYakalaSaat, &QTimer::timeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.count() >= 2 && !capture->busy(); }, 20000));
    EXPECT_EQ(window->Onizle->picture(), last);
    EXPECT_GT(redShare(), 0.3);

    window->OnizleKomutAktif->click(); // Preview off: the picture is hidden
    EXPECT_FALSE(window->Onizle->isVisible());
}

// The engine runs but does not listen yet: "Can not connected!" shows, and the engine that
// announces itself while the box is open gets the push and reset at once.
TEST_F(PanelWindow, APendingResetCompletesWhileTheConnectFailureBoxIsOpen)
{
    ASSERT_TRUE(localEngine.claim(instance));
    const quint16 port = engine.port();
    engine.close();
    window->PromptVer->click();
    QPointer<QMessageBox> box;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); },
        paneltest::kWaitMs));
    EXPECT_EQ(box->text(), "Can not connected!");
    EXPECT_TRUE(window->SunucuBaslatGonderilecek);
    EXPECT_FALSE(window->EngineBaglan->isChecked());

    ASSERT_TRUE(engine.listenAgain(port));
    window->StudioNotifyMessage(tessaris::EngineMsgListening);
    EXPECT_FALSE(window->SunucuBaslatGonderilecek);
    ASSERT_TRUE(window->IstemciYonetim->Bagli());
    EXPECT_TRUE(box) << "the box is still open";
    const QStringList lines = sent();
    ASSERT_EQ(lines.size(), 7) << lines.join("|").toStdString();
    EXPECT_TRUE(lines[0].startsWith("ICERIK YAZI "));
    EXPECT_EQ(lines[6], "PROMPT SIFIRLA \r\n");
    box->close();
}

TEST_F(PanelWindow, AnEngineThatDropsTheLinkLeavesThePanelReadyToConnect)
{
    ASSERT_TRUE(localEngine.claim(instance));
    window->EngineBaglan->click();
    ASSERT_TRUE(window->IstemciYonetim->Bagli());
    ASSERT_TRUE(window->EngineBaglan->isChecked());
    ASSERT_FALSE(window->EngineListe->isEnabled());

    (void)sent(); // the engine has taken the connection
    engine.dropClients();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !window->IstemciYonetim->Bagli(); }, paneltest::kWaitMs));
    EXPECT_FALSE(window->EngineBaglan->isChecked());
    EXPECT_FALSE(window->EngineBaglan->styleSheet().contains("7FFFD4", Qt::CaseInsensitive));
    EXPECT_TRUE(window->EngineListe->isEnabled());
    EXPECT_FALSE(window->DurumSaat->isActive());
    EXPECT_EQ(window->DurumBaglantiAdres->text(), "(Not connected)");

    // One click connects again.
    window->EngineBaglan->click();
    EXPECT_TRUE(window->IstemciYonetim->Bagli());
    EXPECT_TRUE(window->EngineBaglan->isChecked());
    EXPECT_FALSE(window->EngineListe->isEnabled());
}

TEST_F(PanelWindow, UnreachableEngineFailsWithItsMessage)
{
    settings.Engine_Liste = {{"Nowhere", "192.0.2.1", 6710}};
    window->EngineListeDoldur();
    window->EngineListe->setCurrentIndex(1);
    window->EngineBaglan->click();
    QPointer<QMessageBox> box;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()); },
        paneltest::kWaitMs));
    EXPECT_EQ(box->text(), "Can not connected!");
    EXPECT_FALSE(window->IstemciYonetim->Bagli());
    EXPECT_FALSE(window->EngineBaglan->isChecked());
    // A second failure while the box is open shows no second box.
    window->EngineBaglan->click();
    EXPECT_EQ(window->findChildren<QMessageBox *>().size(), 1);
    box->close();
}

TEST_F(PanelWindow, RealEngineFollowsTheSpeedBarAndMovesThePositionMarker)
{
    const int port = [] {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost, 0) ? int(probe.serverPort()) : 0;
    }();
    dir.write("engine/QN Engine Settings.ini",
              QStringLiteral("[Prompt]\r\nHighPerformance=0\r\n[Network]\r\nNetPort=%1\r\n")
                  .arg(port)
                  .toUtf8());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QUILLON_DATA_DIR", dir.filePath("engine"));
    env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
    env.insert("QUILLON_ENGINE_INSTANCE", instance);
    env.insert("QUILLON_STUDIO_CHANNEL", Unique("QuillonStudioPanelTest_"));
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    QProcess engineProcess;
    engineProcess.setProcessEnvironment(env);
    engineProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    engineProcess.start(QStringLiteral(ENGINE_PROGRAM), {});
    ASSERT_TRUE(engineProcess.waitForStarted(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return tessaris::MutexExists(instance); }, 30000));

    settings.Engine_LocalPort = port;
    QString html;
    for (int story = 0; story < 6; ++story) {
        html += QStringLiteral("<h1 id=\"story%1xxxxxx\" name=\"%1\">Story %1</h1>")
                    .arg(story, 6, 10, QLatin1Char('0'));
        for (int p = 0; p < 15; ++p)
            html += QStringLiteral("<p>Paragraph %1 of story %2, read on air.</p>")
                        .arg(p)
                        .arg(story);
    }
    window->EditorMetinYaz(html);
    // The engine's single-instance name comes before its command server: wait for both.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, quint16(port));
            return probe.waitForConnected(1000);
        },
        30000));
    window->EngineBaglan->click();
    ASSERT_TRUE(window->IstemciYonetim->Bagli());
    window->PromptGuncelle->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->EngineDurum.YayinKayanYuk > 0; }, 30000));
    const int markerTop = window->findChild<QFrame *>("HizBarKayan")->y();
    EXPECT_EQ(window->findChild<QLabel *>("HizBarKayanBelgeOran")->text(), "0%");

    window->HizBar->setValue(12);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->EngineDurum.PrompterHiz == 12; }, 30000));
    window->PromptBaslat->click();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->findChild<QFrame *>("HizBarKayan")->y() > markerTop; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window->findChild<QLabel *>("HizBarKayanBelgeOran")->text() != "0%"; },
        30000));
    if (const QByteArray shots = qgetenv("QUILLON_SCREENSHOT_DIR"); !shots.isEmpty())
        window->grab().save(QString::fromLocal8Bit(shots) + "/panelwindow.png");
    window->HizBar->setValue(-3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->EngineDurum.PrompterHiz == -3; }, 30000));
    window->findChild<QPushButton *>("PromptDurdur")->click();

    window.reset();
    engineProcess.terminate();
    EXPECT_TRUE(engineProcess.waitForFinished(30000));
}
