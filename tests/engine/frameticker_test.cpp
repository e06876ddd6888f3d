#include <engine/frameticker.h>

#include <QOpenGLContext>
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
    ASSERT_TRUE(ticks.wait(5000));
    ticker.stop();
    EXPECT_FALSE(ticker.isActive());
    const qsizetype seen = ticks.size();
    // A timer of the same interval outlives the stopped one by several periods.
    QTimer later;
    later.setInterval(50);
    QSignalSpy laterFired(&later, &QTimer::timeout);
    later.start();
    ASSERT_TRUE(laterFired.wait(5000));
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
    ASSERT_TRUE(ticks.wait(5000));
    ticker.stop();
}

TEST(FrameTicker, AShownPacerTicksOnSwappedFrames)
{
    QOpenGLContext probe;
    if (!probe.create())
        GTEST_SKIP() << "no OpenGL on this platform";
    QOpenGLWidget widget;
    widget.resize(64, 64);
    widget.show();
    QSignalSpy swapped(&widget, &QOpenGLWidget::frameSwapped);
    ASSERT_TRUE(swapped.wait(5000));
    engine::FrameTicker ticker;
    ticker.setPacer(&widget);
    ticker.setInterval(1000); // the timer is far slower than the frames
    QSignalSpy ticks(&ticker, &engine::FrameTicker::tick);
    swapped.clear();
    ticker.start();
    while (ticks.size() < 5)
        ASSERT_TRUE(ticks.wait(900));
    EXPECT_GE(swapped.size(), 4);
    ticker.stop();
}
