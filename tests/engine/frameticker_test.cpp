#include "gltestbed.h"

#include <engine/frameticker.h>
#include <engine/motionclock.h>

#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(FrameTicker, TicksOnlyWhileStarted)
{
    engine::FrameTicker ticker;
    ticker.setInterval(5);
    QSignalSpy ticks(&ticker, &engine::FrameTicker::tick);
    ticker.start();
    EXPECT_TRUE(ticker.isActive());
    ASSERT_TRUE(ticks.wait(20000));
    ticker.stop();
    EXPECT_FALSE(ticker.isActive());
    const qsizetype seen = ticks.size();
    // A timer of the same interval outlives the stopped one by several periods.
    QTimer later;
    later.setInterval(50);
    QSignalSpy laterFired(&later, &QTimer::timeout);
    later.start();
    ASSERT_TRUE(laterFired.wait(20000));
    EXPECT_EQ(ticks.size(), seen);
}

TEST(FrameTicker, DefaultIntervalIsOneDisplayFrame)
{
    engine::FrameTicker ticker;
    EXPECT_GE(ticker.interval(), 1);
    EXPECT_LE(ticker.interval(), 50);
}

TEST(FrameTicker, AHiddenPacerLeavesTheTimerPacing)
{
    QOpenGLWidget widget; // never shown: it swaps no frames
    engine::FrameTicker ticker;
    ticker.setPacer(&widget);
    ticker.setInterval(5);
    QSignalSpy ticks(&ticker, &engine::FrameTicker::tick);
    ticker.start();
    ASSERT_TRUE(ticks.wait(20000));
    ticker.stop();
}

namespace {

// A clock that moves by one display period at every swapped frame: a display that waits for its
// refresh.
class RefreshClock final : public engine::MotionClock
{
public:
    qint64 ticks() const override { return now; }
    qint64 now = 50'000'000;
};

} // namespace

TEST(FrameTicker, AShownPacerTicksOnEverySwappedFrameAtItsTime)
{
    if (!enginetest::InOpenGlChild())
        return enginetest::RunOnOpenGlDisplay();
    QString why;
    ASSERT_TRUE(enginetest::OpenGlWorks(&why)) << why.toStdString();
    QOpenGLWidget widget;
    widget.resize(64, 64);
    widget.show();
    QSignalSpy swapped(&widget, &QOpenGLWidget::frameSwapped);
    ASSERT_TRUE(swapped.wait(20000));

    RefreshClock clock;
    constexpr qint64 kPeriod = 200'000; // 20 ms
    QObject::connect(&widget, &QOpenGLWidget::frameSwapped, [&] { clock.now += kPeriod; });
    engine::FrameTicker ticker;
    ticker.setClock(&clock);
    ticker.setFramePeriod(kPeriod);
    ticker.setPacer(&widget);
    QList<qint64> times;
    QObject::connect(&ticker, &engine::FrameTicker::tick, [&](qint64 t) { times << t; });
    const qint64 origin = clock.now;
    swapped.clear();
    ticker.start(origin);
    while (times.size() < 10)
        ASSERT_TRUE(swapped.wait(20000));
    ticker.stop();
    // Every swap ticked, each one period after the one before.
    EXPECT_EQ(times.size(), swapped.size());
    for (qsizetype i = 0; i < times.size(); ++i)
        EXPECT_EQ(times[i], origin + (i + 1) * kPeriod) << i;
}

// Xvfb does not wait for a refresh: a swap comes back at once. The frames are then asked for at
// the display's rate instead of as fast as they can be drawn.
TEST(FrameTicker, SwapsThatDoNotWaitAreAskedForAtTheDisplaysRate)
{
    if (!enginetest::InOpenGlChild())
        return enginetest::RunOnOpenGlDisplay();
    QString why;
    ASSERT_TRUE(enginetest::OpenGlWorks(&why)) << why.toStdString();
    QOpenGLWidget widget;
    widget.resize(64, 64);
    widget.show();
    QSignalSpy swapped(&widget, &QOpenGLWidget::frameSwapped);
    ASSERT_TRUE(swapped.wait(20000));

    engine::FrameTicker ticker;
    ticker.setInterval(20);
    ticker.setPacer(&widget);
    QSignalSpy ticks(&ticker, &engine::FrameTicker::tick);
    swapped.clear();
    QElapsedTimer elapsed;
    elapsed.start();
    ticker.start();
    while (ticks.size() < 11)
        ASSERT_TRUE(ticks.wait(20000));
    ticker.stop();
    EXPECT_LE(swapped.size(), ticks.size() + 1);
    // Ten frames after the first at 20 ms each: never sooner than the timer lets them come.
    EXPECT_GE(elapsed.elapsed(), 9 * 20);
}
