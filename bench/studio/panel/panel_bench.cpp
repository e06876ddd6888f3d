// The engine panel's two hot paths: the preview capture of the local engine window with its
// scaling into the preview picture, and a speed bar change to its line on the engine's socket.
#include "../../engine/benchstyle.h"

#include <studio/link/TIstemciYonetim.h>
#include <studio/panel/enginepanel.h>
#include <studio/panel/preview.h>
#include <studio/panel/previewcapture.h>

#include <support/xvfb.h>
#include <tessaris/xclient.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// A 1920x1080 window of another program, named as the engine names its window.
struct EngineWindow
{
    EngineWindow()
    {
        const quint32 window = client.createWindow(1920, 1080, 0x336699);
        client.setClass(window, "quillonengine", TProYardimci::kEngineWindowClass);
        client.setTitle(window, TProYardimci::kEngineWindowTitle);
    }
    testsupport::XClient client;
};

// A 1920x1080 window of another program, named as the engine names its window, on a private X
// server, and the preview picture at its size in the studio's design layout.
void BM_PreviewCaptureAndScale(benchmark::State &state)
{
    const auto server = testsupport::Xvfb::start({QStringLiteral("1920x1080x24")});
    if (!server) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    EngineWindow engine;
    panel::PreviewView view;
    view.resize(419, 600);
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        QImage picture;
        if (!TProYardimci::EngineEkranYakala(picture, false)) {
            state.SkipWithError("no engine window captured");
            return;
        }
        view.setPicture(picture);
    }
    // Every thread's processor time (the scaling runs on Qt's pool too); all of it on the UI
    // thread's clock.
    state.counters["process_cpu_ms"]
        = benchmark::Counter(ProcessCpuMs() - cpuStart, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PreviewCaptureAndScale)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frames as the preview takes them: captured and scaled on the capture's thread, shown
// on the UI thread. ui_thread_ms is the UI thread's share of a frame (the request and showing the
// finished picture); the UI thread waits idle meanwhile.
void BM_PreviewCaptureOffTheUiThread(benchmark::State &state)
{
    const auto server = testsupport::Xvfb::start({QStringLiteral("1920x1080x24")});
    if (!server) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    EngineWindow engine;
    panel::PreviewView view;
    view.resize(419, 600);
    panel::PreviewCapture capture;
    QEventLoop frame;
    qint64 uiNs = 0;
    QObject::connect(&capture, &panel::PreviewCapture::captured, &view, [&](const QImage &picture) {
        QElapsedTimer shown;
        shown.start();
        view.setPicture(picture);
        uiNs += shown.nsecsElapsed();
        frame.quit();
    });
    QTimer guard; // a capture that sends nothing would wait for ever
    guard.setSingleShot(true);
    bool failed = false;
    QObject::connect(&guard, &QTimer::timeout, &frame, [&] {
        failed = true;
        frame.quit();
    });
    const double cpuStart = ProcessCpuMs();
    for (auto _ : state) {
        QElapsedTimer asked;
        asked.start();
        capture.request(view.size() * view.devicePixelRatioF(), false);
        uiNs += asked.nsecsElapsed();
        guard.start(10000);
        frame.exec();
        if (failed) {
            state.SkipWithError("no engine window captured");
            return;
        }
    }
    state.counters["process_cpu_ms"]
        = benchmark::Counter(ProcessCpuMs() - cpuStart, benchmark::Counter::kAvgIterations);
    state.counters["ui_thread_ms"]
        = benchmark::Counter(uiNs / 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PreviewCaptureOffTheUiThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// The window lookup and the capture apart, on the same kind of window.
void BM_PreviewFindAndCapture(benchmark::State &state)
{
    const auto server = testsupport::Xvfb::start({QStringLiteral("1920x1080x24")});
    if (!server) {
        state.SkipWithError("Xvfb is not installed");
        return;
    }
    EngineWindow engine;
    const bool find = state.range(0) == 0;
    const tessaris::X11Window found
        = FindWindowByClassTitle(QLatin1String(TProYardimci::kEngineWindowClass),
                                 QLatin1String(TProYardimci::kEngineWindowTitle));
    for (auto _ : state) {
        if (find)
            benchmark::DoNotOptimize(
                FindWindowByClassTitle(QLatin1String(TProYardimci::kEngineWindowClass),
                                       QLatin1String(TProYardimci::kEngineWindowTitle)));
        else
            benchmark::DoNotOptimize(CaptureWindowClient(found));
    }
}
BENCHMARK(BM_PreviewFindAndCapture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The scaling alone, of a 1920x1080 picture into the preview.
void BM_PreviewScale(benchmark::State &state)
{
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(0x336699);
    panel::PreviewView view;
    view.resize(419, 600);
    for (auto _ : state)
        view.setPicture(picture);
}
BENCHMARK(BM_PreviewScale)->Unit(benchmark::kMillisecond);

// The window side of the panel as far as a speed change needs it: the link's client.
class LinkHost : public panel::PanelHost
{
public:
    explicit LinkHost(TIstemciYonetim &link)
        : m_link(link)
    { }
    bool IstemciKomutGonder(const QString &Komut, const QString &Par1, const QString &Par2) override
    {
        return m_link.Bagli() && m_link.KomutGonder(Komut, Par1, Par2);
    }
    bool engineConnected() const override { return m_link.Bagli(); }
    bool localEngineChosen() override { return false; }
    void connectEngine() override { }
    bool engineStarting() const override { return false; }
    panel::PushContent pushContent() override { return {}; }
    panel::MarkerState markerState() override { return {}; }
    void insertCursorMarker() override { }
    void previewFollowsButton() override { }
    void speedStep(int) override { }
    void toggleBlankScreen() override { }
    void reloadRundown() override { }

private:
    TIstemciYonetim &m_link;
};

void BM_SpeedBarToSocket(benchmark::State &state)
{
    QTcpServer engine;
    engine.listen(QHostAddress::LocalHost, 0);
    TIstemciYonetim link;
    if (!link.Baglan(QStringLiteral("127.0.0.1"), engine.serverPort())
        || !engine.waitForNewConnection(5000)) {
        state.SkipWithError("no loopback connection");
        return;
    }
    QTcpSocket *received = engine.nextPendingConnection();
    LinkHost host(link);
    bool pendingReset = false;
    panel::EnginePanel panel(host, pendingReset);
    int speed = 0;
    QByteArray bytes;
    for (auto _ : state) {
        speed = speed == 15 ? -15 : speed + 1;
        panel.HizBarValueChanged(speed);
        // The line leaves when the main thread's event loop runs, as in the studio.
        while (!bytes.contains('\n')) {
            QCoreApplication::processEvents();
            if (received->waitForReadyRead(0) || received->bytesAvailable())
                bytes += received->readAll();
        }
        bytes.clear();
    }
}
BENCHMARK(BM_SpeedBarToSocket)->Unit(benchmark::kMicrosecond);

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
