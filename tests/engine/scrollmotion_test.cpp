/*
 * Checks how the prompter text scrolls: speed, start and stop, the ends of the document and jumps.
 * The fixture replaces time with a clock moved by hand and the window with a recorder, so a test
 * sets a speed, lets time pass and calls tick itself. Expected positions then follow exactly from
 * the elapsed time, and the recorded calls show the order in which the window was asked to act. A
 * run has a winding-down phase between stop and its real end, which several tests examine. The
 * last test uses the real clock and timer instead.
 */
#include <engine/TAyarEngine.h>
#include <engine/frameticker.h>
#include <engine/motionclock.h>
#include <engine/scrollmotion.h>

#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ManualClock final : public engine::MotionClock
{
public:
    qint64 ticks() const override { return m_ticks; }
    // A tick is 100 nanoseconds, so a millisecond is 10,000 of them.
    void advanceMs(double ms) { m_ticks += qint64(ms * 10'000); }
    void advanceTicks(qint64 ticks) { m_ticks += ticks; }

private:
    // Starts away from zero, so that a motion using the clock's absolute value instead of
    // differences would show.
    qint64 m_ticks = 123'456'789;
};

// Records what the motion asks of the window, in order.
class RecordingTarget final : public engine::ScrollTarget
{
public:
    double frameHeight() const override { return frame; }
    double blockHeight() const override { return block; }
    bool isShown() const override { return shown; }
    // The position is kept as a number besides the text, since the text holds only six significant
    // digits.
    void moveBlock(double y) override
    {
        blockY = y;
        calls << QStringLiteral("move %1").arg(y);
    }
    void sendFrame(bool runEnded) override { calls << (runEnded ? "frame end" : "frame"); }
    void refreshPages(bool all) override { calls << (all ? "pages all" : "pages missing"); }
    void runStarting() override { calls << "run starting"; }
    void setCursorHidden(bool hidden) override { calls << (hidden ? "cursor hidden" : "cursor"); }

    double frame = 1080;
    double block = 20000;
    bool shown = true;
    double blockY = 0;
    QStringList calls;
};

class ScrollMotionTest : public ::testing::Test
{
protected:
    ScrollMotionTest()
    {
        settings.PromptHizCarpan = 1;
        // Ticks are driven by hand: the ticker's timer never fires without an event loop.
    }

    // One pass after `ms` milliseconds.
    void passAfter(double ms)
    {
        clock.advanceMs(ms);
        motion.tick(clock.ticks());
    }

    // These four must be declared before `motion`: members are built in this order, and its
    // initialiser uses them all. Tests change `settings` and `target` later, and the motion
    // follows.
    TAyarEngine settings;
    ManualClock clock;
    RecordingTarget target;
    engine::FrameTicker ticker;
    engine::ScrollMotion motion {target, settings, clock, ticker};
};

} // namespace

TEST_F(ScrollMotionTest, SpeedIsClampedAndKeepsFractions)
{
    // Speeds are held to -15..15. The last speed takes the clamped value, not the one given.
    const std::pair<double, double> cases[]
        = {{20, 15}, {-20, -15}, {0.5, 0.5}, {15, 15}, {-0.25, -0.25}};
    for (const auto &[given, kept] : cases) {
        SCOPED_TRACE(given);
        motion.setSpeed(given);
        EXPECT_EQ(motion.speed(), kept);
        EXPECT_EQ(motion.lastSpeed(), kept);
    }
}

TEST_F(ScrollMotionTest, ANonZeroSpeedStartsARunAndTheTicker)
{
    EXPECT_FALSE(ticker.isActive());
    motion.setSpeed(3);
    EXPECT_TRUE(motion.isActive());
    EXPECT_TRUE(motion.hasRun());
    EXPECT_TRUE(ticker.isActive());
    // Starting only announces the run; nothing moves before the first pass.
    EXPECT_EQ(target.calls, QStringList({"run starting"}));
}

TEST_F(ScrollMotionTest, StartAtSpeedZeroTakesTheLastSpeedOrOne)
{
    motion.start();
    EXPECT_EQ(motion.speed(), 1);
    EXPECT_EQ(motion.lastSpeed(), 1);
    // The last speed survives the stop with its sign, so the next start goes backward again.
    motion.setSpeed(-3);
    motion.stop();
    passAfter(16); // the run winds down
    ASSERT_FALSE(motion.isActive());
    EXPECT_EQ(motion.speed(), 0);
    motion.start();
    EXPECT_EQ(motion.speed(), -3);
}

TEST_F(ScrollMotionTest, TheTextMovesThirtyPixelsPerSecondPerSpeedUnitTimesTheFactor)
{
    struct Case
    {
        double speed;
        double factor;
        bool boost;
        double ms;
        double moved; // pixels upward
    };
    // Pixels are speed * 30 * factor * seconds: 3 at factor 0.25 for one second gives 22.5. The
    // boost doubles the movement only at the limit of 15 in either direction: 15 gives 900 instead
    // of 450, while 14 keeps its plain 420.
    const Case cases[] = {
        {1, 1, false, 1000, 30},   {2, 1, false, 1000, 60},      {1, 1, false, 1, 0.03},
        {15, 4, false, 500, 900},  {15, 1, true, 1000, 900},     {-15, 1, true, 1000, -900},
        {14, 1, true, 1000, 420},  {3, 0.25, false, 1000, 22.5}, {-2, 0.5, false, 2000, -60},
        {0.5, 1, false, 100, 1.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.speed << " x" << c.factor << (c.boost ? " boost" : ""));
        motion.stop();
        // A pass is needed after stop to end the previous case's run; otherwise the new speed
        // would fall into its winding down and start nothing.
        passAfter(1);
        motion.setPosition(-5000);
        settings.PromptHizCarpan = c.factor;
        settings.PromptHizMakArtir = c.boost;
        motion.setSpeed(c.speed);
        passAfter(c.ms);
        EXPECT_NEAR(motion.position(), -5000 - c.moved, 1e-9);
        EXPECT_EQ(target.blockY, motion.position());
    }
}

TEST_F(ScrollMotionTest, IrregularFramesFollowTheIdealLine)
{
    target.block = 1e7; // a long script: the run never reaches its end here
    settings.PromptHizCarpan = 3;
    motion.setSpeed(7);
    qint64 elapsed = 0;
    for (int i = 0; i < 5000; ++i) {
        // The uneven steps imitate irregular frames.
        const qint64 step = 100'000 + (i * 7919) % 230'000; // 10..33 ms
        clock.advanceTicks(step);
        elapsed += step;
        motion.tick(clock.ticks());
    }
    // 7 * 30 * 3 = 630 pixels per second. The tight tolerance after 5000 frames allows no rounding
    // to whole pixels or lost remainder per frame, as such errors would add up.
    const double ideal = -(7 * 30 * 3) * (double(elapsed) / 10'000'000);
    EXPECT_NEAR(motion.position(), ideal, 1e-6);
}

TEST_F(ScrollMotionTest, StepsSendTheFrameButNotThroughThePositionSetter)
{
    motion.setSpeed(1);
    target.calls.clear();
    passAfter(1000);
    // Exactly one frame for the step: a second one here would mean that it was sent twice.
    EXPECT_EQ(target.calls, QStringList({"move -30", "frame"}));
}

TEST_F(ScrollMotionTest, StopWindsDownAndTheNextPassEndsTheRun)
{
    settings.PromptFareGizle = true;
    motion.setSpeed(4);
    passAfter(500);
    target.calls.clear();
    motion.stop();
    // The speed is zero at once, but the run counts as active until a pass has finished it; hasRun
    // already tells that no run is going on.
    EXPECT_EQ(motion.speed(), 0);
    EXPECT_TRUE(motion.isActive()); // winding down
    EXPECT_FALSE(motion.hasRun());
    const double stoppedAt = motion.position();
    passAfter(16);
    EXPECT_FALSE(motion.isActive());
    EXPECT_FALSE(ticker.isActive());
    EXPECT_EQ(motion.speed(), 0);
    EXPECT_EQ(motion.lastSpeed(), 4);
    // The 16 ms of the closing pass must not move the text.
    EXPECT_EQ(motion.position(), stoppedAt);
    EXPECT_EQ(target.calls,
              QStringList({"pages missing", "frame end", "pages all", "frame end", "cursor"}));
}

TEST_F(ScrollMotionTest, AStartWhileWindingDownIsIgnoredAndItsSpeedDropsAtTheEnd)
{
    motion.setSpeed(4);
    passAfter(100);
    motion.stop();
    target.calls.clear();
    // Both calls come between stop and the closing pass. They change the speed values but start no
    // run.
    motion.setSpeed(6);
    motion.start();
    EXPECT_EQ(motion.speed(), 6);
    EXPECT_EQ(motion.lastSpeed(), 6);
    EXPECT_FALSE(motion.hasRun());
    EXPECT_FALSE(target.calls.contains("run starting"));
    const double before = motion.position();
    passAfter(100);
    EXPECT_FALSE(motion.isActive());
    // The closing pass clears the speed set meanwhile, yet remembers it as the last speed, so the
    // next start runs at 6.
    EXPECT_EQ(motion.speed(), 0);
    EXPECT_EQ(motion.lastSpeed(), 6);
    EXPECT_EQ(motion.position(), before);
    motion.start();
    EXPECT_EQ(motion.speed(), 6);
    EXPECT_TRUE(motion.hasRun());
}

TEST_F(ScrollMotionTest, SpeedZeroDuringARunEndsItAtTheNextPass)
{
    motion.setSpeed(-2);
    passAfter(100);
    motion.setSpeed(0);
    // Unlike stop, speed zero leaves the run in place until the next pass notices it.
    EXPECT_TRUE(motion.hasRun());
    passAfter(100);
    EXPECT_FALSE(motion.isActive());
    EXPECT_FALSE(motion.hasRun());
    // Zero is not remembered as a last speed, so a later start can still take -2.
    EXPECT_EQ(motion.lastSpeed(), -2);
}

TEST_F(ScrollMotionTest, TwoStartsMakeOneRunAndAStopWithoutARunClearsTheFlag)
{
    motion.start();
    motion.start();
    EXPECT_EQ(target.calls.count("run starting"), 1);
    // After shutdown no ticker pass comes to wind the run down, so stop has to clear the active
    // state itself.
    motion.shutdown();
    EXPECT_TRUE(motion.isActive());
    motion.stop();
    EXPECT_FALSE(motion.isActive());
}

TEST_F(ScrollMotionTest, ForwardPastTheEndReturnsToTheTopAndKeepsTheSpeed)
{
    target.block = 1000;
    // At speed 5 a pass of 20 ms moves 150 * 0.02 = 3 pixels. The run's limit is block height plus
    // 90, here -1090.
    motion.setPosition(-1085);
    motion.setSpeed(5);
    passAfter(20); // 3 px: the block top is at -1088, still within 90 px
    EXPECT_TRUE(motion.isActive());
    EXPECT_NEAR(motion.position(), -1088, 1e-9);
    passAfter(20); // -1091
    // Already past -1090, but the run ends only at the pass after the one that crossed the limit.
    EXPECT_TRUE(motion.isActive());
    target.calls.clear();
    passAfter(20); // the document has left the frame by more than 90 px
    EXPECT_FALSE(motion.isActive());
    EXPECT_EQ(motion.position(), 0);
    EXPECT_EQ(motion.speed(), 0);
    // The run's speed is cleared while the last speed stays, so a new start scrolls at 5 again.
    EXPECT_EQ(motion.lastSpeed(), 5);
    EXPECT_EQ(
        target.calls,
        QStringList({"move 0", "pages all", "frame end", "pages all", "frame end", "cursor"}));
}

TEST_F(ScrollMotionTest, BackwardPastTheFrameBottomReturnsToTheTop)
{
    target.frame = 500;
    // Backward the limit is the frame height plus 90, here 590: the first pass reaches 592, the
    // second ends the run.
    motion.setPosition(589);
    motion.setSpeed(-5);
    passAfter(20); // 592
    EXPECT_TRUE(motion.isActive());
    passAfter(20);
    EXPECT_FALSE(motion.isActive());
    EXPECT_EQ(motion.position(), 0);
    EXPECT_EQ(motion.lastSpeed(), -5);
}

TEST_F(ScrollMotionTest, AJumpDuringARunStands)
{
    motion.setSpeed(1);
    passAfter(1000);
    EXPECT_NEAR(motion.position(), -30, 1e-9);
    motion.setPosition(-5000); // for example the next story
    passAfter(1000);
    // The step is added to the current position, not worked out from where the run began, so the
    // jump isn't undone.
    EXPECT_NEAR(motion.position(), -5030, 1e-9);
    EXPECT_TRUE(motion.isActive());
}

TEST_F(ScrollMotionTest, PositionIsHeldWithinItsBounds)
{
    target.frame = 1000;
    target.block = 3000;
    // A position may lie at most 100 pixels outside: 1000 + 100 below the frame's top and 3000 +
    // 100 above it.
    motion.setPosition(1150);
    EXPECT_EQ(motion.position(), 1100);
    motion.setPosition(-3150);
    EXPECT_EQ(motion.position(), -3100);
    motion.setPosition(-3100);
    EXPECT_EQ(motion.position(), -3100);
    motion.setPosition(-12.25);
    EXPECT_EQ(motion.position(), -12.25);
}

TEST_F(ScrollMotionTest, PercentOfTheBlock)
{
    target.block = 3000;
    // The share of the block above the frame's top, -y / height, held to 0..100: 750 of 3000 is
    // 25, and 3050 still gives 100.
    const std::pair<double, double> cases[]
        = {{100, 0}, {0, 0}, {-1500, 50}, {-3000, 100}, {-3050, 100}, {-750, 25}};
    for (const auto &[y, percent] : cases) {
        SCOPED_TRACE(y);
        motion.setPosition(y);
        EXPECT_DOUBLE_EQ(motion.percent(), percent);
    }
    // An empty block has to give 0 rather than divide by its height.
    target.block = 0;
    EXPECT_EQ(motion.percent(), 0);
}

TEST_F(ScrollMotionTest, DocumentEnds)
{
    target.frame = 1080;
    target.block = 600; // shorter than the frame
    motion.setSpeed(2);
    motion.goToEnd();
    // The end means that the block's bottom meets the frame's bottom, 1080 - 600, so a short text
    // stands below the frame's top.
    EXPECT_EQ(motion.position(), 480);
    EXPECT_TRUE(motion.isAtEnd());
    EXPECT_FALSE(motion.isAtStart());
    // Going to an end also takes away the running speed.
    EXPECT_EQ(motion.speed(), 0);
    motion.goToStart();
    EXPECT_TRUE(motion.isAtStart());
    EXPECT_FALSE(motion.isAtEnd());
}

TEST_F(ScrollMotionTest, MovesOutsideARunSendTheFrameWhenShown)
{
    motion.setPosition(-10);
    EXPECT_EQ(target.calls, QStringList({"move -10", "frame"}));
    target.calls.clear();
    // A hidden window still has its block moved, but gets no frame.
    target.shown = false;
    motion.setPosition(-20);
    EXPECT_EQ(target.calls, QStringList({"move -20"}));
}

TEST_F(ScrollMotionTest, ShutdownDuringARunLeavesTheBlockWithoutEndSteps)
{
    motion.setSpeed(3);
    passAfter(1000);
    target.calls.clear();
    motion.shutdown();
    passAfter(1000);
    // A pass after shutdown neither moves the text nor reports an end to the window.
    EXPECT_TRUE(target.calls.isEmpty());
    EXPECT_NEAR(motion.position(), -90, 1e-9);
    EXPECT_FALSE(ticker.isActive());
    // Shutdown is final for the ticker: a later start doesn't wake it.
    motion.start();
    EXPECT_FALSE(ticker.isActive());
}

// The whole chain headless: the ticker's timer paces the run on the system clock, and the run
// ends by itself past the end of the document.
TEST(ScrollMotionDriven, ATimedRunCrossesTheDocumentAndStops)
{
    TAyarEngine settings;
    settings.PromptHizCarpan = 4;
    engine::ElapsedMotionClock clock;
    engine::FrameTicker ticker;
    RecordingTarget target;
    target.block = 600;
    target.frame = 400;
    engine::ScrollMotion motion(target, settings, clock, ticker);
    motion.setSpeed(15); // 1800 px/s: the 690 px to the end take under half a second
    EXPECT_TRUE(ticker.isActive());
    // Waiting runs the event loop, without which the ticker's timer would never fire. The long
    // limit leaves room for a slow machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !motion.isActive(); }, 20000));
    EXPECT_FALSE(ticker.isActive());
    EXPECT_EQ(motion.position(), 0);
    EXPECT_EQ(motion.lastSpeed(), 15);
    // The count matches whole entries, so "frame end" isn't included: these are frames sent while
    // moving.
    EXPECT_GT(target.calls.count("frame"), 5);
}
