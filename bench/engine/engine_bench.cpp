// The engine's renderer and motion on a long script (300 stories of 10 paragraphs, 1920 px wide,
// 140 px text), offscreen: new script to first frame, far jump, frame composition, and a 60 s run
// at speed 15 with factor 4 (1800 px/s, pages crossing) measuring the longest stall of the main
// thread, the pictures alive and the motion's distance from the ideal line.
#include "benchstyle.h"
#include "stallprobe.h"

#include <common/editorstylesheet.h>
#include <engine/TAyarEngine.h>
#include <engine/TKayanBelgeYonetim.h>
#include <engine/frameticker.h>
#include <engine/motionclock.h>
#include <engine/pagepainter.h>
#include <engine/scenepainter.h>
#include <engine/scrollmath.h>
#include <engine/scrollmotion.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include <sys/resource.h>
#include <time.h>

namespace {

constexpr double kWidth = 1920;
constexpr double kFrameHeight = 1080;

QString LongScript()
{
    const QString sentence = QStringLiteral(
        "The minister said on Tuesday that the new bridge would open to traffic next spring, "
        "two years later than planned. ");
    QString html;
    for (int story = 0; story < 300; ++story) {
        html += QStringLiteral("<h1 id=\"story%1abcde\" name=\"%1\"><pagenum>%1</pagenum>Story "
                               "%1</h1><storyPresenter>Presenter</storyPresenter>")
                    .arg(story, 3, 10, QLatin1Char('0'));
        for (int p = 0; p < 10; ++p)
            html += QStringLiteral("<p>") + sentence + QStringLiteral("</p>");
    }
    return html;
}

// The most memory the process has held, in MiB.
double MaxRssMib()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Processor time of the calling thread in milliseconds.
double ThreadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void LoadScript(TKayanBelgeYonetim &renderer, const QString &html)
{
    renderer.BelgeMetinUygula(html);
    renderer.BelgeStilUygula(StudioStyle());
    renderer.CerceveHazirla(kWidth);
    renderer.DoBelgeDegisti();
    renderer.SetGorunenAlan(0, kFrameHeight);
}

// Waits until every strip near the view has its picture.
void WaitForPictures(TKayanBelgeYonetim &renderer)
{
    QEventLoop loop;
    QObject::connect(&renderer, &TKayanBelgeYonetim::SayfaHazir, &loop, [&] {
        if (renderer.AktifResimlerHazir())
            loop.quit();
    });
    if (!renderer.AktifResimlerHazir())
        loop.exec();
}

// The frame of the rows from Top down as the window composes it once the main thread is free:
// the pictures the painters delivered meanwhile are taken, the rows in view still missing are
// painted on the main thread.
void ComposeFrame(TKayanBelgeYonetim &renderer, double top, QImage &frame)
{
    QCoreApplication::processEvents();
    engine::Scene scene;
    scene.frameSize = QSizeF(kWidth, kFrameHeight);
    scene.blockY = -top;
    QPainter painter(&frame);
    engine::paintScene(painter, scene, &renderer);
}

// Rows of the frame with text on them (a pixel brighter than mid grey).
int LitRows(const QImage &frame)
{
    int rows = 0;
    for (int y = 0; y < frame.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        rows += std::any_of(line, line + frame.width(), [](QRgb p) { return qGreen(p) > 128; });
    }
    return rows;
}

// From a new script to its first frame composed with the text in view.
void BM_NewScriptToFirstFrame(benchmark::State &state)
{
    const QString html = LongScript();
    TKayanBelgeYonetim renderer;
    QImage frame(int(kWidth), int(kFrameHeight), QImage::Format_RGB32);
    double layout = 0;
    double layoutCpu = 0;
    int round = 0;
    for (auto _ : state) {
        const int mainBefore = renderer.AnaIplikSeritleri();
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = ProcessCpuMs();
        LoadScript(renderer, html + QString::number(++round)); // a new text every time
        layout = timer.nsecsElapsed() / 1e6;
        layoutCpu = ProcessCpuMs() - cpuBefore;
        ComposeFrame(renderer, 0, frame);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        state.counters["main_thread_strips"] = renderer.AnaIplikSeritleri() - mainBefore;
        state.counters["lit_rows"] = LitRows(frame);
        WaitForPictures(renderer);
    }
    state.counters["layout_ms"] = layout;
    state.counters["layout_cpu_ms"] = layoutCpu; // all threads: the work a loaded machine shares
    state.counters["height_px"] = renderer.BlokYukseklik();
    state.counters["pages"] = renderer.ToplamSayfalar;
    state.counters["painters"] = renderer.RessamSayisi();
}
BENCHMARK(BM_NewScriptToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// A jump far into a script just pushed (story 250 of 300): from the jump to the first frame
// composed with the rows in view.
void BM_FarJumpToPicture(benchmark::State &state)
{
    const QString html = LongScript();
    TKayanBelgeYonetim renderer;
    QImage frame(int(kWidth), int(kFrameHeight), QImage::Format_RGB32);
    int round = 0;
    for (auto _ : state) {
        LoadScript(renderer, html + QString::number(++round));
        WaitForPictures(renderer);
        const double top = renderer.BaslikKonumBul(QStringLiteral("story250abcde"));
        const int mainBefore = renderer.AnaIplikSeritleri();
        QElapsedTimer timer;
        timer.start();
        renderer.SetGorunenAlan(top, top + kFrameHeight);
        ComposeFrame(renderer, top, frame);
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        state.counters["main_thread_strips"] = renderer.AnaIplikSeritleri() - mainBefore;
        state.counters["lit_rows"] = LitRows(frame);
    }
}
BENCHMARK(BM_FarJumpToPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Loads the long script and shows the rows across the edge of pages 0 and 1, both painted;
// returns the top row shown.
double ShowAcrossPageEdge(TKayanBelgeYonetim &renderer)
{
    LoadScript(renderer, LongScript());
    const double top = 8192 - 500;
    renderer.SetGorunenAlan(top, top + kFrameHeight);
    WaitForPictures(renderer);
    return top;
}

// One frame as the window and the video output compose it: the page colour, two page pictures
// across a page edge, the arrow. Argument: the display mirrored.
void BM_ComposeFrame(benchmark::State &state)
{
    const bool mirrored = state.range(0) != 0;
    TKayanBelgeYonetim renderer;
    renderer.SetAynali(mirrored);
    const double top = ShowAcrossPageEdge(renderer);
    engine::Scene scene;
    scene.frameSize = QSizeF(kWidth, kFrameHeight);
    scene.blockY = -top;
    scene.mirror = mirrored;
    TAyarEngine settings;
    settings.IsaretciGoster = true;
    scene.pointer = engine::pointerLayout(settings, scene.frameSize);
    QImage frame(int(kWidth), int(kFrameHeight), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&frame);
        engine::paintScene(painter, scene, &renderer);
    }
}
BENCHMARK(BM_ComposeFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The frame as the engine window paints it on a 1920x1080 display in full screen: scaled into
// the client area with 8 pixels to spare.
void BM_ComposeWindowFrame(benchmark::State &state)
{
    TKayanBelgeYonetim renderer;
    const double top = ShowAcrossPageEdge(renderer);
    engine::Scene scene;
    scene.frameSize = QSizeF(kWidth, kFrameHeight);
    scene.blockY = -top;
    const QRectF fitted = engine::fitFrame(QSizeF(kWidth, kFrameHeight), scene.frameSize);
    QImage window(int(kWidth), int(kFrameHeight), QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&window);
        painter.fillRect(window.rect(), Qt::black);
        painter.translate(fitted.topLeft());
        painter.scale(fitted.width() / kWidth, fitted.height() / kFrameHeight);
        engine::paintScene(painter, scene, &renderer);
    }
}
BENCHMARK(BM_ComposeWindowFrame)->Unit(benchmark::kMillisecond);

// The system clock, remembering its last reading (the time of the motion's last step).
class RecordingClock final : public engine::MotionClock
{
public:
    qint64 ticks() const override
    {
        last = m_clock.ticks();
        return last;
    }
    mutable qint64 last = 0;

private:
    engine::ElapsedMotionClock m_clock;
};

// The window's side of the motion: the renderer follows each move, and each frame is composed.
class OffscreenWindow final : public engine::ScrollTarget
{
public:
    explicit OffscreenWindow(TKayanBelgeYonetim &renderer)
        : m_renderer(renderer)
        , m_frame(int(kWidth), int(kFrameHeight), QImage::Format_RGB32)
    { }

    double frameHeight() const override { return kFrameHeight; }
    double blockHeight() const override { return m_renderer.BlokYukseklik(); }
    bool isShown() const override { return true; }
    void moveBlock(double y) override
    {
        m_y = y;
        if (m_renderer.SetGorunenAlan(-y, kFrameHeight - y))
            m_renderer.AktifOlmayanResimleriSil();
        maxPictures = qMax(maxPictures, m_renderer.ResimSayisi());
        maxPictureBytes = qMax(maxPictureBytes, m_renderer.ResimBayt());
    }
    void sendFrame(bool) override
    {
        QElapsedTimer timer;
        timer.start();
        const double cpuBefore = ThreadCpuMs();
        engine::Scene scene;
        scene.frameSize = QSizeF(kWidth, kFrameHeight);
        scene.blockY = m_y;
        QPainter painter(&m_frame);
        engine::paintScene(painter, scene, &m_renderer);
        painter.end();
        const double ms = timer.nsecsElapsed() / 1e6;
        maxComposeMs = qMax(maxComposeMs, ms);
        maxComposeCpuMs = qMax(maxComposeCpuMs, ThreadCpuMs() - cpuBefore);
        ++frames;
    }
    void refreshPages(bool) override { m_renderer.AktifResimleriOlustur(); }
    void runStarting() override { }
    void setCursorHidden(bool) override { }

    int maxPictures = 0;
    qint64 maxPictureBytes = 0;
    double maxComposeMs = 0;
    double maxComposeCpuMs = 0; // processor time: what the work costs without preemption
    int frames = 0;

private:
    TKayanBelgeYonetim &m_renderer;
    QImage m_frame;
    double m_y = 0;
};

void BM_RunAtSpeed15Factor4(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    TKayanBelgeYonetim renderer;
    LoadScript(renderer, LongScript());
    WaitForPictures(renderer);

    for (auto _ : state) {
        const int mainBefore = renderer.AnaIplikSeritleri();
        TAyarEngine settings;
        settings.PromptHizCarpan = 4;
        RecordingClock clock;
        engine::FrameTicker ticker;
        OffscreenWindow window(renderer);
        engine::ScrollMotion motion(window, settings, clock, ticker);
        motion.setPosition(0);

        StallProbe probe;

        // The distance from the ideal line: 1800 px/s from the start of the run.
        double maxErrorPx = 0;
        qint64 startTicks = 0;
        QObject::connect(&ticker, &engine::FrameTicker::tick, [&] {
            const double seconds = double(clock.last - startTicks) / engine::kTicksPerSecond;
            maxErrorPx = qMax(maxErrorPx, std::abs(motion.position() + 1800 * seconds));
        });

        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        probe.start();
        startTicks = clock.ticks();
        motion.setSpeed(15);
        loop.exec();
        motion.stop();

        state.counters["longest_stall_ms"] = probe.longestStallMs();
        state.counters["max_compose_ms"] = window.maxComposeMs;
        state.counters["max_compose_cpu_ms"] = window.maxComposeCpuMs;
        state.counters["max_pictures"] = window.maxPictures;
        state.counters["max_picture_mib"] = window.maxPictureBytes / 1048576.0;
        // Frames composed before the painters had delivered the rows in view: the main thread
        // painted them.
        state.counters["frames_missing_strips"] = renderer.AnaIplikSeritleri() - mainBefore;
        state.counters["max_rss_mib"] = MaxRssMib();
        state.counters["frames"] = window.frames;
        state.counters["distance_px"] = -motion.position();
        state.counters["max_line_error_px"] = maxErrorPx;
    }
}
BENCHMARK(BM_RunAtSpeed15Factor4)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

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
