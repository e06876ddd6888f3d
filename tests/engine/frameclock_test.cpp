#include <engine/TAyarEngine.h>
#include <engine/frameclock.h>
#include <engine/frameticker.h>
#include <engine/motionclock.h>
#include <engine/scrollmath.h>
#include <engine/scrollmotion.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class ManualClock final : public engine::MotionClock
{
public:
    qint64 ticks() const override { return now; }
    qint64 now = 987'654'321;
};

class StillTarget final : public engine::ScrollTarget
{
public:
    double frameHeight() const override { return 1080; }
    double blockHeight() const override { return 1e9; }
    bool isShown() const override { return true; }
    void moveBlock(double) override { }
    void sendFrame(bool) override { }
    void refreshPages(bool) override { }
    void runStarting() override { }
    void setCursorHidden(bool) override { }
};

// A display refreshing at `hz`; its frames are seen by the program `latency` after the refresh.
// Frame `late` (when not -1) misses its refresh and is shown one refresh later, as are all after.
struct Display
{
    double hz;
    int late = -1;

    double period() const { return double(engine::kTicksPerSecond) / hz; }
    // Refresh time of frame k, in ticks after the run's start.
    double shownAt(int k) const { return (k + 1 + (late >= 0 && k >= late ? 1 : 0)) * period(); }
};

// Event-loop delay of frame k's swap: between 0.3 and 2.3 ms, irregular.
double Latency(int k)
{
    return 3'000 + double((k * 7919) % 20'000);
}

struct Frames
{
    std::vector<double> shown; // refresh time of each frame, ticks from the start
    std::vector<double> position; // the block's position the tick of that frame set
};

// Presents `frames` frames of a run at the speed on the display, with or without the
// event-loop delay.
Frames Present(const Display &display, double speed, int frames, bool jitter)
{
    TAyarEngine settings;
    settings.PromptHizCarpan = 1;
    ManualClock clock;
    StillTarget target;
    engine::FrameTicker ticker;
    ticker.setFramePeriod(display.period());
    engine::ScrollMotion motion(target, settings, clock, ticker);
    motion.setPosition(0);
    const qint64 start = clock.now;
    motion.setSpeed(speed);
    Frames run;
    for (int k = 0; k < frames; ++k) {
        const double shown = display.shownAt(k);
        clock.now = start + qint64(std::llround(shown + (jitter ? Latency(k) : 2'000)));
        ticker.framePresented();
        run.shown.push_back(shown);
        run.position.push_back(motion.position());
    }
    return run;
}

} // namespace

TEST(FrameClock, FramesFallOnTheGridAndALateFrameCountsTwoPeriods)
{
    engine::FrameClock clock(100'000);
    clock.start(1'000'000);
    EXPECT_EQ(clock.present(1'004'000), 1'004'000); // the first frame sets the phase
    EXPECT_EQ(clock.present(1'105'600), 1'104'100); // a sixteenth of the 1'600 missed
    const qint64 second = clock.lastFrame();
    EXPECT_EQ(clock.present(second + 20'000), second); // a second frame within one period
    EXPECT_EQ(clock.present(second + 200'000), second + 200'000); // one refresh missed
    EXPECT_EQ(clock.nextFrame(), second + 300'000);
}

TEST(FrameClock, ADisplaySlightlySlowerThanItsPeriodStaysInStep)
{
    // The display runs at 59.94 Hz while the period given is 60 Hz: every frame still counts
    // one period, and the frame times stay within a few milliseconds of the refreshes.
    engine::FrameClock clock(10'000'000 / 60.0);
    const double real = 10'000'000 / 59.94;
    clock.start(0);
    qint64 previous = clock.present(qint64(real));
    for (int k = 2; k < 20'000; ++k) {
        const qint64 raw = qint64(std::llround(k * real));
        const qint64 t = clock.present(raw);
        ASSERT_GT(t, previous) << k;
        ASSERT_LT(t - previous, qint64(1.5 * real)) << k;
        ASSERT_LT(std::abs(double(raw - t)), 5'000) << k;
        previous = t;
    }
}

// The motion follows the refreshes: every frame's position is the speed times the time from the
// first frame's refresh to its own, whatever the delay with which each swap was seen; one late
// frame moves the text by two frames' share and no more.
TEST(FrameTimedMotion, PositionsLieOnTheIdealLineAt60And50HzAndAfterALateFrame)
{
    struct Case
    {
        const char *what;
        Display display;
        bool jitter;
    };
    const Case cases[] = {
        {"60 Hz", {60}, false},
        {"50 Hz", {50}, false},
        {"60 Hz, one late frame", {60, 200}, false},
        {"50 Hz, one late frame", {50, 123}, false},
        {"60 Hz, swaps seen 0.3 to 2.3 ms late", {60}, true},
        {"50 Hz, swaps seen late, one late frame", {50, 300}, true},
    };
    for (const double speed : {1.0, 8.0, 15.0}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", speed " << speed);
            const Frames run = Present(c.display, speed, 600, c.jitter);
            const double pxPerTick = speed * 30 / engine::kTicksPerSecond;
            const double frameStep = pxPerTick * c.display.period();
            // Swaps seen at irregular delays put the grid within a fraction of the spread.
            const double lineTolerance = c.jitter ? pxPerTick * 20'000 : 1e-3;
            const double stepTolerance = c.jitter ? 0.06 * frameStep : 1e-4;
            for (size_t k = 1; k < run.position.size(); ++k) {
                const double ideal = -pxPerTick * (run.shown[k] - run.shown[0]);
                ASSERT_NEAR(run.position[k] - run.position[0], ideal, lineTolerance) << k;
                const double step = run.position[k - 1] - run.position[k];
                const bool late = int(k) == c.display.late;
                ASSERT_NEAR(step, late ? 2 * frameStep : frameStep, stepTolerance) << k;
            }
        }
    }
}
