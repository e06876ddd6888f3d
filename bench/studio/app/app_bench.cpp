// The studio's start and its push to the engine, Release build, offscreen:
// - from the settings to a shown main window whose last script holds 300 stories (goal: under
//   1 s);
// - a one-hour script (300 stories) pushed to the real engine, started by the studio, until
//   the engine has taken it: its status answer follows the push (goal: under 0.5 s).
#include <common/TAyarStudio.h>
#include <studio/app/TAnaEkran.h>
#include <studio/app/TProYardimci_Studio.h>
#include <studio/link/TIstemciYonetim.h>
#include <tessaris/localipc.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

// The round number goes into each headline, so "Story 5 take 1" becomes "Story 5 take 2" on the
// next push and no two rounds give the same text, while the ids and the bodies stay as they were.
QString OneHourScript(int round)
{
    QString html;
    for (int story = 0; story < 300; ++story) {
        // The id base needs the LL suffix because 100000000000 does not fit a 32-bit int; story 7
        // gets the id s100000000007.
        html += QStringLiteral("<h1 id=\"s%1\">Story %2 take %3</h1><p>")
                    .arg(100000000000LL + story)
                    .arg(story)
                    .arg(round);
        // Neighbouring stories start 31 words apart and take 30 each, so they share no word: story
        // 0 has word0 to word29, story 1 word31 to word60. The remainder wraps the numbers at 997,
        // so story 33 starts at 1023 % 997 = 26.
        for (int w = 0; w < 30; ++w)
            html += QStringLiteral("word%1 ").arg((story * 31 + w) % 997);
        html += QStringLiteral("</p>");
    }
    return html;
}

// Makes the missing parent folders first. A failed open or a short write is only printed, and the
// benchmark goes on without a complete file.
void Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

// The files are written once, outside the timing; each iteration then builds the settings and the
// window afresh from them.
void BM_StartToShownWindow(benchmark::State &state)
{
    QTemporaryDir dir;
    qputenv("QUILLON_DATA_DIR", dir.filePath(QStringLiteral("data")).toUtf8());
    Write(dir.filePath(QStringLiteral("data/QN Studio Settings.ini")),
          "[Editor]\r\nAutoLoadLastScript=1\r\n");
    Write(dir.filePath(QStringLiteral("data/Editor/LastText.dat")), OneHourScript(0).toUtf8());
    Write(dir.filePath(QStringLiteral("data/Editor/LastStyle.dat")), "p { color:#FFFFFF; }");
    for (auto _ : state) {
        TAyarStudio ayar;
        TAyar::SetGlobal(&ayar);
        (void)ayar.Init();
        auto window = std::make_unique<TAnaEkran>(ayar, QString());
        window->show();
        // Handles the events that show() left pending, so their cost counts as part of the start.
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(window->isVisible());
        // Closing the window is kept out of the figure. The window goes before the settings it was
        // built on; those are destroyed at the end of the body, after timing has resumed.
        state.PauseTiming();
        window->EditorDegistiYaz(false);
        window.reset();
        state.ResumeTiming();
    }
    qunsetenv("QUILLON_DATA_DIR");
}
BENCHMARK(BM_StartToShownWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PushOneHourScriptToEngine(benchmark::State &state)
{
    QTemporaryDir dir;
    // A fresh name for each run, which also lets the cleanup below tell this engine's process from
    // others.
    const QString instance = QStringLiteral("QuillonEngineBench_")
        + QUuid::createUuid().toString(QUuid::WithoutBraces);
    int port = 0;
    {
        // Port 0 lets the system choose a free port. The block closes the probe again so that the
        // engine can listen there, and both settings files get the same number.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
    }
    qputenv("QUILLON_DATA_DIR", dir.filePath(QStringLiteral("data")).toUtf8());
    qputenv("QUILLON_ENGINE_INSTANCE", instance.toUtf8());
    qputenv("QUILLON_STUDIO_CHANNEL", (instance + QStringLiteral("_studio")).toUtf8());
    Write(dir.filePath(QStringLiteral("data/QN Studio Settings.ini")),
          QStringLiteral("[Engine]\r\nLocalPort=%1\r\n").arg(port).toUtf8());
    Write(dir.filePath(QStringLiteral("data/QN Engine Settings.ini")),
          QStringLiteral("[Prompt]\r\nHighPerformance=0\r\n[Network]\r\nNetPort=%1\r\n")
              .arg(port)
              .toUtf8());
    TAyarStudio ayar;
    TAyar::SetGlobal(&ayar);
    (void)ayar.Init();
    ayar.DizinProgram = QStringLiteral(PROGRAM_DIR "/");
    {
        // The inner block destroys the window before the engine is stopped and before the settings
        // go.
        TAnaEkran window(ayar, QString());
        TProYardimci::EngineAc();
        // The engine listens once its window is made; connect when the port answers.
        (void)QTest::qWaitFor(
            [&] {
                // Each try uses a new socket and waits up to 200 ms, for about 30 s in all. A
                // timeout is not reported here but shows in the connection check below.
                QTcpSocket probe;
                probe.connectToHost(QHostAddress::LocalHost, quint16(port));
                return probe.waitForConnected(200);
            },
            30000);
        window.EngineListe->setCurrentIndex(0);
        window.EngineBaglanClick();
        window.DurumSaat->stop(); // only the status asked for here
        if (!window.IstemciYonetim->Bagli()) {
            state.SkipWithError("the engine did not start");
        } else {
            QSignalSpy updated(&window, &TAnaEkran::EngineDurumGuncellendi);
            int round = 0;
            for (auto _ : state) {
                // Building the script and putting it into the editor are not timed.
                state.PauseTiming();
                window.EditorMetinYaz(OneHourScript(++round));
                updated.clear();
                state.ResumeTiming();
                // The push must come before the status request; the other way round, the answer
                // could arrive before the engine has the script.
                window.PromptGuncelleClick();
                window.IstemciKomutGonder(QStringLiteral("DURUM"), QStringLiteral("BILGI"),
                                          QString());
                // Runs the event loop until the signal comes, so the measured time spans push,
                // request and answer.
                if (!updated.wait(30000)) {
                    state.SkipWithError("no status after the push");
                    break;
                }
            }
        }
        window.EditorDegistiYaz(false);
    }
    // The engine this benchmark started, found by its single-instance name in its environment.
    const QByteArray entry = "QUILLON_ENGINE_INSTANCE=" + instance.toUtf8();
    // Names such as "self" convert to 0 and are skipped, which also keeps kill() from getting 0,
    // the caller's whole process group. This process does not match itself, since its environ file
    // shows the environment it was started with, not later qputenv calls.
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile environ(QStringLiteral("/proc/%1/environ").arg(name));
        if (name.toInt() > 0 && environ.open(QIODevice::ReadOnly)
            && environ.readAll().split('\0').contains(entry))
            ::kill(name.toInt(), SIGTERM);
    }
    qunsetenv("QUILLON_DATA_DIR");
    qunsetenv("QUILLON_ENGINE_INSTANCE");
    qunsetenv("QUILLON_STUDIO_CHANNEL");
}
BENCHMARK(BM_PushOneHourScriptToEngine)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

// The platform must be chosen before QApplication is made, because its constructor loads the
// plugin; a value already set by the caller is kept.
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
