// The rundown area on the studio's main window. A real newsroom system (the MOS connector) drives
// the window's MOS servers step by step, and the editor and its stories follow; the fake iNews
// server feeds the FTP tab's loads, refreshes and the auto update.

#include "fakeinews.h"
#include "mosdriver.h"

#include <common/TAyarStudio.h>
#include <newsroom/TAkis.h>
#include <newsroom/TInewsFtpYonetim.h>
#include <newsroom/TInewsYukleyici.h>
#include <newsroom/TMosYonetim.h>
#include <studio/app/TAnaEkran.h>
#include <studio/editor/scripteditor.h>
#include <studio/link/TIstemciYonetim.h>
#include <studio/stories/storylist.h>
#include <studio/stories/storypanel.h>
#include <tessaris/localipc.h>

#include <support/fakeengine.h>
#include <support/tempdir.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTcpServer>
#include <QTimer>
#include <QToolButton>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

using testsupport::FakeInews;

namespace {

// Runs the event loop until Done holds or 20 s have passed; whether it holds.
bool WaitFor(const std::function<bool()> &Done)
{
    QDeadlineTimer son(20000);
    while (!Done()) {
        if (son.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

quint16 FreePort()
{
    QTcpServer sunucu;
    sunucu.listen(QHostAddress::LocalHost, 0);
    return sunucu.serverPort();
}

// Answers the next message box (Yes for a question), once it is up.
void AnswerNextBox(QMessageBox::StandardButton Button = QMessageBox::Yes)
{
    QTimer::singleShot(50, [Button] {
        if (auto *kutu = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            if (QAbstractButton *buton = kutu->button(Button))
                buton->click();
            else
                kutu->close();
        } else {
            AnswerNextBox(Button);
        }
    });
}

// Closes the next message box once it is up and keeps its text.
void CloseNextBox(QString *Text)
{
    QTimer::singleShot(50, [Text] {
        if (auto *kutu = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            *Text = kutu->text();
            kutu->close();
        } else {
            CloseNextBox(Text);
        }
    });
}

class RundownWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qputenv("QUILLON_DATA_DIR", dir.filePath("studio").toUtf8());
        qputenv("QUILLON_ENGINE_INSTANCE",
                QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8());
        TAyar::SetGlobal(&settings);
        ASSERT_TRUE(settings.Init());
        settings.AyarlariGetir();
        settings.Mos_MosID = QStringLiteral("PROMPTER");
        settings.Mos_PortLower = FreePort();
        settings.Mos_PortUpper = FreePort();
        settings.Mos_AkislariTut = true;
        settings.Mos_BasliktaSayfaGoster = true;
        settings.INews.Adres = QStringLiteral("127.0.0.1");
        settings.INews.Kullanici = QStringLiteral("user");
        settings.INews.Parola = QStringLiteral("secret");
        settings.INews.FtpPassive = true;
        ASSERT_TRUE(settings.AyarlariKaydet());
    }
    void TearDown() override
    {
        window.reset();
        TAyar::SetGlobal(nullptr);
        qunsetenv("QUILLON_DATA_DIR");
        qunsetenv("QUILLON_ENGINE_INSTANCE");
    }

    void Open()
    {
        window = std::make_unique<TAnaEkran>(settings, QString());
        window->show();
    }
    void Close()
    {
        window->close();
        window.reset();
    }

    QStringList MosTitles() const
    {
        QStringList basliklar;
        for (int i = 0; i < window->AkisListeMos->count(); ++i)
            basliklar << window->AkisListeMos->item(i)->text();
        return basliklar;
    }
    // The titles of the editor's stories (its rundown, rebuilt from the headings).
    QStringList EditorTitles() const
    {
        QStringList basliklar;
        for (const TAkisHaber *haber : window->EditorAkis->Haberler)
            basliklar << haber->Baslik;
        return basliklar;
    }
    // The titles once the story list's pending rebuild (one second after the last change) ran.
    QStringList ListedTitles() const
    {
        EXPECT_TRUE(
            WaitFor([this] { return !window->HaberPanel->HaberListeGuncelleSaat->isActive(); }));
        return EditorTitles();
    }
    QString EditorText() const { return window->Editor->plainText(); }

    testsupport::TempDir dir;
    TAyarStudio settings;
    std::unique_ptr<TAnaEkran> window;
};

TEST_F(RundownWindow, NewsroomRundownReachesTheEditorAndFollowsItsChanges)
{
    Open();
    ASSERT_TRUE(window->MosYonetim->SunucuAktif());
    MosDriver ncs;
    ASSERT_TRUE(ncs.Start(settings.Mos_PortLower, settings.Mos_PortUpper))
        << "the MOS peer is missing (npm ci in tests/newsroom/peer) or did not connect: "
        << ncs.Errors().toStdString();

    window->EditorMetinYaz(QStringLiteral("<body><h1>Mine</h1><p>My own text</p></body>"));
    ASSERT_TRUE(ncs.Step("roCreate")) << ncs.Errors().toStdString();
    ASSERT_TRUE(WaitFor([this] { return window->AkisListeMos->count() == 1; }));
    EXPECT_EQ(MosTitles(), QStringList({QString::fromUtf8("6PM & Çağ 😀")}));
    // A new rundown is listed; the editor keeps its own text until the rundown is shown.
    EXPECT_TRUE(EditorText().contains("My own text"));

    window->AkisListeMos->setCurrentRow(0);
    window->AkisListeMosDblClick();
    EXPECT_NE(window->AkisAktifKaynak(), nullptr);
    EXPECT_TRUE(window->PanelOtoGuncel->isVisible());
    EXPECT_EQ(window->AkisAktifTur, atMos);
    EXPECT_EQ(EditorTitles(), QStringList({"Opening", "Weather"}));
    EXPECT_FALSE(EditorText().contains("My own text"));
    // Every heading has a story id of its own, none of them the newsroom's.
    for (const TAkisHaber *haber : window->EditorAkis->Haberler)
        EXPECT_EQ(haber->Kod.size(), 12);
    EXPECT_EQ(window->EditorAkis->Haberler[0]->Sayfa, "A01");

    ASSERT_TRUE(ncs.Step("roStorySend"));
    ASSERT_TRUE(WaitFor([this] {
        return EditorText().contains(QString::fromUtf8("Good evening 😀"));
    })) << EditorText().toStdString();
    EXPECT_TRUE(EditorText().contains(QString::fromUtf8("İyi akşamlar")));

    ASSERT_TRUE(ncs.Step("INSERT"));
    ASSERT_TRUE(WaitFor([this] { return EditorTitles().size() == 3; }));
    EXPECT_EQ(EditorTitles(), QStringList({"Headlines", "Opening", "Weather"}));
    EXPECT_TRUE(EditorText().contains(QString::fromUtf8("Good evening 😀")));

    ASSERT_TRUE(ncs.Step("DELETE"));
    ASSERT_TRUE(WaitFor([this] { return EditorTitles().size() == 2; }));
    EXPECT_EQ(EditorTitles(), QStringList({"Headlines", "Opening"}));

    ASSERT_TRUE(ncs.Step("MOVE"));
    ASSERT_TRUE(WaitFor([this] { return EditorTitles().value(0) == "Opening"; }));
    EXPECT_EQ(EditorTitles(), QStringList({"Opening", "Headlines"}));

    ASSERT_TRUE(ncs.Step("roStoryMove"));
    ASSERT_TRUE(WaitFor([this] { return EditorTitles().value(0) == "Headlines"; }));
    EXPECT_EQ(EditorTitles(), QStringList({"Headlines", "Opening"}));

    // A replaced rundown keeps the texts of the stories that stay, and its place and name in the
    // list.
    ASSERT_TRUE(ncs.Step("roReplace"));
    ASSERT_TRUE(WaitFor([this] { return EditorTitles().value(1) == "Closing"; }));
    EXPECT_EQ(EditorTitles(), QStringList({"Opening", "Closing"}));
    EXPECT_TRUE(EditorText().contains(QString::fromUtf8("Good evening 😀")));
    EXPECT_EQ(MosTitles(), QStringList({QString::fromUtf8("6PM & Çağ 😀")}));

    // A second rundown changes nothing in the editor.
    ASSERT_TRUE(ncs.Step("roCreate2"));
    ASSERT_TRUE(WaitFor([this] { return window->AkisListeMos->count() == 2; }));
    EXPECT_EQ(MosTitles().value(1), "Late news");
    EXPECT_EQ(EditorTitles(), QStringList({"Opening", "Closing"}));

    // The active rundown deleted: the editor empties and follows nothing.
    ASSERT_TRUE(ncs.Step("roDelete"));
    ASSERT_TRUE(WaitFor([this] { return window->AkisListeMos->count() == 1; }));
    EXPECT_EQ(MosTitles(), QStringList({"Late news"}));
    EXPECT_EQ(window->AkisAktifKaynak(), nullptr);
    EXPECT_FALSE(window->PanelOtoGuncel->isVisible());
    EXPECT_TRUE(EditorTitles().isEmpty());
    EXPECT_FALSE(EditorText().contains("Closing"));

    // Closed and started again with keeping on: the rundowns are back.
    Close();
    ASSERT_TRUE(QFileInfo::exists(dir.filePath("studio/Editor/MosState/0.xml")));
    Open();
    ASSERT_EQ(MosTitles(), QStringList({"Late news"}));
    window->AkisListeMos->setCurrentRow(0);
    window->AkisListeMosDblClick();
    EXPECT_EQ(EditorTitles(), QStringList({QString::fromUtf8("Şehir"), "Sport"}));
}

TEST_F(RundownWindow, FollowedRundownReachesTheEngineWithLiveUpdateChosenByTheSetting)
{
    // The local engine "runs" (its single-instance name is held here) and is the fake one.
    testsupport::FakeEngine engine;
    tessaris::SingleInstanceGuard localEngine;
    ASSERT_TRUE(localEngine.claim(qEnvironmentVariable("QUILLON_ENGINE_INSTANCE")));
    settings.Engine_LocalPort = engine.port();
    settings.Mos_OtoGuncelOtoSec = true;
    ASSERT_TRUE(settings.AyarlariKaydet());
    Open();
    MosDriver ncs;
    ASSERT_TRUE(ncs.Start(settings.Mos_PortLower, settings.Mos_PortUpper))
        << ncs.Errors().toStdString();
    ASSERT_TRUE(ncs.Step("roCreate"));
    ASSERT_TRUE(WaitFor([this] { return window->AkisListeMos->count() == 1; }));

    // Showing the rundown turns the live update on.
    window->AkisListeMos->setCurrentRow(0);
    window->AkisListeMosDblClick();
    EXPECT_TRUE(window->PromptGuncelle->styleSheet().contains("7FFFD4", Qt::CaseInsensitive));
    if (window->IstemciYonetim->Bagli()) {
        window->IstemciKomutGonder("END", "MARK", {});
        engine.linesUntil("END MARK \r\n");
    }

    // The newsroom sends a story's text: a second later the editor follows and the script with
    // that text goes to the engine.
    QSignalSpy rebuilt(window->HaberPanel, &studio::StoryPanel::HaberListeYenilendi);
    ASSERT_TRUE(ncs.Step("roStorySend"));
    ASSERT_TRUE(rebuilt.wait(20000));
    const QStringList lines = engine.linesUntil("ICERIK UYGULA \r\n");
    const QStringList script = lines.filter(QRegularExpression("^ICERIK YAZI "));
    ASSERT_EQ(script.size(), 1) << lines.join("|").toStdString();
    const QString pushed
        = QString::fromUtf8(QByteArray::fromBase64(script[0].mid(12).trimmed().toLatin1()));
    EXPECT_TRUE(pushed.contains(QString::fromUtf8("Good evening 😀"))) << pushed.toStdString();
    EXPECT_TRUE(pushed.contains(QString::fromUtf8("İyi akşamlar"))) << pushed.toStdString();
    EXPECT_TRUE(pushed.contains("Weather")) << pushed.toStdString();
}

TMosXml Parsed(const QString &Body)
{
    TMosXml xml;
    xml.ParseMosMessage("<mos><mosID>PROMPTER</mosID><ncsID>NCS1</ncsID>" + Body + "</mos>");
    return xml;
}

TEST_F(RundownWindow, RefreshKeepsTheScrollPositionAndStoryDeleteIsAtOnce)
{
    Open();
    window->resize(1000, 700);
    QString stories;
    for (int i = 0; i < 60; ++i)
        stories += QStringLiteral("<story><storyID>S%1</storyID><storySlug>Story %1</storySlug>"
                                  "</story>")
                       .arg(i);
    window->MosYonetim_OnMosMesaj(
        Parsed("<roCreate><roID>RO1</roID><roSlug>Long</roSlug>" + stories + "</roCreate>"));
    window->AkisListeMos->setCurrentRow(0);
    window->AkisListeMosDblClick();
    QCoreApplication::processEvents();
    window->Editor->setScrollTop(900);
    const int kaydirma = window->Editor->scrollTop();
    ASSERT_GT(kaydirma, 0);
    window->MosYonetim_OnMosMesaj(Parsed("<roStoryAppend><roID>RO1</roID><story><storyID>S99"
                                         "</storyID><storySlug>Last</storySlug></story>"
                                         "</roStoryAppend>"));
    // Applied one second after the last change.
    EXPECT_TRUE(window->MosGuncelleSaat->isActive());
    EXPECT_EQ(EditorTitles().size(), 60);
    ASSERT_TRUE(WaitFor([this] { return EditorTitles().size() == 61; }));
    EXPECT_EQ(window->Editor->scrollTop(), kaydirma);
    window->MosYonetim_OnMosMesaj(
        Parsed("<roStoryDelete><roID>RO1</roID><storyID>S0</storyID></roStoryDelete>"));
    EXPECT_EQ(EditorTitles().size(), 60);
    EXPECT_EQ(EditorTitles().first(), "Story 1");
    EXPECT_EQ(window->Editor->scrollTop(), kaydirma);
}

TEST_F(RundownWindow, RemovingAskedRundownFindsItAgainAfterTheAnswer)
{
    Open();
    MosDriver ncs;
    ASSERT_TRUE(ncs.Start(settings.Mos_PortLower, settings.Mos_PortUpper))
        << ncs.Errors().toStdString();
    ASSERT_TRUE(ncs.Step("roCreate"));
    ASSERT_TRUE(ncs.Step("roCreate2"));
    ASSERT_TRUE(WaitFor([this] { return window->AkisListeMos->count() == 2; }));
    window->AkisSayfalar->setCurrentIndex(0);
    window->AkisListeMos->setCurrentRow(1); // "Late news"
    // While the question is open, the newsroom deletes the rundown above it.
    QTimer::singleShot(0, [&ncs] {
        ncs.Step("roDelete");
        AnswerNextBox();
    });
    window->AkisListeOgeSilClick();
    EXPECT_TRUE(window->AkisListeMos->count() == 0) << MosTitles().join(", ").toStdString();
}

// iNews: stories in the fake newsroom's queue.
const QString kQueue = QStringLiteral("SHOW.0900.RUNDOWN");

FakeInews::Story InewsStory(int N, int Version = 1)
{
    const QString locator = QStringLiteral("%1:0044D4CD:%2")
                                .arg(N + 0x040CE800, 8, 16, QChar(u'0'))
                                .arg(Version, 8, 16, QChar(u'0'))
                                .toUpper();
    return {testsupport::inewsLine(locator, QStringLiteral("STORY %1").arg(N)), locator.left(8),
            testsupport::nsmlStory(QStringLiteral("Title %1").arg(N), QString::number(N),
                                   QStringLiteral("Text %1 version %2").arg(N).arg(Version))};
}

class InewsWindow : public RundownWindow
{
protected:
    void SetUp() override
    {
        RundownWindow::SetUp();
        server = std::make_unique<FakeInews>(ftpDir.path());
        server->setQueue(kQueue, {InewsStory(1), InewsStory(2), InewsStory(3)});
        ASSERT_EQ(server->start(), "");
        settings.INews.Port = server->port();
        settings.INews.RundownListe = kQueue + QStringLiteral(";NO.SUCH.QUEUE");
        ASSERT_TRUE(settings.AyarlariKaydet());
        Open();
        window->AkisSayfalar->setCurrentIndex(1);
    }
    void DoubleClick(const QString &Path)
    {
        const auto ogeler = window->AkisListeInews->findItems(Path, Qt::MatchExactly);
        ASSERT_EQ(ogeler.size(), 1);
        window->AkisListeInews->setCurrentItem(ogeler.first());
        window->AkisListeInewsDblClick();
    }
    testsupport::TempDir ftpDir;
    std::unique_ptr<FakeInews> server;
};

TEST_F(InewsWindow, LoadRefreshAndAutoUpdate)
{
    EXPECT_EQ(window->AkisListeInews->count(), 2);
    EXPECT_TRUE(window->AkisListeInewsGuncelle->isVisible());
    DoubleClick(kQueue);
    EXPECT_EQ(window->AkisAktifTur, atInews);
    EXPECT_EQ(window->AkisAktifBaslik, kQueue);
    EXPECT_EQ(ListedTitles(), QStringList({"Title 1", "Title 2", "Title 3"}));
    EXPECT_TRUE(EditorText().contains("Text 2 version 1"));

    // A refresh by hand fetches only the story that changed.
    server->setQueue(kQueue, {InewsStory(1), InewsStory(2, 2), InewsStory(3)});
    server->clearCommands();
    DoubleClick(kQueue);
    EXPECT_TRUE(EditorText().contains("Text 2 version 2"));
    EXPECT_EQ(server->count("RETR"), 1);

    // The auto update: the bar shows, the lists are locked, a change reaches the editor.
    window->AkisListeInewsGuncelle->click();
    EXPECT_TRUE(window->AkisListeInewsGuncelle->isChecked());
    EXPECT_TRUE(window->PanelOtoGuncel->isVisible());
    EXPECT_FALSE(window->AkisSayfalar->isEnabled());
    server->setQueue(kQueue, {InewsStory(1), InewsStory(2, 2), InewsStory(3, 2)});
    EXPECT_TRUE(WaitFor([this] { return EditorText().contains("Text 3 version 2"); }));

    // A load by hand (the hotkey) while the loader runs is refused and changes nothing.
    AnswerNextBox(QMessageBox::Ok);
    DoubleClick(kQueue);
    EXPECT_TRUE(window->INewsYukleyici);

    window->AkisListeInewsGuncelle->click();
    EXPECT_FALSE(window->AkisListeInewsGuncelle->isChecked());
    EXPECT_FALSE(window->PanelOtoGuncel->isVisible());
    EXPECT_TRUE(window->AkisSayfalar->isEnabled());
    EXPECT_FALSE(window->INewsYukleyici);
}

TEST_F(InewsWindow, LoadsAndLoaderUpdatesRebuildTheStoryListOnItsTimer)
{
    window->EditorMetinYaz(QStringLiteral("<body><h1>Mine</h1><p>My own text</p></body>"));
    window->HaberListeGuncelle(-1);
    ASSERT_EQ(EditorTitles(), QStringList({"Mine"}));
    QSignalSpy rebuilt(window->HaberPanel, &studio::StoryPanel::HaberListeYenilendi);

    // A new rundown: the editor shows it and the list empties at once; the list is rebuilt
    // from the editor's headings by the story-list timer, not during the load.
    DoubleClick(kQueue);
    EXPECT_TRUE(EditorText().contains("Text 2 version 1"));
    EXPECT_EQ(rebuilt.count(), 0);
    EXPECT_EQ(window->HaberPanel->HaberListeModel->rowCount(), 0);
    EXPECT_TRUE(window->HaberPanel->HaberListeGuncelleSaat->isActive());
    ASSERT_TRUE(rebuilt.wait(20000));
    EXPECT_EQ(EditorTitles(), QStringList({"Title 1", "Title 2", "Title 3"}));
    EXPECT_EQ(window->HaberPanel->HaberListeModel->rowCount(), 3);
    EXPECT_FALSE(window->HaberPanel->HaberListeGuncelleSaat->isActive());

    // A refresh by hand and two loader updates in a row: one rebuild, after the last.
    server->setQueue(kQueue, {InewsStory(1), InewsStory(2, 2), InewsStory(4)});
    rebuilt.clear();
    DoubleClick(kQueue);
    window->INewsYukleyici_OnGuncellendi();
    window->INewsYukleyici_OnGuncellendi();
    EXPECT_TRUE(EditorText().contains("Text 4 version 1"));
    EXPECT_EQ(rebuilt.count(), 0);
    ASSERT_TRUE(rebuilt.wait(20000));
    EXPECT_EQ(EditorTitles(), QStringList({"Title 1", "Title 2", "Title 4"}));
    // Nothing is pending: no second rebuild follows.
    EXPECT_FALSE(window->HaberPanel->HaberListeGuncelleSaat->isActive());
    EXPECT_EQ(rebuilt.count(), 1);
}

TEST_F(InewsWindow, RefusedFolderLeavesTheEditorAsItWas)
{
    window->EditorMetinYaz(QStringLiteral("<body><h1>Mine</h1><p>My own text</p></body>"));
    AnswerNextBox(QMessageBox::Ok);
    DoubleClick(QStringLiteral("NO.SUCH.QUEUE"));
    EXPECT_TRUE(EditorText().contains("My own text"));
    EXPECT_NE(window->AkisAktifTur, atInews);
    EXPECT_TRUE(window->AkisAktifBaslik.isEmpty());
    EXPECT_TRUE(window->AkisListeInews->isEnabled());
    // The toggle cannot start a loader for a rundown that is not shown.
    window->AkisListeInewsGuncelle->click();
    EXPECT_FALSE(window->AkisListeInewsGuncelle->isChecked());
    EXPECT_FALSE(window->INewsYukleyici);
}

TEST_F(InewsWindow, LoaderThatFailsReleasesItsToggle)
{
    DoubleClick(kQueue);
    ASSERT_EQ(window->AkisAktifTur, atInews);
    window->AkisListeInewsGuncelle->click();
    ASSERT_TRUE(window->INewsYukleyici);
    server.reset(); // the newsroom goes away
    EXPECT_TRUE(WaitFor([this] { return !window->AkisListeInewsGuncelle->isChecked(); }));
    EXPECT_FALSE(window->INewsYukleyici);
    EXPECT_FALSE(window->PanelOtoGuncel->isVisible());
    EXPECT_TRUE(window->AkisSayfalar->isEnabled());
    EXPECT_TRUE(window->DurumPanelYazi->text().startsWith("FTP auto update stopped"))
        << window->DurumPanelYazi->text().toStdString();
}

TEST_F(InewsWindow, LoadingFromFtpEndsTheFollowingOfAMosRundown)
{
    TMosXml create;
    ASSERT_TRUE(create.ParseMosMessage(
        "<mos><mosID>PROMPTER</mosID><ncsID>NCS1</ncsID><roCreate><roID>RO7</roID><roSlug>Noon"
        "</roSlug><story><storyID>N1</storyID><storySlug>Noon story</storySlug></story>"
        "</roCreate></mos>"));
    window->MosYonetim_OnMosMesaj(create);
    window->AkisListeMos->setCurrentRow(0);
    window->AkisListeMosDblClick();
    ASSERT_NE(window->AkisAktifKaynak(), nullptr);
    DoubleClick(kQueue);
    EXPECT_EQ(window->AkisAktifKaynak(), nullptr);
    EXPECT_FALSE(window->PanelOtoGuncel->isVisible());
    // A later change to the MOS rundown leaves the iNews text alone.
    TMosXml send;
    ASSERT_TRUE(send.ParseMosMessage(
        "<mos><mosID>PROMPTER</mosID><ncsID>NCS1</ncsID><roStoryDelete><roID>RO7</roID>"
        "<storyID>N1</storyID></roStoryDelete></mos>"));
    window->MosYonetim_OnMosMesaj(send);
    EXPECT_EQ(ListedTitles(), QStringList({"Title 1", "Title 2", "Title 3"}));
}

TEST_F(RundownWindow, InewsOverExplicitTlsAndAnUntrustedServer)
{
    testsupport::TempDir pkiDir;
    testsupport::TestPki pki(pkiDir.path());
    ASSERT_EQ(pki.make(), "");
    testsupport::TempDir ftpDir;
    FakeInews server(ftpDir.path(), pki.serverFile());
    server.setQueue(kQueue, {InewsStory(1), InewsStory(2)});
    ASSERT_EQ(server.start(), "");
    settings.INews.Port = server.port();
    settings.INews.FtpSecure = true;
    settings.INews.RundownListe = kQueue;
    ASSERT_TRUE(settings.AyarlariKaydet());
    Open();
    window->EditorMetinYaz(QStringLiteral("<body><h1>Mine</h1><p>My own text</p></body>"));
    window->AkisListeInews->setCurrentRow(0);
    // The server's certificate is not trusted: the failure is shown, the editor stays.
    QString mesaj;
    CloseNextBox(&mesaj);
    window->AkisListeInewsDblClick();
    EXPECT_FALSE(mesaj.isEmpty());
    EXPECT_TRUE(EditorText().contains("My own text"));
    EXPECT_NE(window->AkisAktifTur, atInews);
    EXPECT_EQ(server.count("RETR"), 0);
    // With the newsroom's CA trusted the rundown loads over TLS.
    ASSERT_TRUE(window->INewsYonetim);
    newsroom::FtpOptions secenek = window->INewsYonetim->FTP().options();
    secenek.caFile = pki.caFile();
    window->INewsYonetim->FTP().configure(secenek);
    window->AkisListeInewsDblClick();
    EXPECT_EQ(ListedTitles(), QStringList({"Title 1", "Title 2"}));
    EXPECT_TRUE(server.commands().join('\n').contains("AUTH TLS"));
}

TEST_F(InewsWindow, RemovingAnFtpRundownKeepsTheOthersJoined)
{
    window->AkisListeInews->addItem(QStringLiteral("LATE SHOW.RUNDOWN"));
    window->AkisListeInews->setCurrentRow(1);
    AnswerNextBox();
    window->AkisListeOgeSilClick();
    EXPECT_EQ(settings.INews.RundownListe, kQueue + QStringLiteral(";LATE SHOW.RUNDOWN"));
}

} // namespace
