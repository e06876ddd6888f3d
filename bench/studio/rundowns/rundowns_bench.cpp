// Rundowns reaching the editor, Release build, offscreen, on the real main window:
// - a roCreate of 1,000 stories until the editor shows them (goal: under 300 ms);
// - a roStorySend to the followed rundown until the editor is rebuilt, without the one-second
//   delay the window waits for more changes (goal: under 50 ms);
// - an iNews refresh by hand of 200 stories of which one changed, against the fake newsroom FTP
//   server on loopback: until the editor shows it (argument 0, goal: under 100 ms), and until its
//   story list is rebuilt too, without the one-second delay the list waits for more changes
//   (argument 1).
#include "fakeinews.h"

#include <common/TAyarStudio.h>
#include <newsroom/TAkis.h>
#include <studio/app/TAnaEkran.h>

#include <QApplication>
#include <QListWidget>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using testsupport::FakeInews;

// A main window on a private data folder, its MOS servers on free ports.
struct Window
{
    Window()
    {
        qputenv("QUILLON_DATA_DIR", dir.filePath(QStringLiteral("data")).toUtf8());
        qputenv("QUILLON_ENGINE_INSTANCE",
                QUuid::createUuid().toString(QUuid::WithoutBraces).toUtf8());
        TAyar::SetGlobal(&ayar);
        (void)ayar.Init();
        ayar.AyarlariGetir();
        ayar.Mos_AkislariTut = false;
        ayar.Mos_PortLower = 0;
        ayar.Mos_PortUpper = 0;
        (void)ayar.AyarlariKaydet();
        window = std::make_unique<TAnaEkran>(ayar, QString());
        window->show();
        QCoreApplication::processEvents();
    }
    ~Window()
    {
        window->EditorDegistiYaz(false);
        window.reset();
        TAyar::SetGlobal(nullptr);
        qunsetenv("QUILLON_DATA_DIR");
        qunsetenv("QUILLON_ENGINE_INSTANCE");
    }
    QTemporaryDir dir;
    TAyarStudio ayar;
    std::unique_ptr<TAnaEkran> window;
};

TMosXml Message(const QString &Body)
{
    TMosXml xml;
    xml.ParseMosMessage(QStringLiteral("<mos><mosID>PROMPTER</mosID><ncsID>NCS1</ncsID>"
                                       "<messageID>1</messageID>")
                        + Body + QStringLiteral("</mos>"));
    return xml;
}

TMosXml Create(int Stories)
{
    QString body = QStringLiteral("<roCreate><roID>RO1</roID><roSlug>Evening news</roSlug>");
    for (int i = 0; i < Stories; ++i)
        body += QStringLiteral("<story><storyID>S%1</storyID><storySlug>Story number %1"
                               "</storySlug><storyNum>A%1</storyNum></story>")
                    .arg(i);
    return Message(body + QStringLiteral("</roCreate>"));
}

void Show(TAnaEkran &Window)
{
    Window.AkisListeMos->setCurrentRow(0);
    Window.AkisListeMosDblClick();
    QCoreApplication::processEvents();
}

void BM_RoCreate1000ToEditor(benchmark::State &state)
{
    Window w;
    const TMosXml create = Create(1000);
    for (auto _ : state) {
        w.window->MosYonetim_OnMosMesaj(create);
        Show(*w.window);
        benchmark::DoNotOptimize(w.window->EditorAkis->Haberler.size());
    }
    if (w.window->EditorAkis->Haberler.size() != 1000)
        state.SkipWithError("the editor does not show the 1,000 stories");
}
BENCHMARK(BM_RoCreate1000ToEditor)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StorySendToFollowedRundown(benchmark::State &state)
{
    Window w;
    w.window->MosYonetim_OnMosMesaj(Create(100));
    Show(*w.window);
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const TMosXml send = Message(
            QStringLiteral("<roStorySend><roID>RO1</roID><storyID>S50</storyID><storySlug>Story "
                           "number 50</storySlug><storyBody><p>Take %1: ")
                .arg(++round)
            + QString(800, u'x') + QStringLiteral("</p></storyBody></roStorySend>"));
        state.ResumeTiming();
        w.window->MosYonetim_OnMosMesaj(send);
        // What the one-second timer runs once the newsroom is quiet.
        w.window->MosGuncelleSaatTimer();
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_StorySendToFollowedRundown)->Unit(benchmark::kMillisecond)->Iterations(30);

FakeInews::Story InewsStory(int N, int Version)
{
    const QString locator = QStringLiteral("%1:0044D4CD:%2")
                                .arg(N + 0x05000000, 8, 16, QChar(u'0'))
                                .arg(Version, 8, 16, QChar(u'0'))
                                .toUpper();
    return {testsupport::inewsLine(locator, QStringLiteral("STORY NUMBER %1").arg(N)),
            locator.left(8),
            testsupport::nsmlStory(QStringLiteral("Story %1").arg(N), QString::number(N),
                                   QString(600, u'x'))};
}

void BM_InewsRefresh200OneChangedToEditor(benchmark::State &state)
{
    const bool withStoryList = state.range(0) != 0;
    const QString queue = QStringLiteral("SHOW.1800.RUNDOWN");
    QTemporaryDir ftp;
    FakeInews server(ftp.path());
    QList<FakeInews::Story> stories;
    for (int n = 0; n < 200; ++n)
        stories.append(InewsStory(n, 1));
    server.setQueue(queue, stories);
    if (const QString error = server.start(); !error.isEmpty()) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    Window w;
    w.ayar.INews.Adres = QStringLiteral("127.0.0.1");
    w.ayar.INews.Port = server.port();
    w.ayar.INews.Kullanici = QStringLiteral("user");
    w.ayar.INews.Parola = QStringLiteral("secret");
    w.ayar.INews.FtpPassive = true;
    w.window->AkisListeInews->addItem(queue);
    w.window->AkisListeInews->setCurrentRow(w.window->AkisListeInews->count() - 1);
    w.window->AkisListeInewsDblClick();
    w.window->HaberListeGuncelle(-1);
    if (w.window->EditorAkis->Haberler.size() != 200) {
        state.SkipWithError("the rundown could not be loaded");
        return;
    }
    int version = 1;
    for (auto _ : state) {
        state.PauseTiming();
        stories[100] = InewsStory(100, ++version);
        server.setQueue(queue, stories);
        state.ResumeTiming();
        w.window->AkisListeInewsDblClick();
        // What the story list's one-second timer runs once the newsroom is quiet; it is timed
        // only with argument 1, but always runs, so each refresh meets the list as a user has it.
        if (!withStoryList)
            state.PauseTiming();
        w.window->HaberListeGuncelle(-1);
        QCoreApplication::processEvents();
        if (!withStoryList)
            state.ResumeTiming();
    }
}
BENCHMARK(BM_InewsRefresh200OneChangedToEditor)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
