// The engine window's presentation at 1920x1080 on a private Xvfb (Qt's xcb platform), through
// OpenGL (Mesa's software renderer) and through the raster painter: the time to present one
// frame; the spread of each frame's displacement against the ideal at speeds 1, 8 and 15 on
// simulated 60 Hz and 50 Hz displays (frame-timed motion against the former 16 ms timer); a run
// of 60 s at speed 15 with factor 4 measuring the longest stall of the main thread and the
// processor time per second of running, beside the longest stall of a main thread with nothing
// to do.
#include "benchstyle.h"
#include "stallprobe.h"

#include <common/editorstylesheet.h>
#include <engine/TAyarEngine.h>
#include <engine/TKayanBelgeYonetim.h>
#include <engine/frameticker.h>
#include <engine/glpresenter.h>
#include <engine/motionclock.h>
#include <engine/scenepainter.h>
#include <engine/scrollmath.h>
#include <engine/scrollmotion.h>
#include <engine/windowscene.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include <sys/resource.h>

namespace {

constexpr QSize kScreen(1920, 1080);

// Stories of running text, white on black, 140 px: about 5 000 px per story.
QString Script(int stories)
{
    QString html;
    for (int story = 0; story < stories; ++story) {
        html += QStringLiteral("<h1 id=\"bench%1xxxxxxx\">Story %1</h1>")
                    .arg(story, 4, 10, QLatin1Char('0'));
        for (int p = 0; p < 8; ++p)
            html += QStringLiteral("<p>Paragraph %1 of story %2: the council met late into the "
                                   "evening and agreed the budget for the coming year.</p>")
                        .arg(p)
                        .arg(story);
    }
    return html;
}

// The window and the renderer as the engine has them, full screen on the X server: drawn by the
// OpenGL presenter, or by the raster painter.
class Window final : public QWidget, public engine::ScrollTarget
{
public:
    Window(bool openGl, TKayanBelgeYonetim &pages)
        : m_pages(pages)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(kScreen);
        m_bands.setMaxThreadCount(qMax(1, engine::windowPaintThreads() - 1));
        m_bands.setExpiryTimeout(-1);
        if (openGl) {
            m_presenter = new engine::GlPresenter([this] { return scene(); }, this);
            m_presenter->setGeometry(rect());
        }
        QObject::connect(&m_pages, &TKayanBelgeYonetim::SayfaHazir, this, [this] { redraw(); });
    }

    engine::GlPresenter *presenter() const { return m_presenter; }

    engine::WindowScene scene() const
    {
        engine::WindowScene w;
        w.size = QSizeF(size());
        w.frameRect = engine::fitFrame(w.size, QSizeF(kScreen));
        w.scene.frameSize = QSizeF(kScreen);
        w.scene.blockY = m_y;
        w.scene.pointer = m_pointer;
        w.pages = &m_pages;
        return w;
    }

    void redraw()
    {
        if (m_presenter != nullptr)
            m_presenter->update();
        else
            update();
    }

    double frameHeight() const override { return kScreen.height(); }
    double blockHeight() const override { return m_pages.BlokYukseklik(); }
    bool isShown() const override { return isVisible(); }
    void moveBlock(double y) override
    {
        m_y = y;
        if (m_pages.SetGorunenAlan(-y, kScreen.height() - y))
            m_pages.AktifOlmayanResimleriSil();
        redraw();
    }
    void sendFrame(bool) override { }
    void refreshPages(bool) override { m_pages.AktifResimleriOlustur(); }
    void runStarting() override { }
    void setCursorHidden(bool) override { }

    engine::PointerLayout m_pointer;

protected:
    // As the engine window paints: bands side by side straight into the backing store.
    void paintEvent(QPaintEvent *event) override
    {
        if (m_presenter != nullptr)
            return;
        QPoint offset;
        QPaintDevice *target = redirected(&offset);
        if (target != nullptr && target->devType() == QInternal::Image) {
            engine::paintWindowScene(*static_cast<QImage *>(target), offset, event->region(),
                                     scene(), m_bands);
            return;
        }
        QPainter painter(this);
        engine::paintWindowScene(painter, scene());
    }

private:
    TKayanBelgeYonetim &m_pages;
    engine::GlPresenter *m_presenter = nullptr;
    double m_y = 0;
    QThreadPool m_bands;
};

void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void LoadScript(TKayanBelgeYonetim &pages, int stories)
{
    pages.BelgeMetinUygula(Script(stories));
    pages.BelgeStilUygula(StudioStyle());
    pages.CerceveHazirla(kScreen.width());
    pages.DoBelgeDegisti();
    pages.SetGorunenAlan(0, kScreen.height());
}

// One frame presented: the block moved by 1.5 px and the window drawn and shown. Argument: 1
// through OpenGL (until its swap), 0 the raster painter (painted and flushed to the X server).
void BM_PresentFrame(benchmark::State &state)
{
    const bool openGl = state.range(0) != 0;
    TKayanBelgeYonetim pages;
    LoadScript(pages, 4);
    Window window(openGl, pages);
    window.showFullScreen();
    Settle(1500);
    double y = -2000;
    window.moveBlock(y);
    Settle(500);
    const double cpuBefore = ProcessCpuMs();
    qint64 frames = 0;
    for (auto _ : state) {
        y -= 1.5;
        window.moveBlock(y);
        if (openGl) {
            QEventLoop loop;
            QObject::connect(window.presenter(), &QOpenGLWidget::frameSwapped, &loop,
                             &QEventLoop::quit);
            loop.exec();
        } else {
            window.repaint();
        }
        ++frames;
    }
    state.counters["cpu_ms_per_frame"] = (ProcessCpuMs() - cpuBefore) / double(frames);
}
BENCHMARK(BM_PresentFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3);

// A display refreshing at `hz`: each frame is seen by the program 0.3 to 2.3 ms after its
// refresh (the event loop's delay). Frame-timed motion (the ticker on presented frames) against
// the former timer of 16 ms whose last step before each refresh is what the refresh shows. The
// spread is the largest difference between a refresh's displacement and the ideal one (speed x
// refresh period). Arguments: refresh rate, speed, 1 frame-timed / 0 timer.
void BM_DisplacementSpread(benchmark::State &state)
{
    const double hz = double(state.range(0));
    const double speed = double(state.range(1));
    const bool frameTimed = state.range(2) != 0;
    const double period = engine::kTicksPerSecond / hz;
    const double pxPerTick = speed * 30 / engine::kTicksPerSecond;
    constexpr int kFrames = 3000;
    double spread = 0;
    for (auto _ : state) {
        std::vector<double> shown; // position on screen at each refresh
        if (frameTimed) {
            class Clock final : public engine::MotionClock
            {
            public:
                qint64 ticks() const override { return now; }
                qint64 now = 0;
            } clock;
            class Target final : public engine::ScrollTarget
            {
            public:
                double frameHeight() const override { return 1080; }
                double blockHeight() const override { return 1e12; }
                bool isShown() const override { return true; }
                void moveBlock(double) override { }
                void sendFrame(bool) override { }
                void refreshPages(bool) override { }
                void runStarting() override { }
                void setCursorHidden(bool) override { }
            } target;
            TAyarEngine settings;
            settings.PromptHizCarpan = 1;
            engine::FrameTicker ticker;
            ticker.setFramePeriod(period);
            engine::ScrollMotion motion(target, settings, clock, ticker);
            motion.setSpeed(speed);
            for (int k = 1; k <= kFrames; ++k) {
                clock.now = qint64(k * period + 3'000 + (k * 7919) % 20'000);
                ticker.framePresented();
                shown.push_back(motion.position());
            }
            motion.shutdown();
        } else {
            // Timer events every 16 ms, each 0.3 to 2.3 ms late; each sets the position for its
            // own time.
            int tick = 0;
            double lastPosition = 0;
            for (int k = 1; k <= kFrames; ++k) {
                const double refresh = k * period;
                while (true) {
                    const double at = (tick + 1) * 160'000.0 + 3'000 + (tick * 7919) % 20'000;
                    if (at > refresh)
                        break;
                    ++tick;
                    lastPosition = -pxPerTick * at;
                }
                shown.push_back(lastPosition);
            }
        }
        spread = 0;
        for (size_t k = 10; k < shown.size(); ++k)
            spread = std::max(spread, std::abs((shown[k - 1] - shown[k]) - pxPerTick * period));
    }
    state.counters["spread_px"] = spread;
    state.counters["ideal_step_px"] = pxPerTick * period;
}
BENCHMARK(BM_DisplacementSpread)
    ->ArgsProduct({{60, 50}, {1, 8, 15}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

// A run at speed 15 with factor 4 (1800 px/s) through a long script, the window full screen
// and paced as the engine paces it. Arguments: seconds, 1 OpenGL / 0 raster.
void BM_RunAtSpeed15Factor4(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    const bool openGl = state.range(1) != 0;
    TKayanBelgeYonetim pages;
    LoadScript(pages, 40); // about 200 000 px: the run never reaches the end
    Window window(openGl, pages);
    window.showFullScreen();
    Settle(2000);
    for (auto _ : state) {
        TAyarEngine settings;
        settings.PromptHizCarpan = 4;
        engine::ElapsedMotionClock clock;
        engine::FrameTicker ticker;
        if (openGl)
            ticker.setPacer(window.presenter());
        engine::ScrollMotion motion(window, settings, clock, ticker);
        motion.setPosition(0);
        int frames = 0;
        if (openGl)
            QObject::connect(window.presenter(), &QOpenGLWidget::frameSwapped, [&] { ++frames; });
        else
            QObject::connect(&ticker, &engine::FrameTicker::tick, [&] { ++frames; });
        StallProbe probe;
        QEventLoop loop;
        QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
        const double cpuBefore = ProcessCpuMs();
        QElapsedTimer wall;
        wall.start();
        probe.start();
        motion.setSpeed(15);
        loop.exec();
        motion.stop();
        const double wallS = wall.nsecsElapsed() / 1e9;
        state.counters["longest_stall_ms"] = probe.longestStallMs();
        state.counters["cpu_ms_per_s"] = (ProcessCpuMs() - cpuBefore) / wallS;
        state.counters["frames_per_s"] = frames / wallS;
        state.counters["distance_px"] = -motion.position();
        Settle(200);
    }
}
BENCHMARK(BM_RunAtSpeed15Factor4)
    ->Args({60, 1})
    ->Args({60, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// The same probe on a main thread that has nothing to do, for as long as the run: the longest
// stall the machine itself causes (other processes, the scheduler), under every figure above.
void BM_StallWithNothingToDo(benchmark::State &state)
{
    for (auto _ : state) {
        StallProbe probe;
        QEventLoop loop;
        QTimer::singleShot(int(state.range(0)) * 1000, &loop, &QEventLoop::quit);
        probe.start();
        loop.exec();
        state.counters["longest_stall_ms"] = probe.longestStallMs();
    }
}
BENCHMARK(BM_StallWithNothingToDo)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

// A private Xvfb for the run (the engine window's OpenGL needs an X server); none when Xvfb is
// missing.
std::unique_ptr<QProcess> StartXvfb()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty())
        return nullptr;
    auto server = std::make_unique<QProcess>();
    server->start(program,
                  {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                   QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                   QStringLiteral("1920x1080x24")});
    if (!server->waitForStarted(10000))
        return nullptr;
    while (!server->canReadLine()) {
        if (!server->waitForReadyRead(30000))
            return nullptr;
    }
    qputenv("DISPLAY", ':' + server->readLine().trimmed());
    return server;
}

} // namespace

int main(int argc, char **argv)
{
    const auto xvfb = StartXvfb();
    if (!xvfb) {
        std::fprintf(stderr, "present_bench: Xvfb is needed\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QUILLON_ENGINE_SOFTWARE_GL", "1"); // Mesa's software renderer, measured on purpose
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setSwapInterval(1);
    QSurfaceFormat::setDefaultFormat(format);
    int code = 0;
    {
        QApplication app(argc, argv);
        QString why;
        if (!engine::GlPresenter::available(&why)) {
            std::fprintf(stderr, "present_bench: no OpenGL: %s\n", qPrintable(why));
            code = 1;
        } else {
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
    }
    xvfb->terminate();
    xvfb->waitForFinished();
    return code;
}
